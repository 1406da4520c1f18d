/*
 * Lets SQL statements call Lua functions. Create bundles the references to the Lua functions and
 * their user data into an object handed to SQLite, which passes it back to Step and Final while
 * statements run and to Destroy at the end. Step and Final go through Call, which wraps the SQLite
 * context in a userdata, runs the Lua function protected and then voids the userdata. Meanwhile
 * the Lua function reaches SQLite through that userdata to set results or keep data. An
 * aggregate's state lives in SQLite's memory for the group, its Lua value in the registry.
 */
#include "Kav_LuaLibSqlite3Function.h"

#include "Kav_LuaLibSqlite3Statement.h"

#include "lua.h"
#include "lauxlib.h"

#include <sqlite3.h>

#include <math.h>

namespace Kav
{

const char LuaLibSqlite3Function::kContextMetatableName[] = "sqlite3.ctx";

namespace
{

// What a "sqlite3.ctx" userdata holds: the call's context, null once the
// call has returned.
struct ContextBox
{
		sqlite3_context* fContext;
		int fUserDataRef;
		bool fIsAggregate;
};

ContextBox*
CheckBox(lua_State* L)
{
	ContextBox* box = static_cast<ContextBox*>(luaL_checkudata(L, 1, LuaLibSqlite3Function::kContextMetatableName));
	if (!box->fContext) { luaL_argerror(L, 1, "attempt to use an SQL function's context after its call"); }
	return box;
}

sqlite3_context*
CheckContext(lua_State* L)
{
	return CheckBox(L)->fContext;
}

void
PushValue(lua_State* L, sqlite3_value* value)
{
	switch (sqlite3_value_type(value))
	{
		// A double lua_Number holds integers exactly only up to 2^53 in magnitude:
		// 9007199254740993 arrives as 9007199254740992.
		case SQLITE_INTEGER: lua_pushnumber(L, (lua_Number)sqlite3_value_int64(value)); break;
		case SQLITE_FLOAT: lua_pushnumber(L, sqlite3_value_double(value)); break;
		case SQLITE_TEXT:
		case SQLITE_BLOB:
		{
			const void* bytes = sqlite3_value_blob(value);
			// SQLite may return a null pointer for an empty value; the fallback makes it an empty
			// Lua string, distinct from the nil of an SQL NULL.
			lua_pushlstring(L, bytes ? static_cast<const char*>(bytes) : "", (size_t)sqlite3_value_bytes(value));
			break;
		}
		default: lua_pushnil(L); break;
	}
}

// What an aggregate keeps per group in SQLite's aggregate context (which
// starts zeroed): the registry reference of its Lua data (0 before the
// first use) and the number of rows stepped.
struct AggregateState
{
		int fRef;
		int fCount;
};

AggregateState*
AggregateStateOf(sqlite3_context* context, bool create)
{
	return static_cast<AggregateState*>(sqlite3_aggregate_context(context, create ? (int)sizeof(AggregateState) : 0));
}

// A scalar function's context has no aggregate context to ask for.
AggregateState*
CheckAggregate(lua_State* L)
{
	ContextBox* box = CheckBox(L);
	if (!box->fIsAggregate) { luaL_error(L, "sqlite3: not the context of an aggregate"); }
	AggregateState* state = AggregateStateOf(box->fContext, true);
	if (!state) { luaL_error(L, "not enough memory"); }
	return state;
}

} // namespace

void
LuaLibSqlite3Function::Initialize(lua_State* L)
{
	static const luaL_Reg kMethods[] = {
		{ "result", result },
		{ "result_blob", result_blob },
		{ "result_error", result_error },
		{ "result_int", result_int },
		{ "result_null", result_null },
		{ "result_number", result_number },
		{ "result_double", result_number },
		{ "result_text", result_text },
		{ "user_data", user_data },
		{ "aggregate_count", aggregate_count },
		{ "aggregate_data", aggregate_data },
		{ "get_aggregate_data", get_aggregate_data },
		{ "set_aggregate_data", set_aggregate_data },
		{ nullptr, nullptr }
	};

	luaL_newmetatable(L, kContextMetatableName);
	lua_newtable(L);
	luaL_register(L, nullptr, kMethods);
	lua_setfield(L, -2, "__index");
	lua_pushcfunction(L, __tostring);
	lua_setfield(L, -2, "__tostring");
	lua_pop(L, 1);
}

int
LuaLibSqlite3Function::Create(lua_State* L, LuaLibSqlite3Connection& connection, bool isAggregate)
{
	// The arguments are checked before anything is created, because a Lua error jumps out and
	// would strand an object that SQLite does not own yet. A count of -1 makes SQLite accept any
	// number of arguments.
	const char* name = luaL_checkstring(L, 2);
	int count = (int)luaL_checkinteger(L, 3);
	luaL_checktype(L, 4, LUA_TFUNCTION);
	if (isAggregate) { luaL_checktype(L, 5, LUA_TFUNCTION); }
	int userDataIndex = isAggregate ? 6 : 5;

	// The functions run on a thread of their own: the calling one may be a
	// coroutine that is gone by the time a statement steps.
	lua_State* thread = lua_newthread(L);
	LuaLibSqlite3Function* function = new LuaLibSqlite3Function(thread, connection);
	function->fThreadRef = luaL_ref(L, LUA_REGISTRYINDEX);
	lua_pushvalue(L, 4);
	function->fStepRef = luaL_ref(L, LUA_REGISTRYINDEX);
	if (isAggregate)
	{
		lua_pushvalue(L, 5);
		// A checked function gets a positive reference, so fFinalRef cannot equal the -1 that Step
		// and Call take as the mark of a scalar function.
		function->fFinalRef = luaL_ref(L, LUA_REGISTRYINDEX);
	}
	lua_pushvalue(L, userDataIndex);
	function->fUserDataRef = luaL_ref(L, LUA_REGISTRYINDEX);

	// SQLite owns the function from here and destroys it also when this fails.
	int result = sqlite3_create_function_v2(connection.fDb, name, count, SQLITE_UTF8, function,
		isAggregate ? nullptr : Step, isAggregate ? Step : nullptr, isAggregate ? Final : nullptr, Destroy);
	lua_pushboolean(L, result == SQLITE_OK);
	return 1;
}

void
LuaLibSqlite3Function::Destroy(void* pointer)
{
	LuaLibSqlite3Function* function = static_cast<LuaLibSqlite3Function*>(pointer);
	// luaL_unref ignores negative references, such as the fFinalRef of a scalar function or the
	// reference of a nil user data. The thread goes last, since the calls before it work through
	// that thread; the Lua state must still exist when SQLite gets here.
	luaL_unref(function->fL, LUA_REGISTRYINDEX, function->fStepRef);
	luaL_unref(function->fL, LUA_REGISTRYINDEX, function->fFinalRef);
	luaL_unref(function->fL, LUA_REGISTRYINDEX, function->fUserDataRef);
	luaL_unref(function->fL, LUA_REGISTRYINDEX, function->fThreadRef);
	delete function;
}

void
LuaLibSqlite3Function::Step(sqlite3_context* context, int count, sqlite3_value** values)
{
	LuaLibSqlite3Function* function = static_cast<LuaLibSqlite3Function*>(sqlite3_user_data(context));
	if (function->fFinalRef != -1)
	{
		AggregateState* state = AggregateStateOf(context, true);
		if (!state)
		{
			sqlite3_result_error_nomem(context);
			return;
		}
		// Counted before the Lua call, so aggregate_count answers 1 during the step of a group's
		// first row and, after three rows, 3 in the final function.
		state->fCount++;
	}
	function->Call(function->fStepRef, context, count, values);
}

void
LuaLibSqlite3Function::Final(sqlite3_context* context)
{
	LuaLibSqlite3Function* function = static_cast<LuaLibSqlite3Function*>(sqlite3_user_data(context));
	function->Call(function->fFinalRef, context, 0, nullptr);

	// Read only after the call, because the final function may itself create or replace the value.
	// The reference has to be released here: SQLite frees the memory that holds it but knows
	// nothing of the registry.
	AggregateState* state = AggregateStateOf(context, false);
	if (state && state->fRef) { luaL_unref(function->fL, LUA_REGISTRYINDEX, state->fRef); }
}

void
LuaLibSqlite3Function::Call(int ref, sqlite3_context* context, int count, sqlite3_value** values)
{
	lua_State* L = fL;
	int top = lua_gettop(L);
	// For two arguments six slots are reserved and five are in use at the call: the userdata, the
	// function, the userdata again as first argument, and both values.
	if (!lua_checkstack(L, count + 4))
	{
		sqlite3_result_error_nomem(context);
		return;
	}

	// The context stays below the call so that it can be closed afterwards.
	ContextBox* box = static_cast<ContextBox*>(lua_newuserdata(L, sizeof(ContextBox)));
	box->fContext = context;
	box->fUserDataRef = fUserDataRef;
	box->fIsAggregate = fFinalRef != -1;
	luaL_getmetatable(L, kContextMetatableName);
	lua_setmetatable(L, -2);
	lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
	lua_pushvalue(L, top + 1);
	for (int i = 0; i < count; i++) { PushValue(L, values[i]); }

	fConnection.fCallDepth++;
	int status = lua_pcall(L, count + 1, 0, 0);
	fConnection.fCallDepth--;
	if (status != 0)
	{
		// The error replaces a result set before the failure. SQLite copies the message, so it may
		// be popped below; the fallback covers an error value that is neither a string nor a
		// number.
		const char* message = lua_tostring(L, -1);
		sqlite3_result_error(context, message ? message : "error in a Lua SQL function", -1);
	}
	// The userdata still lies at top + 1, which keeps box valid here. A script may hold on to it
	// longer, and the null makes CheckBox refuse it from now on.
	box->fContext = nullptr;
	lua_settop(L, top);
}

// ----------------------------------------------------------------------------

int
LuaLibSqlite3Function::result(lua_State* L)
{
	sqlite3_context* context = CheckContext(L);
	switch (lua_type(L, 2))
	{
		case LUA_TNUMBER:
		{
			double value = lua_tonumber(L, 2);
			// Whole numbers within 2^53 become SQL integers, others reals: 3 goes as an integer,
			// 2.5 and 1e300 as reals. The range test must precede the cast, which is undefined for
			// values outside int64; NaN fails the test too.
			if (value >= -9007199254740992.0 && value <= 9007199254740992.0 && floor(value) == value)
			{
				sqlite3_result_int64(context, (sqlite3_int64)value);
			}
			else { sqlite3_result_double(context, value); }
			break;
		}
		case LUA_TSTRING:
		{
			size_t length = 0;
			const char* text = lua_tolstring(L, 2, &length);
			// SQLITE_TRANSIENT makes SQLite copy the bytes, since the Lua string may be collected
			// once the call is over. The explicit length keeps embedded zeros.
			sqlite3_result_text64(context, text, length, SQLITE_TRANSIENT, SQLITE_UTF8);
			break;
		}
		case LUA_TBOOLEAN: sqlite3_result_int(context, lua_toboolean(L, 2)); break;
		case LUA_TNIL:
		case LUA_TNONE: sqlite3_result_null(context); break;
		default: return luaL_argerror(L, 2, "invalid result type");
	}
	return 0;
}

int
LuaLibSqlite3Function::result_blob(lua_State* L)
{
	sqlite3_context* context = CheckContext(L);
	size_t length = 0;
	const char* bytes = luaL_checklstring(L, 2, &length);
	sqlite3_result_blob64(context, bytes, length, SQLITE_TRANSIENT);
	return 0;
}

int
LuaLibSqlite3Function::result_error(lua_State* L)
{
	sqlite3_context* context = CheckContext(L);
	size_t length = 0;
	const char* message = luaL_checklstring(L, 2, &length);
	sqlite3_result_error(context, message, (int)length);
	return 0;
}

int
LuaLibSqlite3Function::result_int(lua_State* L)
{
	sqlite3_context* context = CheckContext(L);
	// The cast drops the fraction towards zero, 2.9 giving 2, where result would pass 2.9 on as a
	// real.
	sqlite3_result_int64(context, (sqlite3_int64)luaL_checknumber(L, 2));
	return 0;
}

int
LuaLibSqlite3Function::result_null(lua_State* L)
{
	sqlite3_result_null(CheckContext(L));
	return 0;
}

int
LuaLibSqlite3Function::result_number(lua_State* L)
{
	sqlite3_context* context = CheckContext(L);
	sqlite3_result_double(context, luaL_checknumber(L, 2));
	return 0;
}

int
LuaLibSqlite3Function::result_text(lua_State* L)
{
	sqlite3_context* context = CheckContext(L);
	size_t length = 0;
	const char* text = luaL_checklstring(L, 2, &length);
	sqlite3_result_text64(context, text, length, SQLITE_TRANSIENT, SQLITE_UTF8);
	return 0;
}

int
LuaLibSqlite3Function::user_data(lua_State* L)
{
	// Called for its checks alone; they make the unchecked lua_touserdata below valid.
	CheckContext(L);
	ContextBox* box = static_cast<ContextBox*>(lua_touserdata(L, 1));
	lua_rawgeti(L, LUA_REGISTRYINDEX, box->fUserDataRef);
	return 1;
}

// The rows stepped so far in the aggregate's group.
int
LuaLibSqlite3Function::aggregate_count(lua_State* L)
{
	ContextBox* box = CheckBox(L);
	AggregateState* state = box->fIsAggregate ? AggregateStateOf(box->fContext, false) : nullptr;
	lua_pushinteger(L, state ? state->fCount : 0);
	return 1;
}

// The aggregate's own Lua value: nil until set_aggregate_data sets one.
int
LuaLibSqlite3Function::get_aggregate_data(lua_State* L)
{
	AggregateState* state = CheckAggregate(L);
	// 0 can mean unset because luaL_ref hands out references from 1 up, or LUA_REFNIL for nil,
	// which reads back as nil.
	if (state->fRef) { lua_rawgeti(L, LUA_REGISTRYINDEX, state->fRef); }
	else { lua_pushnil(L); }
	return 1;
}

// The older reader: a new table until set_aggregate_data sets a value.
int
LuaLibSqlite3Function::aggregate_data(lua_State* L)
{
	AggregateState* state = CheckAggregate(L);
	if (!state->fRef)
	{
		lua_newtable(L);
		state->fRef = luaL_ref(L, LUA_REGISTRYINDEX);
	}
	lua_rawgeti(L, LUA_REGISTRYINDEX, state->fRef);
	return 1;
}

int
LuaLibSqlite3Function::set_aggregate_data(lua_State* L)
{
	AggregateState* state = CheckAggregate(L);
	if (state->fRef) { luaL_unref(L, LUA_REGISTRYINDEX, state->fRef); }
	// Cuts surplus arguments or fills in a nil, so that luaL_ref takes exactly argument 2.
	lua_settop(L, 2);
	state->fRef = luaL_ref(L, LUA_REGISTRYINDEX);
	return 0;
}

int
LuaLibSqlite3Function::__tostring(lua_State* L)
{
	// No check for a live context, so a userdata kept after its call can still be printed.
	ContextBox* box = static_cast<ContextBox*>(luaL_checkudata(L, 1, kContextMetatableName));
	lua_pushfstring(L, "sqlite function context (%p)", box);
	return 1;
}

} // namespace Kav
