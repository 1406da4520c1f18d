/*
 * Exposes prepared SQLite statements to Lua as userdata with methods to bind, step and read rows.
 * Push compiles the SQL and enters the new object in its connection's set; Finalize takes it out
 * again, whether a script, the garbage collector or a finished iterator asks. Values go in through
 * BindValue, or bind_blob for raw bytes, and come out through PushColumn, which the row readers
 * hand to shared column loops. Execution goes through Step, whose flag lets CheckIdle refuse a
 * reset or a second step from inside the run. Binding and stepping methods return SQLite result
 * codes, while bad arguments and failed iterator steps raise Lua errors.
 */
#include "Kav_LuaLibSqlite3Statement.h"

#include "lua.h"
#include "lauxlib.h"

#include <sqlite3.h>

#include <limits.h>
#include <math.h>
#include <string.h>

namespace Kav
{

const char LuaLibSqlite3Statement::kMetatableName[] = "sqlite3.vm";

namespace
{

// Numbers that are exact integers no larger than a double holds exactly are
// stored as INTEGER, so that 5 stays 5 in an untyped column.
const double kLargestExactInteger = 9007199254740992.0;

// 5.0 passes and 5.5 fails on floor. NaN fails each comparison and the infinities fail the range
// test, so the cast to a 64-bit integer in BindValue is defined for whatever passes.
bool
IsExactInteger(double value)
{
	return value >= -kLargestExactInteger && value <= kLargestExactInteger && floor(value) == value;
}

// Asks SQLite for the connection, so the statement must still be unfinalized.
sqlite3*
DatabaseOf(sqlite3_stmt* statement)
{
	return sqlite3_db_handle(statement);
}

} // namespace

void
LuaLibSqlite3Statement::Initialize(lua_State* L)
{
	static const luaL_Reg kMethods[] = {
		{ "bind", bind },
		{ "bind_blob", bind_blob },
		{ "bind_names", bind_names },
		{ "bind_parameter_count", bind_parameter_count },
		{ "bind_parameter_name", bind_parameter_name },
		{ "bind_values", bind_values },
		{ "columns", columns },
		{ "finalize", finalize },
		{ "get_name", get_name },
		{ "get_named_types", get_named_types },
		{ "get_named_values", get_named_values },
		{ "get_names", get_names },
		{ "get_type", get_type },
		{ "get_types", get_types },
		{ "get_unames", get_unames },
		{ "get_utypes", get_utypes },
		{ "get_uvalues", get_uvalues },
		{ "get_value", get_value },
		{ "get_values", get_values },
		// The older names of the same readers.
		{ "idata", get_values },
		{ "inames", get_names },
		{ "itypes", get_types },
		{ "data", get_named_values },
		{ "type", get_named_types },
		// The same without their get_ prefix.
		{ "named_types", get_named_types },
		{ "named_values", get_named_values },
		{ "types", get_types },
		{ "unames", get_unames },
		{ "utypes", get_utypes },
		{ "uvalues", get_uvalues },
		{ "isopen", isopen },
		{ "last_insert_rowid", last_insert_rowid },
		{ "nrows", nrows },
		{ "reset", reset },
		{ "rows", rows },
		{ "step", step },
		{ "urows", urows },
		{ nullptr, nullptr }
	};

	// The methods live in a table of their own behind __index, not in the metatable itself, so a
	// script cannot reach __gc as a method of a statement.
	luaL_newmetatable(L, kMetatableName);
	lua_newtable(L);
	luaL_register(L, nullptr, kMethods);
	lua_setfield(L, -2, "__index");
	lua_pushcfunction(L, __gc);
	lua_setfield(L, -2, "__gc");
	lua_pushcfunction(L, __tostring);
	lua_setfield(L, -2, "__tostring");
	lua_pop(L, 1);
}

int
LuaLibSqlite3Statement::Push(lua_State* L, int connectionIndex, LuaLibSqlite3Connection& connection,
	const char* sql, size_t length, const char** tail)
{
	// A relative index would shift with the pushes below, so it is made absolute first: with 3
	// values on the stack, -1 becomes 3 + (-1) + 1 = 3.
	connectionIndex = connectionIndex < 0 ? lua_gettop(L) + connectionIndex + 1 : connectionIndex;

	// The userdata exists before the statement: a Lua error (out of memory)
	// then cannot lose a prepared statement.
	LuaLibSqlite3Statement* self = static_cast<LuaLibSqlite3Statement*>(lua_newuserdata(L, sizeof(LuaLibSqlite3Statement)));
	// lua_newuserdata runs no constructor. The fields must be set before the metatable is
	// attached, because from then on a collection can call __gc, which reads fStatement.
	self->fStatement = nullptr;
	self->fConnection = nullptr;
	self->fTemporary = false;
	self->fStepping = false;
	luaL_getmetatable(L, kMetatableName);
	lua_setmetatable(L, -2);
	// The statement keeps its database's userdata alive.
	lua_createtable(L, 1, 0);
	// The environment table holds the reference, since the collector cannot see the C++ pointer in
	// fConnection.
	lua_pushvalue(L, connectionIndex);
	lua_rawseti(L, -2, 1);
	lua_setfenv(L, -2);

	// SQLite takes the length as an int, and a negative one would make it read up to a zero byte
	// instead of stopping at length.
	if (length > (size_t)INT_MAX)
	{
		lua_pop(L, 1);
		return SQLITE_TOOBIG;
	}
	sqlite3_stmt* statement = nullptr;
	int result = sqlite3_prepare_v2(connection.fDb, sql, (int)length, &statement, tail);
	if (result != SQLITE_OK || !statement)
	{
		// Finalizing a null statement does nothing, so both failures share this path. The popped
		// userdata still has a null fStatement, and its later collection has nothing to release.
		sqlite3_finalize(statement);
		lua_pop(L, 1);
		// Only white space or comments: nothing to run.
		return result == SQLITE_OK ? SQLITE_MISUSE : result;
	}

	// Only a successfully prepared statement is registered, so an object in fStatements has
	// something to finalize. The set keeps the raw address, which stays valid because Lua does not
	// move userdata.
	self->fStatement = statement;
	self->fConnection = &connection;
	connection.fStatements.insert(self);
	return SQLITE_OK;
}

LuaLibSqlite3Statement*
LuaLibSqlite3Statement::Check(lua_State* L, int index)
{
	return static_cast<LuaLibSqlite3Statement*>(luaL_checkudata(L, index, kMetatableName));
}

// For methods that need a live statement; luaL_argerror does not return, so the result has a
// non-null fStatement.
LuaLibSqlite3Statement*
LuaLibSqlite3Statement::CheckOpen(lua_State* L, int index)
{
	LuaLibSqlite3Statement* self = Check(L, index);
	if (!self->fStatement) { luaL_argerror(L, index, "attempt to use closed sqlite3 statement"); }
	return self;
}

// For calls that would change a run in progress. SQLite may call a Lua function in the middle of
// sqlite3_step, and that function can hold this same statement.
LuaLibSqlite3Statement*
LuaLibSqlite3Statement::CheckIdle(lua_State* L, int index)
{
	LuaLibSqlite3Statement* self = CheckOpen(L, index);
	if (self->fStepping) { luaL_error(L, "sqlite3: the statement is running (called from its own SQL function)"); }
	return self;
}

int
LuaLibSqlite3Statement::Step()
{
	fStepping = true;
	int result = sqlite3_step(fStatement);
	fStepping = false;
	return result;
}

// May be called repeatedly: after the first time fStatement is null and the answer is SQLITE_OK.
// It erases itself from the connection's set, so a loop over that set must not keep an iterator to
// this element across the call.
int
LuaLibSqlite3Statement::Finalize()
{
	if (!fStatement) { return SQLITE_OK; }

	// The code returned is that of the statement's latest failed run, if any; the statement is
	// gone in either case.
	int result = sqlite3_finalize(fStatement);
	fStatement = nullptr;
	if (fConnection) { fConnection->fStatements.erase(this); }
	fConnection = nullptr;
	return result;
}

int
LuaLibSqlite3Statement::BindValue(lua_State* L, sqlite3_stmt* statement, int parameter, int index)
{
	switch (lua_type(L, index))
	{
		// A missing argument counts as nil, so stmt:bind(1) sets parameter 1 to NULL.
		case LUA_TNONE:
		case LUA_TNIL:
			return sqlite3_bind_null(statement, parameter);
		case LUA_TBOOLEAN:
			return sqlite3_bind_int(statement, parameter, lua_toboolean(L, index) ? 1 : 0);
		case LUA_TNUMBER:
		{
			double value = lua_tonumber(L, index);
			// 5 is bound as INTEGER 5, while 0.5 and 1e300 go on as REAL, the latter for being
			// beyond the exact range.
			if (IsExactInteger(value)) { return sqlite3_bind_int64(statement, parameter, (sqlite3_int64)value); }
			return sqlite3_bind_double(statement, parameter, value);
		}
		case LUA_TSTRING:
		{
			size_t length = 0;
			const char* text = lua_tolstring(L, index, &length);
			// SQLITE_TRANSIENT makes SQLite copy the bytes, as Lua may collect the string once it
			// leaves the stack. The explicit length keeps embedded zero bytes.
			return sqlite3_bind_text64(statement, parameter, text, length, SQLITE_TRANSIENT, SQLITE_UTF8);
		}
		default:
			return luaL_error(L, "sqlite3: cannot bind a %s to parameter %d", luaL_typename(L, index), parameter);
	}
}

void
LuaLibSqlite3Statement::PushColumn(lua_State* L, sqlite3_stmt* statement, int column)
{
	// The type is read before any value, because a conversion by another column call could change
	// what SQLite reports.
	switch (sqlite3_column_type(statement, column))
	{
		case SQLITE_INTEGER:
			// Integers beyond 2^53 lose precision as doubles: 9007199254740993 arrives as
			// 9007199254740992.
			lua_pushnumber(L, (lua_Number)sqlite3_column_int64(statement, column));
			break;
		case SQLITE_FLOAT:
			lua_pushnumber(L, sqlite3_column_double(statement, column));
			break;
		case SQLITE_TEXT:
		{
			// The text is fetched before its byte count, so that the count is that of the UTF-8
			// form.
			const unsigned char* text = sqlite3_column_text(statement, column);
			lua_pushlstring(L, reinterpret_cast<const char*>(text), (size_t)sqlite3_column_bytes(statement, column));
			break;
		}
		case SQLITE_BLOB:
		{
			const void* blob = sqlite3_column_blob(statement, column);
			size_t length = (size_t)sqlite3_column_bytes(statement, column);
			// SQLite gives a null pointer for a blob of zero length, which must become an empty
			// string and not nil.
			lua_pushlstring(L, blob ? static_cast<const char*>(blob) : "", length);
			break;
		}
		default:
			lua_pushnil(L);
			break;
	}
}

// ----------------------------------------------------------------------------

namespace
{

// Column i of the statement as its declared type, or "" for an expression.
void
PushDeclaredType(lua_State* L, sqlite3_stmt* statement, int column)
{
	const char* type = sqlite3_column_decltype(statement, column);
	lua_pushstring(L, type ? type : "");
}

void
PushColumnName(lua_State* L, sqlite3_stmt* statement, int column)
{
	lua_pushstring(L, sqlite3_column_name(statement, column));
}

// What the loops below call for each column; it must push exactly one value, or their stack
// offsets go wrong.
typedef void (*ColumnPusher)(lua_State* L, sqlite3_stmt* statement, int column);

// Every column pushed into an array (1-based).
int
PushColumnArray(lua_State* L, sqlite3_stmt* statement, ColumnPusher pusher)
{
	int count = sqlite3_column_count(statement);
	lua_createtable(L, count, 0);
	for (int i = 0; i < count; i++)
	{
		pusher(L, statement, i);
		// SQLite counts columns from 0 and Lua arrays from 1. A NULL leaves a hole: the row 1,
		// NULL, 3 fills only [1] and [3], so the length operator cannot be relied on.
		lua_rawseti(L, -2, i + 1);
	}
	return 1;
}

// Every column pushed into a table by its name.
int
PushColumnTable(lua_State* L, sqlite3_stmt* statement, ColumnPusher pusher)
{
	int count = sqlite3_column_count(statement);
	lua_createtable(L, 0, count);
	for (int i = 0; i < count; i++)
	{
		PushColumnName(L, statement, i);
		pusher(L, statement, i);
		// A NULL column is simply absent from the table. Of columns with the same name the last
		// one wins: SELECT 1 AS a, 2 AS a gives a = 2.
		lua_rawset(L, -3);
	}
	return 1;
}

// Every column pushed on the stack.
int
PushColumnValues(lua_State* L, sqlite3_stmt* statement, ColumnPusher pusher)
{
	int count = sqlite3_column_count(statement);
	// Lua guarantees a C function only a small number of free slots, and a wide row can need more.
	luaL_checkstack(L, count, "too many columns");
	for (int i = 0; i < count; i++) { pusher(L, statement, i); }
	return count;
}

// A 0-based column index argument.
int
CheckColumn(lua_State* L, sqlite3_stmt* statement, int index)
{
	int column = (int)luaL_checkinteger(L, index);
	// With 3 columns, 0 to 2 pass. A statement that returns no columns, such as a plain INSERT,
	// has no valid index.
	if (column < 0 || column >= sqlite3_column_count(statement))
	{
		luaL_argerror(L, index, "index out of range");
	}
	return column;
}

} // namespace

// Parameters count from 1, unlike columns: with two of them, 1 and 2 pass and 0 raises an error. A
// failure within SQLite comes back as its result code.
int
LuaLibSqlite3Statement::bind(lua_State* L)
{
	sqlite3_stmt* statement = CheckOpen(L, 1)->fStatement;
	int parameter = (int)luaL_checkinteger(L, 2);
	if (parameter < 1 || parameter > sqlite3_bind_parameter_count(statement))
	{
		luaL_argerror(L, 2, "index out of range");
	}
	lua_pushinteger(L, BindValue(L, statement, parameter, 3));
	return 1;
}

int
LuaLibSqlite3Statement::bind_blob(lua_State* L)
{
	sqlite3_stmt* statement = CheckOpen(L, 1)->fStatement;
	int parameter = (int)luaL_checkinteger(L, 2);
	size_t length = 0;
	const char* bytes = luaL_checklstring(L, 3, &length);
	// An index out of range is left to SQLite, which answers SQLITE_RANGE. An empty string has a
	// non-null pointer, so it binds an empty blob and not NULL.
	lua_pushinteger(L, sqlite3_bind_blob64(statement, parameter, bytes, length, SQLITE_TRANSIENT));
	return 1;
}

int
LuaLibSqlite3Statement::bind_names(lua_State* L)
{
	sqlite3_stmt* statement = CheckOpen(L, 1)->fStatement;
	luaL_checktype(L, 2, LUA_TTABLE);

	int count = sqlite3_bind_parameter_count(statement);
	// For "a = :id AND b = ?" the keys are "id" and 2. A key the table lacks reads as nil and
	// binds NULL, so no old binding survives.
	for (int i = 1; i <= count; i++)
	{
		// ":name", "@name" and "$name" are looked up without their prefix;
		// "?" and "?NNN" parameters by their position.
		const char* name = sqlite3_bind_parameter_name(statement, i);
		if (name && (name[0] == ':' || name[0] == '@' || name[0] == '$')) { lua_pushstring(L, name + 1); }
		else { lua_pushinteger(L, i); }
		lua_gettable(L, 2);
		int result = BindValue(L, statement, i, -1);
		// Popped before the result is tested, so the stack is level on both paths. On failure the
		// parameters before i stay bound.
		lua_pop(L, 1);
		if (result != SQLITE_OK)
		{
			lua_pushinteger(L, result);
			return 1;
		}
	}
	lua_pushinteger(L, SQLITE_OK);
	return 1;
}

int
LuaLibSqlite3Statement::bind_parameter_count(lua_State* L)
{
	// This is the largest parameter index, not the number of markers: a lone ?5 gives 5.
	lua_pushinteger(L, sqlite3_bind_parameter_count(CheckOpen(L, 1)->fStatement));
	return 1;
}

int
LuaLibSqlite3Statement::bind_parameter_name(lua_State* L)
{
	sqlite3_stmt* statement = CheckOpen(L, 1)->fStatement;
	int parameter = (int)luaL_checkinteger(L, 2);
	if (parameter < 1 || parameter > sqlite3_bind_parameter_count(statement))
	{
		luaL_argerror(L, 2, "index out of range");
	}
	const char* name = sqlite3_bind_parameter_name(statement, parameter);
	// A plain "?" has no name and gives nil; other names keep their prefix, as in ":id".
	if (name) { lua_pushstring(L, name); }
	else { lua_pushnil(L); }
	return 1;
}

int
LuaLibSqlite3Statement::bind_values(lua_State* L)
{
	sqlite3_stmt* statement = CheckOpen(L, 1)->fStatement;
	// Explicit nils count: stmt:bind_values(1, nil) has 3 stack values and so gives 2. The
	// statement at index 1 is why parameter i is read from i + 1.
	int given = lua_gettop(L) - 1;
	int count = sqlite3_bind_parameter_count(statement);
	if (given != count)
	{
		return luaL_error(L, "incorrect number of parameters to bind (%d given, %d to bind)", given, count);
	}
	for (int i = 1; i <= count; i++)
	{
		int result = BindValue(L, statement, i, i + 1);
		if (result != SQLITE_OK)
		{
			lua_pushinteger(L, result);
			return 1;
		}
	}
	lua_pushinteger(L, SQLITE_OK);
	return 1;
}

int
LuaLibSqlite3Statement::columns(lua_State* L)
{
	lua_pushinteger(L, sqlite3_column_count(CheckOpen(L, 1)->fStatement));
	return 1;
}

int
LuaLibSqlite3Statement::finalize(lua_State* L)
{
	// Check rather than CheckOpen lets a closed statement be finalized again. A running one is
	// handed to CheckIdle just to raise its error.
	LuaLibSqlite3Statement* self = Check(L, 1);
	if (self->fStepping) { CheckIdle(L, 1); }
	lua_pushinteger(L, self->Finalize());
	return 1;
}

int
LuaLibSqlite3Statement::get_name(lua_State* L)
{
	sqlite3_stmt* statement = CheckOpen(L, 1)->fStatement;
	PushColumnName(L, statement, CheckColumn(L, statement, 2));
	return 1;
}

int
LuaLibSqlite3Statement::get_named_types(lua_State* L)
{
	return PushColumnTable(L, CheckOpen(L, 1)->fStatement, PushDeclaredType);
}

int
LuaLibSqlite3Statement::get_named_values(lua_State* L)
{
	return PushColumnTable(L, CheckOpen(L, 1)->fStatement, PushColumn);
}

int
LuaLibSqlite3Statement::get_names(lua_State* L)
{
	return PushColumnArray(L, CheckOpen(L, 1)->fStatement, PushColumnName);
}

int
LuaLibSqlite3Statement::get_type(lua_State* L)
{
	sqlite3_stmt* statement = CheckOpen(L, 1)->fStatement;
	PushDeclaredType(L, statement, CheckColumn(L, statement, 2));
	return 1;
}

int
LuaLibSqlite3Statement::get_types(lua_State* L)
{
	return PushColumnArray(L, CheckOpen(L, 1)->fStatement, PushDeclaredType);
}

int
LuaLibSqlite3Statement::get_unames(lua_State* L)
{
	return PushColumnValues(L, CheckOpen(L, 1)->fStatement, PushColumnName);
}

int
LuaLibSqlite3Statement::get_utypes(lua_State* L)
{
	return PushColumnValues(L, CheckOpen(L, 1)->fStatement, PushDeclaredType);
}

int
LuaLibSqlite3Statement::get_uvalues(lua_State* L)
{
	return PushColumnValues(L, CheckOpen(L, 1)->fStatement, PushColumn);
}

int
LuaLibSqlite3Statement::get_value(lua_State* L)
{
	sqlite3_stmt* statement = CheckOpen(L, 1)->fStatement;
	PushColumn(L, statement, CheckColumn(L, statement, 2));
	return 1;
}

int
LuaLibSqlite3Statement::get_values(lua_State* L)
{
	return PushColumnArray(L, CheckOpen(L, 1)->fStatement, PushColumn);
}

int
LuaLibSqlite3Statement::isopen(lua_State* L)
{
	lua_pushboolean(L, Check(L, 1)->IsOpen());
	return 1;
}

int
LuaLibSqlite3Statement::last_insert_rowid(lua_State* L)
{
	sqlite3_stmt* statement = CheckOpen(L, 1)->fStatement;
	// The row id belongs to the whole connection, so an insert by another statement on it shows
	// here too.
	lua_pushnumber(L, (lua_Number)sqlite3_last_insert_rowid(DatabaseOf(statement)));
	return 1;
}

int
LuaLibSqlite3Statement::reset(lua_State* L)
{
	// Bindings survive a reset. The code repeats the failure of the last step, if it had one.
	lua_pushinteger(L, sqlite3_reset(CheckIdle(L, 1)->fStatement));
	return 1;
}

int
LuaLibSqlite3Statement::step(lua_State* L)
{
	// The script tells a row from the end by the code, SQLITE_ROW or SQLITE_DONE.
	lua_pushinteger(L, CheckIdle(L, 1)->Step());
	return 1;
}

int
LuaLibSqlite3Statement::nrows(lua_State* L)
{
	CheckOpen(L, 1);
	// Drops extra arguments so that the statement is on top, where PushRowIterator expects it.
	lua_settop(L, 1);
	PushRowIterator(L, kNamedRow, false);
	return 2;
}

int
LuaLibSqlite3Statement::rows(lua_State* L)
{
	CheckOpen(L, 1);
	lua_settop(L, 1);
	PushRowIterator(L, kArrayRow, false);
	return 2;
}

int
LuaLibSqlite3Statement::urows(lua_State* L)
{
	CheckOpen(L, 1);
	lua_settop(L, 1);
	PushRowIterator(L, kUnpackedRow, false);
	return 2;
}

// The stack goes from [s] to [s, s, kind, flag], then [s, iterator] as the closure takes three
// upvalues, and the insert leaves [iterator, s].
void
LuaLibSqlite3Statement::PushRowIterator(lua_State* L, int kind, bool finalizeWhenDone)
{
	// The iterator, then the statement as the loop's state.
	lua_pushvalue(L, -1);
	lua_pushinteger(L, kind);
	lua_pushboolean(L, finalizeWhenDone);
	lua_pushcclosure(L, NextRow, 3);
	lua_insert(L, -2);
}

// One step of a row iterator: the row, or nothing once the rows are done
// (a statement of db:nrows and its kin is then finalized; one of a
// statement's own iterator is reset for another run).
int
LuaLibSqlite3Statement::NextRow(lua_State* L)
{
	// The statement comes from the upvalue, so the loop's own arguments are ignored.
	LuaLibSqlite3Statement* self = Check(L, lua_upvalueindex(1));
	// Covers a loop body that finalizes the statement, or a call after the last row: the loop just
	// ends.
	if (!self->fStatement) { return 0; }
	if (self->fStepping) { CheckIdle(L, lua_upvalueindex(1)); }

	// Kept apart because Finalize clears fStatement, while the error message and the reset still
	// need the handle.
	sqlite3_stmt* statement = self->fStatement;
	int result = self->Step();
	if (result == SQLITE_ROW)
	{
		switch (lua_tointeger(L, lua_upvalueindex(2)))
		{
			case kNamedRow: return PushColumnTable(L, statement, PushColumn);
			case kArrayRow: return PushColumnArray(L, statement, PushColumn);
			default: return PushColumnValues(L, statement, PushColumn);
		}
	}

	// The message goes before the statement may be finalized.
	lua_pushstring(L, sqlite3_errmsg(DatabaseOf(statement)));
	if (lua_toboolean(L, lua_upvalueindex(3))) { self->Finalize(); }
	else { sqlite3_reset(statement); }
	// At the normal end the pushed message is ignored, since no results are returned; otherwise it
	// is the error value lua_error takes from the top.
	if (result == SQLITE_DONE) { return 0; }
	return lua_error(L);
}

int
LuaLibSqlite3Statement::__gc(lua_State* L)
{
	// Harmless after an explicit finalize, which leaves nothing to release.
	Check(L, 1)->Finalize();
	return 0;
}

int
LuaLibSqlite3Statement::__tostring(lua_State* L)
{
	// Works on a closed statement as well, so it can be printed at any time.
	LuaLibSqlite3Statement* self = Check(L, 1);
	if (self->fStatement) { lua_pushfstring(L, "sqlite statement (%p)", self); }
	else { lua_pushfstring(L, "sqlite statement (%p, closed)", self); }
	return 1;
}

} // namespace Kav
