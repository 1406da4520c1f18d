/*
 * Checks how an app's JSON property list is read and how a Lua state is readied for a game. The
 * first tests give text or a path to a LinuxAppInfo and question it through getters that answer
 * null when a key is missing or holds another type. The delegate tests build a bare lua_State, let
 * the delegate change it, and judge the result by running Lua in it.
 */
#include "Kav_LinuxAppInfo.h"
#include "Kav_LinuxRuntimeDelegate.h"

#include "lua.h"
#include "lauxlib.h"
#include "lualib.h"

#include <gtest/gtest.h>

#include <string>

using Kav::LinuxAppInfo;

TEST(LinuxAppInfo, ReadsPropertyListKeys)
{
	LinuxAppInfo info;
	std::string error;
	ASSERT_TRUE(info.Parse(R"({
		"CFBundleIdentifier": "com.example.game",
		"CFBundleDisplayName": "Caf\u00e9 \ud83d\ude00",
		"UIApplicationExitsOnSuspend": true,
		"CFBundleVersion": 12,
		"OrvaneViewSupportedInterfaceOrientations": ["UIInterfaceOrientationLandscapeLeft", 3, "UIInterfaceOrientationLandscapeRight"],
		"CFBundleURLTypes": [ { "CFBundleURLSchemes": ["mygame"] } ],
		"Nothing": null
	})",
		error))
		<< error;

	EXPECT_STREQ("com.example.game", info.GetString("CFBundleIdentifier"));
	EXPECT_STREQ("Caf\xc3\xa9 \xf0\x9f\x98\x80", info.GetString("CFBundleDisplayName"));
	EXPECT_TRUE(info.GetBool("UIApplicationExitsOnSuspend", false));
	// A number is not turned into text: the key is there with 12, yet reads as null like a missing
	// one.
	EXPECT_EQ(nullptr, info.GetString("CFBundleVersion"));
	EXPECT_EQ(nullptr, info.GetString("Missing"));
	// The 3 between the two names is skipped, and the strings keep their order.
	EXPECT_EQ((std::vector<std::string>{ "UIInterfaceOrientationLandscapeLeft", "UIInterfaceOrientationLandscapeRight" }),
		info.GetStringArray("OrvaneViewSupportedInterfaceOrientations"));
	const LinuxAppInfo::Value* types = info.Find("CFBundleURLTypes");
	ASSERT_NE(nullptr, types);
	ASSERT_EQ(1u, types->items.size());
	EXPECT_NE(nullptr, types->items[0].Find("CFBundleURLSchemes"));
}

TEST(LinuxAppInfo, RefusesWhatIsNotOneObject)
{
	const char* cases[] = {
		"",
		"[1, 2]",
		"\"text\"",
		"{\"a\": 1,}",
		"{\"a\" 1}",
		"{\"a\": \"unterminated}",
		"{\"a\": \"\\x\"}",
		"{\"a\": \"\\ud800\"}",
		"{\"a\": tru}",
		"{\"a\": 1} extra",
		"{\"a\": \"line\nbreak\"}",
	};
	for (const char* text : cases)
	{
		LinuxAppInfo info;
		std::string error;
		EXPECT_FALSE(info.Parse(text, error)) << text;
		EXPECT_FALSE(error.empty()) << text;
	}
}

TEST(LinuxAppInfo, DeepNestingIsRefusedNotACrash)
{
	// The brackets balance, so depth is the one thing to refuse. A parser recursing 100000 levels
	// would run out of stack.
	std::string text = "{\"a\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
	LinuxAppInfo info;
	std::string error;
	EXPECT_FALSE(info.Parse(text, error));
	EXPECT_NE(std::string::npos, error.find("nesting"));
}

TEST(LinuxAppInfo, MissingFileIsEmpty)
{
	LinuxAppInfo info;
	std::string error;
	// A file that does not exist counts as success with no keys.
	EXPECT_TRUE(info.Load("/nonexistent/Info.json", error));
	EXPECT_EQ(nullptr, info.GetString("CFBundleIdentifier"));
}

TEST(LinuxRuntimeDelegate, ApplicationIdAfterConfig)
{
	struct Case
	{
			const char* config;
			const char* expectedId;
	};
	// The given id fills in wherever the config has no string at application.metadata.appId: a 3
	// in place of the table, a missing appId, or the number 42, which is replaced and not
	// converted.
	const Case cases[] = {
		{ "", "com.example.game" },
		{ "application = 3", "com.example.game" },
		{ "application = { metadata = 'x' }", "com.example.game" },
		{ "application = { metadata = { appId = 42 } }", "com.example.game" },
		{ "application = { metadata = { appId = 'mine' } }", "mine" },
	};
	for (const Case& c : cases)
	{
		lua_State* L = luaL_newstate();
		ASSERT_EQ(0, luaL_dostring(L, c.config));
		// A marker below whatever the call pushes: the top must still be 1 afterwards, so the
		// stack is left balanced.
		lua_pushinteger(L, 7);
		Kav::LinuxRuntimeDelegate::SetApplicationId(L, "com.example.game");
		EXPECT_EQ(1, lua_gettop(L)) << c.config;

		ASSERT_EQ(0, luaL_dostring(L, "return application.metadata.appId")) << c.config;
		EXPECT_STREQ(c.expectedId, lua_tostring(L, -1)) << c.config;
		lua_close(L);
	}
}

TEST(LinuxRuntimeDelegate, PreloadsSocketAndFileSystem)
{
	lua_State* L = luaL_newstate();
	// The script needs require and assert, which come from the standard libraries.
	luaL_openlibs(L);
	Kav::LinuxRuntimeDelegate::RegisterPreloads(L);
	const char* script =
		"local lfs = require('lfs') assert(type(lfs.currentdir) == 'function')"
		" local socket = require('socket') assert(type(socket.gettime) == 'function')"
		" local url = require('socket.url') assert(url.escape(' ') == '%20')"
		" assert(require('mime').b64('hi') == 'aGk=')"
		" assert(type(require('ltn12').sink) == 'table')";
	EXPECT_EQ(0, luaL_dostring(L, script)) << lua_tostring(L, -1);
	lua_close(L);
}
