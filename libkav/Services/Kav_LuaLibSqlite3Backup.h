#ifndef Kav_LuaLibSqlite3Backup_H
#define Kav_LuaLibSqlite3Backup_H

struct lua_State;
struct sqlite3_backup;

namespace Kav
{

struct LuaLibSqlite3Connection;

// An online backup of the sqlite3 module (its "sqlite3.bu" userdata): copies
// one database of a connection into one of another, some pages per step.
// It keeps both databases' userdata alive; closing either database finishes
// it, as does collecting it unfinished.
class LuaLibSqlite3Backup
{
	public:
		static const char kMetatableName[];

	public:
		// Creates the metatable of backups.
		static void Initialize(lua_State* L);

		// sqlite3.backup_init(target_db, target_name, source_db, source_name):
		// the backup, or nothing when SQLite refuses (target_db:errmsg() tells
		// why).
		static int backup_init(lua_State* L);

	public:
		// Finishes the backup; its result code. Also when a database closes.
		int Finish();

	public:
		static int step(lua_State* L);
		static int remaining(lua_State* L);
		static int pagecount(lua_State* L);
		static int finish(lua_State* L);

	private:
		static LuaLibSqlite3Backup* CheckOpen(lua_State* L, int index);
		static int __gc(lua_State* L);
		static int __tostring(lua_State* L);

	private:
		sqlite3_backup* fBackup;
		LuaLibSqlite3Connection* fTarget;
		LuaLibSqlite3Connection* fSource;
		// Inside sqlite3_backup_step: a busy handler it calls must not finish it.
		bool fStepping;
};

} // namespace Kav

#endif
