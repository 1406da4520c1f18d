#include "Kav_LuaContext.h"
#include "Kav_LuaLibGraphics.h"
#include "TestPlatform.h"

#include "lua.h"
#include "lauxlib.h"
#include "lualib.h"

#include <gtest/gtest.h>

#include <string>

// A platform that has no fonts at all: the metrics call must say so and
// answer nothing instead of measuring a font that does not exist.
TEST(FontMetricsTest, NoFontLogsAndAnswersNothing)
{
	Kav::TestPlatform platform;
	Kav::LuaContext* context = Kav::LuaContext::New(platform.GetAllocator(), platform, nullptr);
	lua_State* L = context->L();
	luaL_openlibs(L);
	// No display: these paths end before the content scale is needed.
	lua_pushlightuserdata(L, nullptr);
	lua_pushcclosure(L, &Kav::LuaLibGraphics::Open, 1);
	ASSERT_EQ(0, lua_pcall(L, 0, 1, 0));
	lua_setglobal(L, "graphics");

	const char* const calls[] = { "return graphics.getFontMetrics('Anything', 12)", "return graphics.getFontMetrics(nil)" };
	for (const char* call : calls)
	{
		testing::internal::CaptureStdout();
		ASSERT_EQ(0, luaL_loadstring(L, call));
		ASSERT_EQ(0, lua_pcall(L, 0, LUA_MULTRET, 0)) << call;
		std::string output = testing::internal::GetCapturedStdout();
		EXPECT_EQ(0, lua_gettop(L)) << call;
		size_t warning = output.find("WARNING: Using default system font for metrics!");
		size_t error = output.find("ERROR: Unable to retrieve font for metrics!");
		EXPECT_NE(std::string::npos, warning) << output;
		EXPECT_NE(std::string::npos, error) << output;
		EXPECT_LT(warning, error) << output;
		lua_settop(L, 0);
	}
	Kav::LuaContext::Delete(context);
}
