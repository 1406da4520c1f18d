// The third-party C modules linked into the runtime, opened on a fresh state.
#include <gtest/gtest.h>

#include <stdexcept>

#include "Kav_ThirdPartyLua.h"
#include "LuaTestState.h"

namespace
{

// Runs the opener under lua_pcall, so an error it raises fails the test instead of reaching Lua's
// panic function. The opener has to return a table, which lua_setglobal pops, leaving the stack as
// it was.
void
Open(lua_State* L, lua_CFunction opener, const char* global)
{
	lua_pushcfunction(L, opener);
	ASSERT_EQ(0, lua_pcall(L, 0, 1, 0)) << lua_tostring(L, -1);
	ASSERT_TRUE(lua_istable(L, -1)) << global;
	lua_setglobal(L, global);
}

TEST(LuaThirdParty, EachOpensOnAFreshState)
{
	LuaTestState L;
	Open(L, luaopen_socket_core, "socket");
	Open(L, luaopen_mime_core, "mime");
	Open(L, luaopen_lfs, "lfs");
	Open(L, luaopen_lpeg, "lpeg");
	EXPECT_EQ("", L.Run(R"(
        assert(type(socket.gettime()) == "number")
        assert(socket.dns.gethostname())
        assert(mime.b64("abc") == "YWJj")
        assert(type(lfs.currentdir()) == "string")
        assert(lfs.attributes(".", "mode") == "directory")
        assert(lpeg.match(lpeg.C(lpeg.R("az")^1), "abc1") == "abc")
    )"));
}

TEST(LuaThirdParty, ErrorsUnwindThroughTheirFrames)
{
	LuaTestState L;
	Open(L, luaopen_lpeg, "lpeg");
	Open(L, luaopen_lfs, "lfs");
	// The exception starts in a C++ callback and has to cross the frames of lpeg.match before
	// pcall turns it into a string made of the type name and what().
	lua_register(L, "throwRuntime", [](lua_State*) -> int
		{ throw std::runtime_error("from C++"); });
	// Cmt calls its function during the match, so both errors leave from inside lpeg. Level 0 adds
	// no position, which lets the text be compared exactly. The last match must still give 2, the
	// position after "a".
	EXPECT_EQ("", L.Run(R"(
        local p = lpeg.Cmt(lpeg.P(1), function() error("inside a match", 0) end)
        local ok, e = pcall(lpeg.match, p, "x")
        assert(not ok and e == "inside a match", e)
        p = lpeg.Cmt(lpeg.P(1), function() throwRuntime() end)
        ok, e = pcall(lpeg.match, p, "x")
        assert(not ok and e == "std::runtime_error: from C++", e)
        ok, e = pcall(lfs.dir, "/nonexistent/orvane")
        assert(not ok and e:find("cannot open"), e)
        assert(lpeg.match(lpeg.P("a"), "a") == 2)
    )"));
}

} // namespace
