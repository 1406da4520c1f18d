// The Lua chunks compiled into the runtime and their loaders.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Kav_LuaModules.h"
#include "Kav_ThirdPartyLua.h"
#include "LuaTestState.h"

namespace
{

// A state whose package.preload holds every compiled module and the C cores.
void
PreloadAll(lua_State* L)
{
	lua_getglobal(L, "package");
	lua_getfield(L, -1, "preload");
	// The table ends at the entry with a null fName. A loader must return 0 and leave its chunk on
	// top of package and preload, so preload is at -2 when the field is set, and setting it pops
	// the chunk again.
	for (const Kav_LuaModule* m = Kav_LuaModules; m->fName; ++m)
	{
		ASSERT_EQ(0, m->fLoader(L)) << m->fName;
		lua_setfield(L, -2, m->fName);
	}
	const luaL_Reg cores[] = { { "socket.core", luaopen_socket_core },
		{ "mime.core", luaopen_mime_core },
		{ "lpeg", luaopen_lpeg },
		{ "lfs", luaopen_lfs } };
	for (const luaL_Reg& core : cores)
	{
		lua_pushcfunction(L, core.func);
		lua_setfield(L, -2, core.name);
	}
	lua_pop(L, 2);
}

TEST(LuaModules, TablesListEveryLoaderOnce)
{
	// One set spans both tables, so a name fails if it is repeated within a table or shared
	// between the two.
	std::set<std::string> names;
	for (const Kav_LuaModule* table : { Kav_LuaModules, Kav_LuaKernels })
	{
		for (const Kav_LuaModule* m = table; m->fName; ++m)
		{
			ASSERT_NE(nullptr, m->fLoader) << m->fName;
			EXPECT_TRUE(names.insert(m->fName).second) << m->fName;
		}
	}
	for (const char* name : { "socket", "socket.http", "socket.url", "mime", "ltn12", "re", "dkjson" })
	{
		EXPECT_EQ(1u, names.count(name)) << name;
	}
}

TEST(LuaModules, EveryChunkLoadsStripped)
{
	LuaTestState L;
	for (const Kav_LuaModule* table : { Kav_LuaModules, Kav_LuaKernels })
	{
		for (const Kav_LuaModule* m = table; m->fName; ++m)
		{
			ASSERT_EQ(0, m->fLoader(L)) << m->fName;
			ASSERT_TRUE(lua_isfunction(L, -1));
			lua_Debug ar;
			// The ">" option takes the function from the stack top and pops it, which is why the
			// loop has no lua_pop and the final top can be 0.
			lua_getinfo(L, ">S", &ar);
			EXPECT_STREQ("=?", ar.source) << m->fName; // stripped: no source name
		}
	}
	EXPECT_EQ(0, lua_gettop(L));
}

TEST(LuaModules, LibrariesWorkThroughRequire)
{
	LuaTestState L;
	PreloadAll(L);
	// Run gives the Lua error text on failure, so the comparison prints the assert that failed.
	// The extra parentheses around ltn12.sink.table(out) keep only its first result; without them
	// the table it also returns would reach pump.all as the step function.
	EXPECT_EQ("", L.Run(R"(
        local url = require("socket.url")
        assert(url.parse("http://example.com:8080/a?b=1").port == "8080")
        local socket = require("socket")
        assert(type(socket.gettime()) == "number")
        assert(require("mime").b64("abc") == "YWJj")
        local ltn12, out = require("ltn12"), {}
        assert(ltn12.pump.all(ltn12.source.string("xyz"), (ltn12.sink.table(out))))
        assert(table.concat(out) == "xyz")
        assert(require("re").match("hello world", "{%a+}") == "hello")
        local json = require("dkjson")
        assert(json.encode({ 1, 2, "x" }) == '[1,2,"x"]')
        assert(json.decode('{"a":[true]}').a[1] == true)
    )"));
}

} // namespace
