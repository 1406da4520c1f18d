#ifndef Kav_LuaLibSqlite3_H
#define Kav_LuaLibSqlite3_H

struct lua_State;

namespace Kav
{

struct LuaLibSqlite3Connection;

// The Lua module "sqlite3" over the SQLite library: databases ("sqlite3.db"
// userdata, which hold a pointer to their connection: sqlite3.open_ptr lets
// more than one share it) with exec, prepared statements and row iterators,
// online backups (LuaLibSqlite3Backup), the result codes, open flags and action
// codes as constants. Values always reach SQLite as bound parameters
// (LuaLibSqlite3Statement holds the type mapping).
class LuaLibSqlite3
{
	public:
		static const char kMetatableName[];

	public:
		// The preload opener of "sqlite3".
		static int Open(lua_State* L);

	public:
		// Module functions.
		static int complete(lua_State* L);
		static int open(lua_State* L);
		static int open_memory(lua_State* L);
		static int open_ptr(lua_State* L);
		static int temp_directory(lua_State* L);
		static int version(lua_State* L);
		static int lversion(lua_State* L);

	public:
		// Database methods.
		static int busy_timeout(lua_State* L);
		static int changes(lua_State* L);
		static int close(lua_State* L);
		static int close_vm(lua_State* L);
		static int create_aggregate(lua_State* L);
		static int create_function(lua_State* L);
		static int db_filename(lua_State* L);
		static int errcode(lua_State* L);
		static int errmsg(lua_State* L);
		static int exec(lua_State* L);
		static int get_ptr(lua_State* L);
		static int interrupt(lua_State* L);
		static int isopen(lua_State* L);
		static int last_insert_rowid(lua_State* L);
		static int load_extension(lua_State* L);
		static int nrows(lua_State* L);
		static int prepare(lua_State* L);
		static int rows(lua_State* L);
		static int total_changes(lua_State* L);
		static int urows(lua_State* L);

	public:
		// The connection of the "sqlite3.db" userdata at index (raising a Lua
		// error for anything else), and the same when it must be open.
		static LuaLibSqlite3Connection* Check(lua_State* L, int index);
		static LuaLibSqlite3Connection* CheckOpen(lua_State* L, int index);

	private:
		static int OpenDatabase(lua_State* L, const char* filename, int flags);
		// Pushes a new "sqlite3.db" userdata, which holds a pointer to its
		// connection (null for now); the address of that pointer.
		static LuaLibSqlite3Connection** PushBox(lua_State* L);
		static int CloseConnection(LuaLibSqlite3Connection& connection);
		static int RowIterator(lua_State* L, int kind);
		static int __gc(lua_State* L);
		static int __tostring(lua_State* L);
};

} // namespace Kav

#endif
