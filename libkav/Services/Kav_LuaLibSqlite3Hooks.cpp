/*
 * Connects the callbacks of an SQLite connection to Lua functions. A hook method goes through
 * Install, which creates the connection's hooks on first use, stores the function and user data in
 * the slot of its kind and then sets or clears SQLite's own callback. When SQLite fires it, the
 * matching handler has Prepare push both values, adds its own arguments and lets Call run the
 * function and reduce its answer to a bool. Collations bypass the slots: each has a record of its
 * own that SQLite holds, and compares on the same Lua thread.
 */
#include "Kav_LuaLibSqlite3Hooks.h"

#include "Kav_LuaLog.h"
#include "Kav_LuaLibSqlite3.h"
#include "Kav_LuaLibSqlite3Statement.h"

#include "lua.h"
#include "lauxlib.h"

#include <sqlite3.h>

namespace Kav
{

// Handed to SQLite as the user pointer of one collation. It borrows the hooks, whose thread both
// comparing and destroying use, so the hooks must outlive it.
struct LuaLibSqlite3Hooks::Collation
{
		LuaLibSqlite3Hooks* fHooks;
		int fFunctionRef;
};

// The initializers run in declaration order: lua_newthread leaves the thread on L's stack and
// luaL_ref then pops that same value, so fL has to stay declared before fThreadRef.
LuaLibSqlite3Hooks::LuaLibSqlite3Hooks(lua_State* L, LuaLibSqlite3Connection& connection) :
	fL(lua_newthread(L)),
	fThreadRef(luaL_ref(L, LUA_REGISTRYINDEX)),
	fConnection(connection)
{
	for (Callback& callback : fCallbacks)
	{
		callback.fFunctionRef = LUA_NOREF;
		callback.fUserDataRef = LUA_NOREF;
	}
}

LuaLibSqlite3Hooks::~LuaLibSqlite3Hooks()
{
	for (Callback& callback : fCallbacks)
	{
		luaL_unref(fL, LUA_REGISTRYINDEX, callback.fFunctionRef);
		luaL_unref(fL, LUA_REGISTRYINDEX, callback.fUserDataRef);
	}
	// Last, because the calls above work through fL, the thread that this reference keeps alive.
	luaL_unref(fL, LUA_REGISTRYINDEX, fThreadRef);
}

LuaLibSqlite3Hooks&
LuaLibSqlite3Hooks::For(lua_State* L, LuaLibSqlite3Connection& connection)
{
	if (!connection.fHooks) { connection.fHooks = new LuaLibSqlite3Hooks(L, connection); }
	return *connection.fHooks;
}

bool
LuaLibSqlite3Hooks::Set(lua_State* L, int kind, int index)
{
	Callback& callback = fCallbacks[kind];
	luaL_unref(fL, LUA_REGISTRYINDEX, callback.fFunctionRef);
	luaL_unref(fL, LUA_REGISTRYINDEX, callback.fUserDataRef);
	callback.fFunctionRef = LUA_NOREF;
	callback.fUserDataRef = LUA_NOREF;
	// The false makes Install pass null to SQLite, so the emptied slot is no longer called.
	if (lua_isnoneornil(L, index)) { return false; }

	luaL_checktype(L, index, LUA_TFUNCTION);
	lua_pushvalue(L, index);
	callback.fFunctionRef = luaL_ref(L, LUA_REGISTRYINDEX);
	lua_pushvalue(L, index + 1);
	// A nil user data gets LUA_REFNIL, which Prepare reads back as nil, so the callback's own
	// arguments start at the second place either way.
	callback.fUserDataRef = luaL_ref(L, LUA_REGISTRYINDEX);
	return true;
}

lua_State*
LuaLibSqlite3Hooks::Prepare(int kind)
{
	// Room for the function, the user data and up to four arguments (those of OnUpdate), with two
	// slots to spare.
	if (!lua_checkstack(fL, 8)) { return nullptr; }
	lua_rawgeti(fL, LUA_REGISTRYINDEX, fCallbacks[kind].fFunctionRef);
	lua_rawgeti(fL, LUA_REGISTRYINDEX, fCallbacks[kind].fUserDataRef);
	return fL;
}

bool
LuaLibSqlite3Hooks::Call(int kind, int nargs)
{
	// The height before Prepare pushed: for an update hook six values lie above it, four arguments
	// plus function and user data. Restoring it drops the answer or the error message alike.
	int base = lua_gettop(fL) - nargs - 2;
	fConnection.fCallDepth++;
	int status = lua_pcall(fL, nargs + 1, 1, 0);
	fConnection.fCallDepth--;
	bool answer = false;
	if (status != 0)
	{
		OrvaneLuaError(fL, "sqlite3: a database callback failed: %s", lua_tostring(fL, -1) ? lua_tostring(fL, -1) : "");
	}
	else
	{
		// Numbers are tested by value because Lua itself counts 0 as true; here 0 means no, as do
		// nil and false.
		answer = lua_type(fL, -1) == LUA_TNUMBER ? lua_tonumber(fL, -1) != 0 : lua_toboolean(fL, -1) != 0;
	}
	lua_settop(fL, base);
	return answer;
}

// ----------------------------------------------------------------------------

int
LuaLibSqlite3Hooks::OnCommit(void* pointer)
{
	LuaLibSqlite3Hooks* hooks = static_cast<LuaLibSqlite3Hooks*>(pointer);
	// An answer of true turns the commit into a rollback.
	return hooks->Prepare(kCommit) && hooks->Call(kCommit, 0) ? 1 : 0;
}

void
LuaLibSqlite3Hooks::OnRollback(void* pointer)
{
	LuaLibSqlite3Hooks* hooks = static_cast<LuaLibSqlite3Hooks*>(pointer);
	if (hooks->Prepare(kRollback)) { hooks->Call(kRollback, 0); }
}

void
LuaLibSqlite3Hooks::OnUpdate(void* pointer, int operation, const char* database, const char* table, long long rowid)
{
	LuaLibSqlite3Hooks* hooks = static_cast<LuaLibSqlite3Hooks*>(pointer);
	lua_State* L = hooks->Prepare(kUpdate);
	if (!L) { return; }
	lua_pushinteger(L, operation);
	lua_pushstring(L, database);
	lua_pushstring(L, table);
	lua_pushnumber(L, (lua_Number)rowid);
	hooks->Call(kUpdate, 4);
}

int
LuaLibSqlite3Hooks::OnProgress(void* pointer)
{
	LuaLibSqlite3Hooks* hooks = static_cast<LuaLibSqlite3Hooks*>(pointer);
	// An answer of true interrupts the statement.
	return hooks->Prepare(kProgress) && hooks->Call(kProgress, 0) ? 1 : 0;
}

int
LuaLibSqlite3Hooks::OnBusy(void* pointer, int tries)
{
	LuaLibSqlite3Hooks* hooks = static_cast<LuaLibSqlite3Hooks*>(pointer);
	lua_State* L = hooks->Prepare(kBusy);
	// Without stack room the answer is 0, which makes SQLite stop retrying.
	if (!L) { return 0; }
	lua_pushinteger(L, tries);
	// An answer of true tries again.
	return hooks->Call(kBusy, 1) ? 1 : 0;
}

int
LuaLibSqlite3Hooks::OnTrace(unsigned int type, void* pointer, void* statement, void* detail)
{
	LuaLibSqlite3Hooks* hooks = static_cast<LuaLibSqlite3Hooks*>(pointer);
	lua_State* L = type == SQLITE_TRACE_STMT ? hooks->Prepare(kTrace) : nullptr;
	if (!L) { return 0; }
	// The statement's text as written, its parameters unfilled.
	lua_pushstring(L, static_cast<const char*>(detail));
	hooks->Call(kTrace, 1);
	return 0;
}

int
LuaLibSqlite3Hooks::OnCompare(void* pointer, int lengthA, const void* a, int lengthB, const void* b)
{
	Collation* collation = static_cast<Collation*>(pointer);
	LuaLibSqlite3Hooks* hooks = collation->fHooks;
	lua_State* L = hooks->fL;
	if (!lua_checkstack(L, 4)) { return 0; }

	int top = lua_gettop(L);
	lua_rawgeti(L, LUA_REGISTRYINDEX, collation->fFunctionRef);
	lua_pushlstring(L, static_cast<const char*>(a), (size_t)lengthA);
	lua_pushlstring(L, static_cast<const char*>(b), (size_t)lengthB);
	hooks->fConnection.fCallDepth++;
	int status = lua_pcall(L, 2, 1, 0);
	hooks->fConnection.fCallDepth--;
	double order = 0.0;
	// A failed comparison leaves order at 0, so the two strings count as equal.
	if (status != 0) { OrvaneLuaError(L, "sqlite3: a collation failed: %s", lua_tostring(L, -1) ? lua_tostring(L, -1) : ""); }
	else { order = lua_tonumber(L, -1); }
	lua_settop(L, top);
	// Only the sign matters; comparing rather than casting turns 0.5 into 1 instead of cutting it
	// to 0.
	return order < 0.0 ? -1 : (order > 0.0 ? 1 : 0);
}

void
LuaLibSqlite3Hooks::OnDestroyCollation(void* pointer)
{
	Collation* collation = static_cast<Collation*>(pointer);
	luaL_unref(collation->fHooks->fL, LUA_REGISTRYINDEX, collation->fFunctionRef);
	delete collation;
}

// ----------------------------------------------------------------------------

namespace
{

LuaLibSqlite3Connection&
CheckOpenConnection(lua_State* L)
{
	return *LuaLibSqlite3::CheckOpen(L, 1);
}

} // namespace

int
LuaLibSqlite3Hooks::Install(lua_State* L, int kind, int index, Installer install)
{
	LuaLibSqlite3Connection& connection = CheckOpenConnection(L);
	LuaLibSqlite3Hooks& hooks = For(L, connection);
	bool isSet = hooks.Set(L, kind, index);
	install(L, connection.fDb, isSet ? &hooks : nullptr);
	return 0;
}

int
LuaLibSqlite3Hooks::commit_hook(lua_State* L)
{
	return Install(L, kCommit, 2, [](lua_State*, sqlite3* db, LuaLibSqlite3Hooks* hooks)
		{ sqlite3_commit_hook(db, hooks ? OnCommit : nullptr, hooks); });
}

int
LuaLibSqlite3Hooks::rollback_hook(lua_State* L)
{
	return Install(L, kRollback, 2, [](lua_State*, sqlite3* db, LuaLibSqlite3Hooks* hooks)
		{ sqlite3_rollback_hook(db, hooks ? OnRollback : nullptr, hooks); });
}

int
LuaLibSqlite3Hooks::update_hook(lua_State* L)
{
	return Install(L, kUpdate, 2, [](lua_State*, sqlite3* db, LuaLibSqlite3Hooks* hooks)
		{ sqlite3_update_hook(db, hooks ? OnUpdate : nullptr, hooks); });
}

int
LuaLibSqlite3Hooks::progress_handler(lua_State* L)
{
	// Checked before Install touches the current handler. An Installer is a plain function
	// pointer, so the lambda can capture nothing and reads the count from L again.
	luaL_checkinteger(L, 2);
	return Install(L, kProgress, 3, [](lua_State* L, sqlite3* db, LuaLibSqlite3Hooks* hooks)
		{ sqlite3_progress_handler(db, (int)lua_tointeger(L, 2), hooks ? OnProgress : nullptr, hooks); });
}

int
LuaLibSqlite3Hooks::busy_handler(lua_State* L)
{
	return Install(L, kBusy, 2, [](lua_State*, sqlite3* db, LuaLibSqlite3Hooks* hooks)
		{ sqlite3_busy_handler(db, hooks ? OnBusy : nullptr, hooks); });
}

int
LuaLibSqlite3Hooks::trace(lua_State* L)
{
	// An empty event mask together with the null callback turns tracing off.
	return Install(L, kTrace, 2, [](lua_State*, sqlite3* db, LuaLibSqlite3Hooks* hooks)
		{ sqlite3_trace_v2(db, hooks ? SQLITE_TRACE_STMT : 0, hooks ? OnTrace : nullptr, hooks); });
}

int
LuaLibSqlite3Hooks::create_collation(lua_State* L)
{
	LuaLibSqlite3Connection& connection = CheckOpenConnection(L);
	const char* name = luaL_checkstring(L, 2);
	LuaLibSqlite3Hooks& hooks = For(L, connection);
	if (lua_isnoneornil(L, 3))
	{
		// A null comparison function makes SQLite drop the collation of that name.
		sqlite3_create_collation_v2(connection.fDb, name, SQLITE_UTF8, nullptr, nullptr, nullptr);
		return 0;
	}

	// Checked before the allocation, since a Lua error here would jump out and leave the record
	// without an owner.
	luaL_checktype(L, 3, LUA_TFUNCTION);
	Collation* collation = new Collation();
	collation->fHooks = &hooks;
	lua_pushvalue(L, 3);
	collation->fFunctionRef = luaL_ref(L, LUA_REGISTRYINDEX);
	// SQLite owns the collation from here and destroys it also when this fails.
	sqlite3_create_collation_v2(connection.fDb, name, SQLITE_UTF8, collation, OnCompare, OnDestroyCollation);
	return 0;
}

} // namespace Kav
