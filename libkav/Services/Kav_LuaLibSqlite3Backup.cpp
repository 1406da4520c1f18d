/*
 * Drives SQLite's online backup from Lua. backup_init checks both connections, creates a userdata
 * and, once SQLite accepts the pair, records it in the backup sets of both connections; step then
 * copies pages, and Finish ends the copy and takes the backup out of both sets. A null fBackup
 * marks a backup that is finished or was never started, and the script methods go through
 * CheckOpen to refuse it. The collector calls Finish directly, since a second call does nothing.
 */
#include "Kav_LuaLibSqlite3Backup.h"

#include "Kav_LuaLibSqlite3.h"
#include "Kav_LuaLibSqlite3Statement.h"

#include "lua.h"
#include "lauxlib.h"

#include <sqlite3.h>

namespace Kav
{

const char LuaLibSqlite3Backup::kMetatableName[] = "sqlite3.bu";

void
LuaLibSqlite3Backup::Initialize(lua_State* L)
{
	static const luaL_Reg kMethods[] = {
		{ "step", step },
		{ "remaining", remaining },
		{ "pagecount", pagecount },
		{ "finish", finish },
		{ nullptr, nullptr }
	};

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
LuaLibSqlite3Backup::backup_init(lua_State* L)
{
	LuaLibSqlite3Connection* target = LuaLibSqlite3::CheckOpen(L, 1);
	const char* targetName = luaL_checkstring(L, 2);
	LuaLibSqlite3Connection* source = LuaLibSqlite3::CheckOpen(L, 3);
	const char* sourceName = luaL_checkstring(L, 4);

	// The userdata exists before the backup: a Lua error (out of memory)
	// then cannot lose one.
	LuaLibSqlite3Backup* self = static_cast<LuaLibSqlite3Backup*>(lua_newuserdata(L, sizeof(LuaLibSqlite3Backup)));
	// Null fields go in before the metatable: from then on the collector may run __gc, whose
	// Finish reads fBackup.
	self->fBackup = nullptr;
	self->fTarget = nullptr;
	self->fSource = nullptr;
	self->fStepping = false;
	luaL_getmetatable(L, kMetatableName);
	lua_setmetatable(L, -2);
	// The backup keeps both databases' userdata alive.
	lua_createtable(L, 2, 0);
	lua_pushvalue(L, 1);
	lua_rawseti(L, -2, 1);
	lua_pushvalue(L, 3);
	lua_rawseti(L, -2, 2);
	lua_setfenv(L, -2);

	sqlite3_backup* backup = sqlite3_backup_init(target->fDb, targetName, source->fDb, sourceName);
	// On refusal the userdata stays behind with a null fBackup, so collecting it later finishes
	// nothing, and neither connection has it in its set.
	if (!backup) { return 0; }
	self->fBackup = backup;
	self->fTarget = target;
	self->fSource = source;
	target->fBackups.insert(self);
	source->fBackups.insert(self);
	return 1;
}

LuaLibSqlite3Backup*
LuaLibSqlite3Backup::CheckOpen(lua_State* L, int index)
{
	LuaLibSqlite3Backup* self = static_cast<LuaLibSqlite3Backup*>(luaL_checkudata(L, index, kMetatableName));
	if (!self->fBackup) { luaL_argerror(L, index, "attempt to use closed sqlite3 backup"); }
	return self;
}

int
LuaLibSqlite3Backup::Finish()
{
	if (!fBackup) { return SQLITE_OK; }

	int result = sqlite3_backup_finish(fBackup);
	// Cleared so that a later call, such as __gc after finish, returns SQLITE_OK at the top
	// without touching either connection. The two erasures must come before fTarget and fSource
	// are nulled.
	fBackup = nullptr;
	fTarget->fBackups.erase(this);
	fSource->fBackups.erase(this);
	fTarget = nullptr;
	fSource = nullptr;
	return result;
}

// Copies up to pages pages (all that remain when negative); SQLite's result
// code: OK while pages remain, DONE once all are copied.
int
LuaLibSqlite3Backup::step(lua_State* L)
{
	LuaLibSqlite3Backup* self = CheckOpen(L, 1);
	int pages = (int)luaL_checkinteger(L, 2);
	// Reached when a busy handler run by the step below calls step on the same backup again. The
	// argument checks stand before the flag is raised, because a Lua error from them would leave
	// it set.
	if (self->fStepping) { return luaL_error(L, "sqlite3: the backup is stepping"); }

	// SQLite works on both databases meanwhile (and may call their busy
	// handlers): neither may close under it.
	self->fStepping = true;
	self->fTarget->fCallDepth++;
	self->fSource->fCallDepth++;
	int result = sqlite3_backup_step(self->fBackup, pages);
	self->fTarget->fCallDepth--;
	self->fSource->fCallDepth--;
	self->fStepping = false;
	lua_pushinteger(L, result);
	return 1;
}

int
LuaLibSqlite3Backup::remaining(lua_State* L)
{
	lua_pushinteger(L, sqlite3_backup_remaining(CheckOpen(L, 1)->fBackup));
	return 1;
}

int
LuaLibSqlite3Backup::pagecount(lua_State* L)
{
	lua_pushinteger(L, sqlite3_backup_pagecount(CheckOpen(L, 1)->fBackup));
	return 1;
}

int
LuaLibSqlite3Backup::finish(lua_State* L)
{
	// A second finish raises the closed-backup error here instead of returning a code.
	LuaLibSqlite3Backup* self = CheckOpen(L, 1);
	if (self->fStepping) { return luaL_error(L, "sqlite3: the backup is stepping"); }
	lua_pushinteger(L, self->Finish());
	return 1;
}

int
LuaLibSqlite3Backup::__gc(lua_State* L)
{
	static_cast<LuaLibSqlite3Backup*>(luaL_checkudata(L, 1, kMetatableName))->Finish();
	return 0;
}

int
LuaLibSqlite3Backup::__tostring(lua_State* L)
{
	LuaLibSqlite3Backup* self = static_cast<LuaLibSqlite3Backup*>(luaL_checkudata(L, 1, kMetatableName));
	if (self->fBackup) { lua_pushfstring(L, "sqlite backup (%p)", self); }
	else { lua_pushfstring(L, "sqlite backup (%p, finished)", self); }
	return 1;
}

} // namespace Kav
