#include "Sqlite3TestState.h"

#include <gtest/gtest.h>

#include <string>

// Closing the state collects databases, shared handles, statements and
// backups in whatever order its collector picks: each must let go of the
// others cleanly (the sanitizer build checks the memory).
TEST(Sqlite3LifetimeTest, ClosingTheStateWithEverythingStillOpen)
{
	const struct
	{
			const char* what;
			const char* chunk;
	} kCases[] = {
		{ "an unfinished backup", R"lua(
			db:exec("CREATE TABLE t (x); INSERT INTO t VALUES (randomblob(9000))")
			target = sqlite3.open_memory()
			backup = sqlite3.backup_init(target, "main", db, "main")
			assert(backup:step(1) == sqlite3.OK)
		)lua" },
		{ "a backup whose source closed", R"lua(
			target = sqlite3.open_memory()
			backup = sqlite3.backup_init(target, "main", db, "main")
			assert(db:close() == sqlite3.OK)
		)lua" },
		{ "shared handles with statements", R"lua(
			shared = sqlite3.open_ptr(db:get_ptr())
			a = shared:prepare("SELECT 1")
			b = db:prepare("SELECT 2")
			third = sqlite3.open_ptr(db:get_ptr())
			db = nil
			collectgarbage()
		)lua" },
		{ "a row iterator part run with Lua functions", R"lua(
			db:exec("CREATE TABLE t (x); INSERT INTO t VALUES (1); INSERT INTO t VALUES (2)")
			db:create_function("twice", 1, function(ctx, v) ctx:result(v * 2) end)
			db:create_collation("same", function(a, b) return 0 end)
			db:update_hook(function() end)
			iterator, statement = db:rows("SELECT twice(x) FROM t")
			assert(iterator(statement)[1] == 2)
		)lua" },
	};
	for (const auto& item : kCases)
	{
		Sqlite3State state;
		EXPECT_EQ(state.Run(item.chunk), "") << item.what;
	}
}

// A connection's pointer means nothing to another Lua state: the callbacks
// of the connection live in the state that opened it.
TEST(Sqlite3LifetimeTest, AnotherStateCannotOpenAConnectionsPointer)
{
	Sqlite3State owner;
	Sqlite3State other;
	ASSERT_EQ(owner.Run("pointer = db:get_ptr()"), "");
	lua_getglobal(owner.L, "pointer");
	void* pointer = lua_touserdata(owner.L, -1);
	lua_pop(owner.L, 1);
	ASSERT_NE(pointer, nullptr);

	lua_pushlightuserdata(other.L, pointer);
	lua_setglobal(other.L, "pointer");
	EXPECT_NE(other.Run("sqlite3.open_ptr(pointer)").find("not a valid SQLite3 pointer"), std::string::npos);
	EXPECT_EQ(owner.Run("assert(sqlite3.open_ptr(pointer):isopen())"), "");
}
