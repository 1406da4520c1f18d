#ifndef Kav_LuaLibSqlite3Function_H
#define Kav_LuaLibSqlite3Function_H

struct lua_State;
struct sqlite3_context;
struct sqlite3_value;

namespace Kav
{

struct LuaLibSqlite3Connection;

// An SQL function written in Lua (db:create_function, db:create_aggregate).
// SQLite calls it from inside a statement's step, so the Lua functions run
// protected: a Lua error becomes the statement's SQL error and never unwinds
// through SQLite. Lua sees a "sqlite3.ctx" userdata, valid during the call,
// through which it sets the result.
class LuaLibSqlite3Function
{
	public:
		static const char kContextMetatableName[];

	public:
		// Creates the metatable of contexts.
		static void Initialize(lua_State* L);

		// Registers the function of arguments 2 on (name, argument count, the
		// function or the step and final functions, user data); pushes true,
		// or false after SQLite refused it.
		static int Create(lua_State* L, LuaLibSqlite3Connection& connection, bool isAggregate);

	public:
		static int result(lua_State* L);
		static int result_blob(lua_State* L);
		static int result_error(lua_State* L);
		static int result_int(lua_State* L);
		static int result_null(lua_State* L);
		static int result_number(lua_State* L);
		static int result_text(lua_State* L);
		static int user_data(lua_State* L);
		static int aggregate_count(lua_State* L);
		static int aggregate_data(lua_State* L);
		static int get_aggregate_data(lua_State* L);
		static int set_aggregate_data(lua_State* L);
		static int __tostring(lua_State* L);

	private:
		LuaLibSqlite3Function(lua_State* L, LuaLibSqlite3Connection& connection) :
			fL(L), fConnection(connection), fThreadRef(-1), fStepRef(-1), fFinalRef(-1), fUserDataRef(-1)
		{
		}

		static void Step(sqlite3_context* context, int count, sqlite3_value** values);
		static void Final(sqlite3_context* context);
		static void Destroy(void* function);
		// Calls the referenced function with a context and the values.
		void Call(int ref, sqlite3_context* context, int count, sqlite3_value** values);

	private:
		lua_State* fL;
		LuaLibSqlite3Connection& fConnection;
		int fThreadRef;
		int fStepRef;
		int fFinalRef;
		int fUserDataRef;
};

} // namespace Kav

#endif
