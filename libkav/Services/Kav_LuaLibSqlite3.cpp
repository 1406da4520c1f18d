#include "Kav_LuaLibSqlite3.h"

#include "Kav_LuaDirectory.h"
#include "Kav_LuaLibSqlite3Backup.h"
#include "Kav_LuaLibSqlite3Function.h"
#include "Kav_LuaLibSqlite3Hooks.h"
#include "Kav_LuaLibSqlite3Statement.h"

#include "lua.h"
#include "lauxlib.h"

#include <sqlite3.h>

#include <map>
#include <mutex>
#include <new>
#include <vector>

namespace Kav
{

const char LuaLibSqlite3::kMetatableName[] = "sqlite3.db";

namespace
{

// Finalizes a statement that exec stepped, also when a callback raised a Lua
// error through it.
class StatementGuard
{
	public:
		StatementGuard() :
			fStatement(nullptr) {}
		~StatementGuard() { Finalize(); }

		StatementGuard(const StatementGuard&) = delete;
		StatementGuard& operator=(const StatementGuard&) = delete;

	public:
		sqlite3_stmt** Out() { return &fStatement; }
		sqlite3_stmt* Get() const { return fStatement; }
		int Finalize()
		{
			int result = sqlite3_finalize(fStatement);
			fStatement = nullptr;
			return result;
		}

	private:
		sqlite3_stmt* fStatement;
};

// exec's callback: callback(udata, columnCount, values, names), values as
// text (nil for NULL). A non-zero number as its answer stops the statement.
bool
CallExecCallback(lua_State* L, sqlite3_stmt* statement)
{
	int count = sqlite3_column_count(statement);
	lua_pushvalue(L, 3);
	lua_pushvalue(L, 4);
	lua_pushinteger(L, count);
	lua_createtable(L, count, 0);
	lua_createtable(L, count, 0);
	for (int i = 0; i < count; i++)
	{
		const unsigned char* text = sqlite3_column_text(statement, i);
		if (text)
		{
			lua_pushlstring(L, reinterpret_cast<const char*>(text), (size_t)sqlite3_column_bytes(statement, i));
			lua_rawseti(L, -3, i + 1);
		}
		lua_pushstring(L, sqlite3_column_name(statement, i));
		lua_rawseti(L, -2, i + 1);
	}
	lua_call(L, 4, 1);
	bool stop = lua_type(L, -1) == LUA_TNUMBER && lua_tonumber(L, -1) != 0;
	lua_pop(L, 1);
	return stop;
}

// The connections this module has open, by their SQLite handle:
// sqlite3.open_ptr accepts only one of these, never any other pointer.
std::mutex gOpenMutex;

std::map<sqlite3*, LuaLibSqlite3Connection*>&
OpenConnections()
{
	static std::map<sqlite3*, LuaLibSqlite3Connection*> connections;
	return connections;
}

void
Forget(sqlite3* db)
{
	std::lock_guard<std::mutex> lock(gOpenMutex);
	OpenConnections().erase(db);
}

// One registry per Lua state: it tells the states apart.
const void*
StateOf(lua_State* L)
{
	return lua_topointer(L, LUA_REGISTRYINDEX);
}

// The result codes, open flags, value types and authorizer action codes, as
// fields of the table on top of the stack.
void
SetConstants(lua_State* L)
{
	static const struct
	{
			const char* name;
			int value;
	} kConstants[] = {
		{ "OK", SQLITE_OK },
		{ "ERROR", SQLITE_ERROR },
		{ "INTERNAL", SQLITE_INTERNAL },
		{ "PERM", SQLITE_PERM },
		{ "ABORT", SQLITE_ABORT },
		{ "BUSY", SQLITE_BUSY },
		{ "LOCKED", SQLITE_LOCKED },
		{ "NOMEM", SQLITE_NOMEM },
		{ "READONLY", SQLITE_READONLY },
		{ "INTERRUPT", SQLITE_INTERRUPT },
		{ "IOERR", SQLITE_IOERR },
		{ "CORRUPT", SQLITE_CORRUPT },
		{ "NOTFOUND", SQLITE_NOTFOUND },
		{ "FULL", SQLITE_FULL },
		{ "CANTOPEN", SQLITE_CANTOPEN },
		{ "PROTOCOL", SQLITE_PROTOCOL },
		{ "EMPTY", SQLITE_EMPTY },
		{ "SCHEMA", SQLITE_SCHEMA },
		{ "TOOBIG", SQLITE_TOOBIG },
		{ "CONSTRAINT", SQLITE_CONSTRAINT },
		{ "MISMATCH", SQLITE_MISMATCH },
		{ "MISUSE", SQLITE_MISUSE },
		{ "NOLFS", SQLITE_NOLFS },
		{ "AUTH", SQLITE_AUTH },
		{ "FORMAT", SQLITE_FORMAT },
		{ "RANGE", SQLITE_RANGE },
		{ "NOTADB", SQLITE_NOTADB },
		{ "ROW", SQLITE_ROW },
		{ "DONE", SQLITE_DONE },
		{ "OPEN_READONLY", SQLITE_OPEN_READONLY },
		{ "OPEN_READWRITE", SQLITE_OPEN_READWRITE },
		{ "OPEN_CREATE", SQLITE_OPEN_CREATE },
		{ "OPEN_URI", SQLITE_OPEN_URI },
		{ "OPEN_MEMORY", SQLITE_OPEN_MEMORY },
		{ "OPEN_NOMUTEX", SQLITE_OPEN_NOMUTEX },
		{ "OPEN_FULLMUTEX", SQLITE_OPEN_FULLMUTEX },
		{ "OPEN_SHAREDCACHE", SQLITE_OPEN_SHAREDCACHE },
		{ "OPEN_PRIVATECACHE", SQLITE_OPEN_PRIVATECACHE },
		{ "INTEGER", SQLITE_INTEGER },
		{ "FLOAT", SQLITE_FLOAT },
		{ "TEXT", SQLITE_TEXT },
		{ "BLOB", SQLITE_BLOB },
		{ "NULL", SQLITE_NULL },
		// The action codes of the authorizer, the update hook's among them.
		{ "CREATE_INDEX", SQLITE_CREATE_INDEX },
		{ "CREATE_TABLE", SQLITE_CREATE_TABLE },
		{ "CREATE_TEMP_INDEX", SQLITE_CREATE_TEMP_INDEX },
		{ "CREATE_TEMP_TABLE", SQLITE_CREATE_TEMP_TABLE },
		{ "CREATE_TEMP_TRIGGER", SQLITE_CREATE_TEMP_TRIGGER },
		{ "CREATE_TEMP_VIEW", SQLITE_CREATE_TEMP_VIEW },
		{ "CREATE_TRIGGER", SQLITE_CREATE_TRIGGER },
		{ "CREATE_VIEW", SQLITE_CREATE_VIEW },
		{ "DELETE", SQLITE_DELETE },
		{ "DROP_INDEX", SQLITE_DROP_INDEX },
		{ "DROP_TABLE", SQLITE_DROP_TABLE },
		{ "DROP_TEMP_INDEX", SQLITE_DROP_TEMP_INDEX },
		{ "DROP_TEMP_TABLE", SQLITE_DROP_TEMP_TABLE },
		{ "DROP_TEMP_TRIGGER", SQLITE_DROP_TEMP_TRIGGER },
		{ "DROP_TEMP_VIEW", SQLITE_DROP_TEMP_VIEW },
		{ "DROP_TRIGGER", SQLITE_DROP_TRIGGER },
		{ "DROP_VIEW", SQLITE_DROP_VIEW },
		{ "INSERT", SQLITE_INSERT },
		{ "PRAGMA", SQLITE_PRAGMA },
		{ "READ", SQLITE_READ },
		{ "SELECT", SQLITE_SELECT },
		{ "TRANSACTION", SQLITE_TRANSACTION },
		{ "UPDATE", SQLITE_UPDATE },
		{ "ATTACH", SQLITE_ATTACH },
		{ "DETACH", SQLITE_DETACH },
		{ "ALTER_TABLE", SQLITE_ALTER_TABLE },
		{ "REINDEX", SQLITE_REINDEX },
		{ "ANALYZE", SQLITE_ANALYZE },
		{ "CREATE_VTABLE", SQLITE_CREATE_VTABLE },
		{ "DROP_VTABLE", SQLITE_DROP_VTABLE },
		{ "FUNCTION", SQLITE_FUNCTION },
		{ "SAVEPOINT", SQLITE_SAVEPOINT },
	};
	for (const auto& constant : kConstants)
	{
		lua_pushinteger(L, constant.value);
		lua_setfield(L, -2, constant.name);
	}
}

} // namespace

int
LuaLibSqlite3::Open(lua_State* L)
{
	static const luaL_Reg kFunctions[] = {
		{ "complete", complete },
		{ "open", open },
		{ "open_memory", open_memory },
		{ "open_ptr", open_ptr },
		{ "backup_init", LuaLibSqlite3Backup::backup_init },
		{ "temp_directory", temp_directory },
		{ "version", version },
		{ "lversion", lversion },
		{ nullptr, nullptr }
	};
	static const luaL_Reg kMethods[] = {
		{ "busy_handler", LuaLibSqlite3Hooks::busy_handler },
		{ "busy_timeout", busy_timeout },
		{ "changes", changes },
		{ "close", close },
		{ "close_vm", close_vm },
		{ "commit_hook", LuaLibSqlite3Hooks::commit_hook },
		{ "create_aggregate", create_aggregate },
		{ "create_collation", LuaLibSqlite3Hooks::create_collation },
		{ "create_function", create_function },
		{ "db_filename", db_filename },
		{ "errcode", errcode },
		{ "error_code", errcode },
		{ "errmsg", errmsg },
		{ "error_message", errmsg },
		{ "exec", exec },
		{ "execute", exec },
		{ "get_ptr", get_ptr },
		{ "interrupt", interrupt },
		{ "isopen", isopen },
		{ "last_insert_rowid", last_insert_rowid },
		{ "load_extension", load_extension },
		{ "nrows", nrows },
		{ "prepare", prepare },
		{ "progress_handler", LuaLibSqlite3Hooks::progress_handler },
		{ "rollback_hook", LuaLibSqlite3Hooks::rollback_hook },
		{ "rows", rows },
		{ "total_changes", total_changes },
		{ "trace", LuaLibSqlite3Hooks::trace },
		{ "update_hook", LuaLibSqlite3Hooks::update_hook },
		{ "urows", urows },
		{ nullptr, nullptr }
	};

	LuaLibSqlite3Statement::Initialize(L);
	LuaLibSqlite3Function::Initialize(L);
	LuaLibSqlite3Backup::Initialize(L);

	luaL_newmetatable(L, kMetatableName);
	lua_newtable(L);
	luaL_register(L, nullptr, kMethods);
	lua_setfield(L, -2, "__index");
	lua_pushcfunction(L, __gc);
	lua_setfield(L, -2, "__gc");
	lua_pushcfunction(L, __tostring);
	lua_setfield(L, -2, "__tostring");
	lua_pop(L, 1);

	luaL_register(L, "sqlite3", kFunctions);
	SetConstants(L);
	return 1;
}

// ----------------------------------------------------------------------------

int
LuaLibSqlite3::complete(lua_State* L)
{
	lua_pushboolean(L, sqlite3_complete(luaL_checkstring(L, 1)));
	return 1;
}

int
LuaLibSqlite3::open(lua_State* L)
{
	const char* filename = luaL_checkstring(L, 1);
	int flags = (int)luaL_optinteger(L, 2, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
	// Answered as a file that cannot be opened: the part before the NUL is
	// another file.
	if (LuaDirectory::RefusesNulAt(L, "sqlite3.open()", 1))
	{
		lua_pushnil(L);
		lua_pushinteger(L, SQLITE_CANTOPEN);
		lua_pushstring(L, sqlite3_errstr(SQLITE_CANTOPEN));
		return 3;
	}
	return OpenDatabase(L, filename, flags);
}

int
LuaLibSqlite3::open_memory(lua_State* L)
{
	return OpenDatabase(L, ":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

// Another "sqlite3.db" for a connection db:get_ptr handed out. Only a
// connection this module has open in the same Lua state is accepted (its
// callbacks live in that state); the connection closes with db:close() on
// any of them, or when the last one is collected.
int
LuaLibSqlite3::open_ptr(lua_State* L)
{
	luaL_checktype(L, 1, LUA_TLIGHTUSERDATA);
	sqlite3* db = static_cast<sqlite3*>(lua_touserdata(L, 1));
	LuaLibSqlite3Connection* connection = nullptr;
	{
		std::lock_guard<std::mutex> lock(gOpenMutex);
		auto found = OpenConnections().find(db);
		if (found != OpenConnections().end()) { connection = found->second; }
	}
	if (!connection || connection->fState != StateOf(L)) { return luaL_argerror(L, 1, "not a valid SQLite3 pointer"); }

	*PushBox(L) = connection;
	connection->fHandles++;
	return 1;
}

// The directory of SQLite's temporary files; sets it when given a path (nil:
// SQLite's own choice). Answers the one before.
int
LuaLibSqlite3::temp_directory(lua_State* L)
{
	bool set = !lua_isnone(L, 1);
	const char* path = luaL_optstring(L, 1, nullptr);
	lua_pushstring(L, sqlite3_temp_directory);
	if (!set) { return 1; }

	char* copy = path ? sqlite3_mprintf("%s", path) : nullptr;
	if (path && !copy) { return luaL_error(L, "not enough memory"); }
	sqlite3_free(sqlite3_temp_directory);
	sqlite3_temp_directory = copy;
	return 1;
}

int
LuaLibSqlite3::version(lua_State* L)
{
	lua_pushstring(L, sqlite3_libversion());
	return 1;
}

int
LuaLibSqlite3::lversion(lua_State* L)
{
	lua_pushliteral(L, "0.9.5");
	return 1;
}

// The database, or nil, the result code and SQLite's message.
int
LuaLibSqlite3::OpenDatabase(lua_State* L, const char* filename, int flags)
{
	// The userdata and its connection exist before the handle, so an
	// out-of-memory error cannot lose an open database.
	LuaLibSqlite3Connection** box = PushBox(L);
	LuaLibSqlite3Connection* connection = new (std::nothrow) LuaLibSqlite3Connection();
	if (!connection) { return luaL_error(L, "not enough memory"); }
	connection->fDb = nullptr;
	connection->fCallDepth = 0;
	connection->fHooks = nullptr;
	connection->fHandles = 1;
	connection->fState = StateOf(L);
	*box = connection;

	sqlite3* db = nullptr;
	int result = sqlite3_open_v2(filename, &db, flags, nullptr);
	if (result != SQLITE_OK)
	{
		lua_pushnil(L);
		lua_pushinteger(L, result);
		lua_pushstring(L, db ? sqlite3_errmsg(db) : sqlite3_errstr(result));
		sqlite3_close(db);
		return 3;
	}
	connection->fDb = db;
	std::lock_guard<std::mutex> lock(gOpenMutex);
	OpenConnections()[db] = connection;
	return 1;
}

LuaLibSqlite3Connection**
LuaLibSqlite3::PushBox(lua_State* L)
{
	LuaLibSqlite3Connection** box = static_cast<LuaLibSqlite3Connection**>(lua_newuserdata(L, sizeof(LuaLibSqlite3Connection*)));
	*box = nullptr;
	luaL_getmetatable(L, kMetatableName);
	lua_setmetatable(L, -2);
	return box;
}

LuaLibSqlite3Connection*
LuaLibSqlite3::Check(lua_State* L, int index)
{
	LuaLibSqlite3Connection* connection = *static_cast<LuaLibSqlite3Connection**>(luaL_checkudata(L, index, kMetatableName));
	// Only a database whose opening ran out of memory has none.
	if (!connection) { luaL_argerror(L, index, "attempt to use closed sqlite3 database"); }
	return connection;
}

LuaLibSqlite3Connection*
LuaLibSqlite3::CheckOpen(lua_State* L, int index)
{
	LuaLibSqlite3Connection* connection = Check(L, index);
	if (!connection->fDb) { luaL_argerror(L, index, "attempt to use closed sqlite3 database"); }
	return connection;
}

int
LuaLibSqlite3::CloseConnection(LuaLibSqlite3Connection& connection)
{
	if (!connection.fDb) { return SQLITE_OK; }
	if (connection.fCallDepth > 0) { return SQLITE_BUSY; }

	// Statements still open are finalized first: a database with live
	// statements cannot close.
	std::vector<LuaLibSqlite3Statement*> statements(connection.fStatements.begin(), connection.fStatements.end());
	for (LuaLibSqlite3Statement* statement : statements) { statement->Finalize(); }
	// So are the backups from or into it.
	std::vector<LuaLibSqlite3Backup*> backups(connection.fBackups.begin(), connection.fBackups.end());
	for (LuaLibSqlite3Backup* backup : backups) { backup->Finish(); }

	int result = sqlite3_close(connection.fDb);
	if (result == SQLITE_OK)
	{
		Forget(connection.fDb);
		connection.fDb = nullptr;
		delete connection.fHooks;
		connection.fHooks = nullptr;
	}
	return result;
}

// ----------------------------------------------------------------------------

int
LuaLibSqlite3::busy_timeout(lua_State* L)
{
	sqlite3* db = CheckOpen(L, 1)->fDb;
	lua_pushinteger(L, sqlite3_busy_timeout(db, (int)luaL_optinteger(L, 2, 0)));
	return 1;
}

int
LuaLibSqlite3::changes(lua_State* L)
{
	lua_pushinteger(L, sqlite3_changes(CheckOpen(L, 1)->fDb));
	return 1;
}

int
LuaLibSqlite3::close(lua_State* L)
{
	lua_pushinteger(L, CloseConnection(*Check(L, 1)));
	return 1;
}

// Finalizes the database's statements (with temporaryOnly, only those of
// db:nrows, db:rows and db:urows); a statement running a Lua SQL function
// that asks this is left alone.
int
LuaLibSqlite3::close_vm(lua_State* L)
{
	LuaLibSqlite3Connection* connection = CheckOpen(L, 1);
	bool temporaryOnly = lua_toboolean(L, 2) != 0;
	std::vector<LuaLibSqlite3Statement*> statements(connection->fStatements.begin(), connection->fStatements.end());
	for (LuaLibSqlite3Statement* statement : statements)
	{
		if ((!temporaryOnly || statement->IsTemporary()) && !statement->IsStepping()) { statement->Finalize(); }
	}
	return 0;
}

int
LuaLibSqlite3::create_aggregate(lua_State* L)
{
	return LuaLibSqlite3Function::Create(L, *CheckOpen(L, 1), true);
}

int
LuaLibSqlite3::create_function(lua_State* L)
{
	return LuaLibSqlite3Function::Create(L, *CheckOpen(L, 1), false);
}

// The file of an attached database ("main", "temp" or an ATTACH name): ""
// for one in memory, nil for a name not attached.
int
LuaLibSqlite3::db_filename(lua_State* L)
{
	sqlite3* db = CheckOpen(L, 1)->fDb;
	const char* filename = sqlite3_db_filename(db, luaL_checkstring(L, 2));
	if (filename) { lua_pushstring(L, filename); }
	else { lua_pushnil(L); }
	return 1;
}

int
LuaLibSqlite3::errcode(lua_State* L)
{
	lua_pushinteger(L, sqlite3_errcode(CheckOpen(L, 1)->fDb));
	return 1;
}

int
LuaLibSqlite3::errmsg(lua_State* L)
{
	lua_pushstring(L, sqlite3_errmsg(CheckOpen(L, 1)->fDb));
	return 1;
}

int
LuaLibSqlite3::exec(lua_State* L)
{
	sqlite3* db = CheckOpen(L, 1)->fDb;
	const char* sql = luaL_checkstring(L, 2);
	bool hasCallback = !lua_isnoneornil(L, 3);
	if (hasCallback) { luaL_checktype(L, 3, LUA_TFUNCTION); }
	lua_settop(L, 4);

	// Each statement of the text in turn, as SQLite's own exec runs them; the
	// callback is called from here, never from inside SQLite.
	const char* next = sql;
	while (*next)
	{
		StatementGuard statement;
		const char* tail = nullptr;
		int result = sqlite3_prepare_v2(db, next, -1, statement.Out(), &tail);
		if (result != SQLITE_OK)
		{
			lua_pushinteger(L, result);
			return 1;
		}
		next = tail;
		if (!statement.Get()) { continue; }

		while ((result = sqlite3_step(statement.Get())) == SQLITE_ROW)
		{
			if (hasCallback && CallExecCallback(L, statement.Get()))
			{
				statement.Finalize();
				lua_pushinteger(L, SQLITE_ABORT);
				return 1;
			}
		}
		if (result != SQLITE_DONE)
		{
			lua_pushinteger(L, result);
			return 1;
		}
	}
	lua_pushinteger(L, SQLITE_OK);
	return 1;
}

// The connection as a light userdata, for sqlite3.open_ptr.
int
LuaLibSqlite3::get_ptr(lua_State* L)
{
	lua_pushlightuserdata(L, CheckOpen(L, 1)->fDb);
	return 1;
}

int
LuaLibSqlite3::interrupt(lua_State* L)
{
	sqlite3_interrupt(CheckOpen(L, 1)->fDb);
	return 0;
}

int
LuaLibSqlite3::isopen(lua_State* L)
{
	lua_pushboolean(L, Check(L, 1)->fDb != nullptr);
	return 1;
}

int
LuaLibSqlite3::last_insert_rowid(lua_State* L)
{
	lua_pushnumber(L, (lua_Number)sqlite3_last_insert_rowid(CheckOpen(L, 1)->fDb));
	return 1;
}

// Loads the SQLite extension in the library file name (entry: its entry
// point, else SQLite's guess); without a name, turns extension loading off.
// True, or false and SQLite's message.
int
LuaLibSqlite3::load_extension(lua_State* L)
{
	sqlite3* db = CheckOpen(L, 1)->fDb;
	const char* name = luaL_optstring(L, 2, nullptr);
	const char* entry = luaL_optstring(L, 3, nullptr);

	int result = SQLITE_OK;
	char* message = nullptr;
	if (!name) { result = sqlite3_enable_load_extension(db, 0); }
	else
	{
		// Only this call loads native code: SQL's load_extension() function
		// stays off, so no SQL text (nor a view or trigger in a database file)
		// can load a library.
		sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 1, nullptr);
		result = sqlite3_load_extension(db, name, entry, &message);
		sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
	}
	if (result == SQLITE_OK)
	{
		lua_pushboolean(L, 1);
		return 1;
	}
	lua_pushboolean(L, 0);
	lua_pushstring(L, message ? message : sqlite3_errmsg(db));
	sqlite3_free(message);
	return 2;
}

int
LuaLibSqlite3::prepare(lua_State* L)
{
	LuaLibSqlite3Connection* connection = CheckOpen(L, 1);
	size_t length = 0;
	const char* sql = luaL_checklstring(L, 2, &length);
	const char* tail = nullptr;
	int result = LuaLibSqlite3Statement::Push(L, 1, *connection, sql, length, &tail);
	// The statement, and the text after it.
	if (result == SQLITE_OK)
	{
		lua_pushlstring(L, tail, (size_t)(sql + length - tail));
		return 2;
	}

	lua_pushnil(L);
	lua_pushinteger(L, result);
	return 2;
}

int
LuaLibSqlite3::RowIterator(lua_State* L, int kind)
{
	LuaLibSqlite3Connection* connection = CheckOpen(L, 1);
	size_t length = 0;
	const char* sql = luaL_checklstring(L, 2, &length);
	if (LuaLibSqlite3Statement::Push(L, 1, *connection, sql, length) != SQLITE_OK)
	{
		return luaL_error(L, "%s", sqlite3_errmsg(connection->fDb));
	}
	LuaLibSqlite3Statement::Check(L, -1)->SetTemporary();
	LuaLibSqlite3Statement::PushRowIterator(L, kind, true);
	return 2;
}

int
LuaLibSqlite3::nrows(lua_State* L)
{
	return RowIterator(L, LuaLibSqlite3Statement::kNamedRow);
}

int
LuaLibSqlite3::rows(lua_State* L)
{
	return RowIterator(L, LuaLibSqlite3Statement::kArrayRow);
}

int
LuaLibSqlite3::urows(lua_State* L)
{
	return RowIterator(L, LuaLibSqlite3Statement::kUnpackedRow);
}

int
LuaLibSqlite3::total_changes(lua_State* L)
{
	lua_pushinteger(L, sqlite3_total_changes(CheckOpen(L, 1)->fDb));
	return 1;
}

int
LuaLibSqlite3::__gc(lua_State* L)
{
	LuaLibSqlite3Connection** box = static_cast<LuaLibSqlite3Connection**>(luaL_checkudata(L, 1, kMetatableName));
	LuaLibSqlite3Connection* connection = *box;
	*box = nullptr;
	if (!connection || --connection->fHandles > 0) { return 0; }

	CloseConnection(*connection);
	// A database that would not close (cannot happen with every statement
	// finalized) is closed when its last use ends.
	if (connection->fDb)
	{
		Forget(connection->fDb);
		sqlite3_close_v2(connection->fDb);
	}
	delete connection->fHooks;
	delete connection;
	return 0;
}

int
LuaLibSqlite3::__tostring(lua_State* L)
{
	LuaLibSqlite3Connection* connection = *static_cast<LuaLibSqlite3Connection**>(luaL_checkudata(L, 1, kMetatableName));
	if (connection && connection->fDb) { lua_pushfstring(L, "sqlite database (%p)", connection); }
	else { lua_pushfstring(L, "sqlite database (%p, closed)", connection); }
	return 1;
}

} // namespace Kav
