#ifndef Kav_LuaLibSqlite3Statement_H
#define Kav_LuaLibSqlite3Statement_H

#include <stddef.h>

#include <set>

struct lua_State;
struct sqlite3;
struct sqlite3_stmt;

namespace Kav
{

class LuaLibSqlite3Backup;
class LuaLibSqlite3Hooks;
class LuaLibSqlite3Statement;

// An open database as Lua holds it. Closing it finalizes the statements and
// finishes the backups it still has, so none outlives its database.
struct LuaLibSqlite3Connection
{
		sqlite3* fDb;
		std::set<LuaLibSqlite3Statement*> fStatements;
		std::set<LuaLibSqlite3Backup*> fBackups;
		// Lua SQL functions and callbacks running, or a backup stepping: SQLite
		// is inside a call on the database, so it must not close under it.
		int fCallDepth;
		// The Lua callbacks, made on first use; deleted once the database closed.
		LuaLibSqlite3Hooks* fHooks;
		// The "sqlite3.db" userdata sharing the connection (sqlite3.open_ptr
		// makes more than one); the last one collected frees it.
		int fHandles;
		// The registry of the Lua state that opened it: the Lua callbacks live
		// there, so the connection is shared only within that state.
		const void* fState;
};

// A prepared statement of the sqlite3 module (its "sqlite3.vm" userdata), and
// the mapping between Lua values and SQLite's: nil is NULL, a boolean the
// integer 1 or 0, a number with an exact integer value an INTEGER, any other
// number a REAL, a string TEXT of its exact bytes (bind_blob makes a BLOB);
// back in Lua INTEGER and REAL are numbers, TEXT and BLOB strings, NULL nil.
class LuaLibSqlite3Statement
{
	public:
		static const char kMetatableName[];

		// How a row iterator hands out each row.
		enum RowKind
		{
			kNamedRow = 0,
			kArrayRow,
			kUnpackedRow
		};

	public:
		// Creates the metatable of statements.
		static void Initialize(lua_State* L);

		// Prepares the first statement of sql on the connection whose userdata is
		// at connectionIndex and pushes it; the SQLite result code otherwise,
		// with nothing pushed. tail, when given, is set to the text after the
		// statement.
		static int Push(lua_State* L, int connectionIndex, LuaLibSqlite3Connection& connection,
			const char* sql, size_t length, const char** tail = nullptr);
		static LuaLibSqlite3Statement* Check(lua_State* L, int index);

		// Pushes an iterator and the statement on the top (which it replaces)
		// for a generic for over its rows. The iterator raises the Lua error of
		// a failed step; when the rows are done it finalizes the statement, or
		// resets it for another run.
		static void PushRowIterator(lua_State* L, int kind, bool finalizeWhenDone);

		// The type mapping. BindValue raises a Lua error for a value SQLite
		// cannot hold (table, function, userdata, thread); otherwise it answers
		// SQLite's result code.
		static int BindValue(lua_State* L, sqlite3_stmt* statement, int parameter, int index);
		static void PushColumn(lua_State* L, sqlite3_stmt* statement, int column);

	public:
		// Finalizes the statement; its result code. Also when its database closes.
		int Finalize();
		bool IsOpen() const { return fStatement != nullptr; }
		sqlite3_stmt* GetStatement() const { return fStatement; }
		// Made by db:nrows, db:rows or db:urows (db:close_vm(true) finalizes
		// only these).
		bool IsTemporary() const { return fTemporary; }
		void SetTemporary() { fTemporary = true; }
		// Inside sqlite3_step: a Lua SQL function it calls must not finalize,
		// reset or step it.
		bool IsStepping() const { return fStepping; }

	public:
		static int bind(lua_State* L);
		static int bind_blob(lua_State* L);
		static int bind_names(lua_State* L);
		static int bind_parameter_count(lua_State* L);
		static int bind_parameter_name(lua_State* L);
		static int bind_values(lua_State* L);
		static int columns(lua_State* L);
		static int finalize(lua_State* L);
		static int get_name(lua_State* L);
		static int get_named_types(lua_State* L);
		static int get_named_values(lua_State* L);
		static int get_names(lua_State* L);
		static int get_type(lua_State* L);
		static int get_types(lua_State* L);
		static int get_unames(lua_State* L);
		static int get_utypes(lua_State* L);
		static int get_uvalues(lua_State* L);
		static int get_value(lua_State* L);
		static int get_values(lua_State* L);
		static int isopen(lua_State* L);
		static int last_insert_rowid(lua_State* L);
		static int nrows(lua_State* L);
		static int reset(lua_State* L);
		static int rows(lua_State* L);
		static int step(lua_State* L);
		static int urows(lua_State* L);

	private:
		static int __gc(lua_State* L);
		static int __tostring(lua_State* L);
		static int NextRow(lua_State* L);
		static LuaLibSqlite3Statement* CheckOpen(lua_State* L, int index);
		static LuaLibSqlite3Statement* CheckIdle(lua_State* L, int index);
		int Step();

	private:
		sqlite3_stmt* fStatement;
		LuaLibSqlite3Connection* fConnection;
		bool fTemporary;
		bool fStepping;
};

} // namespace Kav

#endif
