#ifndef Kav_LuaLibSqlite3Hooks_H
#define Kav_LuaLibSqlite3Hooks_H

struct lua_State;
struct sqlite3;

namespace Kav
{

struct LuaLibSqlite3Connection;

// The Lua callbacks a database calls while it works: commit, rollback and
// update hooks, the progress and busy handlers, the trace and the
// collations. SQLite calls them from inside its own functions, so they run
// protected, on a thread of their own: a Lua error is logged and the callback
// counts as having answered nothing.
class LuaLibSqlite3Hooks
{
	public:
		enum Kind
		{
			kCommit = 0,
			kRollback,
			kUpdate,
			kProgress,
			kBusy,
			kTrace,

			kNumKinds
		};

	public:
		LuaLibSqlite3Hooks(lua_State* L, LuaLibSqlite3Connection& connection);
		// Releases every callback; the database must be closed or its hooks
		// cleared by then.
		~LuaLibSqlite3Hooks();

		LuaLibSqlite3Hooks(const LuaLibSqlite3Hooks&) = delete;
		LuaLibSqlite3Hooks& operator=(const LuaLibSqlite3Hooks&) = delete;

	public:
		// The database methods: arguments from index 2 of L.
		static int commit_hook(lua_State* L);
		static int rollback_hook(lua_State* L);
		static int update_hook(lua_State* L);
		static int progress_handler(lua_State* L);
		static int busy_handler(lua_State* L);
		static int trace(lua_State* L);
		static int create_collation(lua_State* L);

	private:
		struct Callback
		{
				int fFunctionRef;
				int fUserDataRef;
		};
		struct Collation;

		// Sets SQLite's callback of a kind on the database: to the hooks, or to
		// none when hooks is null.
		typedef void (*Installer)(lua_State* L, sqlite3* db, LuaLibSqlite3Hooks* hooks);

		static LuaLibSqlite3Hooks& For(lua_State* L, LuaLibSqlite3Connection& connection);
		// The callback of the kind from the function at index (nil: none).
		static int Install(lua_State* L, int kind, int index, Installer install);
		// Replaces the callback of the kind with the function at index (nil:
		// none) and the user data after it; false when there is none now.
		bool Set(lua_State* L, int kind, int index);
		// Calls the callback with its user data and nargs values pushed on the
		// hooks' thread; true when it answered true (or a non-zero number).
		bool Call(int kind, int nargs);
		lua_State* Prepare(int kind);

		static int OnCommit(void* hooks);
		static void OnRollback(void* hooks);
		static void OnUpdate(void* hooks, int operation, const char* database, const char* table, long long rowid);
		static int OnProgress(void* hooks);
		static int OnBusy(void* hooks, int tries);
		static int OnTrace(unsigned int type, void* hooks, void* statement, void* detail);
		static int OnCompare(void* collation, int lengthA, const void* a, int lengthB, const void* b);
		static void OnDestroyCollation(void* collation);

	private:
		lua_State* fL;
		int fThreadRef;
		LuaLibSqlite3Connection& fConnection;
		Callback fCallbacks[kNumKinds];
};

} // namespace Kav

#endif
