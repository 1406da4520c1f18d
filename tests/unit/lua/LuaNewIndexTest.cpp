// Assignments to a table whose metatable has __newindex: an absent key goes
// to the tag method without being inserted, so such a table (every display
// object's proxy) does not grow with the keys written to it.

#include <gtest/gtest.h>

#include "LuaTestState.h"

TEST(LuaNewIndex, AbsentKeysReachTheTagMethodWithoutGrowingTheTable)
{
	LuaTestState L;
	// Tables shaped as proxies: two fields, writes taken by the tag method.
	ASSERT_EQ("", L.Run("seen = 0\n"
						"local meta = { __newindex = function(t, k, v) seen = seen + 1 end }\n"
						"proxies = {}\n"
						"for i = 1, 1000 do proxies[i] = setmetatable({ _proxy = i, _class = i }, meta) end\n"
						"collectgarbage('collect')\n"
						"local before = collectgarbage('count')\n"
						"for i = 1, 1000 do proxies[i].x = i proxies[i].y = i end\n"
						"collectgarbage('collect')\n"
						"grown = (collectgarbage('count') - before) * 1024\n"));
	EXPECT_EQ("2000", L.Eval("seen"));
	EXPECT_EQ("nil nil", L.Eval("tostring(rawget(proxies[1], 'x')) .. ' ' .. tostring(rawget(proxies[1], 'y'))"));
	// Inserting the keys first would double every node vector: 80 bytes a table.
	EXPECT_EQ("true", L.Eval("tostring(grown < 8000)"));
}

TEST(LuaNewIndex, PresentKeysAndTablesWithoutTheTagMethodSetRaw)
{
	LuaTestState L;
	ASSERT_EQ("", L.Run("calls = 0\n"
						"t = setmetatable({ a = 1 }, { __newindex = function(t, k, v) calls = calls + 1 rawset(t, k, v) end })\n"
						"t.a = 2\n"
						"t.b = 3\n"
						"t.b = 4\n"
						"plain = setmetatable({}, {})\n"
						"plain.c = 5\n"));
	EXPECT_EQ("2 4 1", L.Eval("t.a .. ' ' .. t.b .. ' ' .. calls"));
	EXPECT_EQ("5", L.Eval("rawget(plain, 'c')"));
}

TEST(LuaNewIndex, NilAndNaNKeysStillRaiseTheirErrors)
{
	LuaTestState L;
	ASSERT_EQ("", L.Run("calls = 0 t = setmetatable({}, { __newindex = function() calls = calls + 1 end })"));
	EXPECT_NE(std::string::npos, L.Run("t[nil] = 1").find("table index is nil"));
	EXPECT_NE(std::string::npos, L.Run("t[0/0] = 1").find("table index is NaN"));
	EXPECT_EQ("0", L.Eval("calls"));
}
