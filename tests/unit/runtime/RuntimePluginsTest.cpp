/*
 * Checks how the plugins table in build.settings becomes the runtime's plugin list, and what is
 * logged for files or entries that cannot be used. ReadPlugins makes and loads a runtime, then
 * captures the output of the read alone; DescribeList turns the resulting list into text, so a
 * whole list can be compared as one string. ReadPlugins must come first in a test, because
 * DescribeList works on the runtime it leaves behind.
 */
#include "RuntimeTestSupport.h"

#include <map>

using namespace RuntimeTest;

namespace
{

class RuntimePluginsTest : public RuntimeFixture
{
	protected:
		// Reads build.settings (none when settings is null) as the host does
		// and answers what was logged.
		std::string ReadPlugins(const char* settings)
		{
			// A file left over from an earlier case would otherwise be read when settings is null.
			unlink((fDirectory + "/build.settings").c_str());
			if (settings) { WriteFile("build.settings", settings); }
			WriteFile("main.lua", "");
			MakeRuntime();
			EXPECT_EQ(Kav::Runtime::kLoadSuccess, Load());
			// The capture starts after loading, so start-up output cannot mix with the plugin
			// messages.
			testing::internal::CaptureStdout();
			fRuntime->ReadPlugins("linux");
			return testing::internal::GetCapturedStdout();
		}

		// The list as "name publisherId supported json" lines in list order;
		// "nil" when there is no list.
		std::string DescribeList()
		{
			lua_State* L = fRuntime->GetL();
			int top = lua_gettop(L);
			EXPECT_EQ(1, fRuntime->PushPluginsTable());
			std::string result;
			if (lua_isnil(L, -1)) { result = "nil"; }
			// The table check comes first because a nil list has no length. An empty list skips
			// the loop too, but gives an empty string and not "nil".
			for (int i = 1; lua_istable(L, -1) && i <= (int)lua_objlen(L, -1); i++)
			{
				lua_rawgeti(L, -1, i);
				const char* fields[] = { "pluginName", "publisherId", "isSupportedOnThisPlatform", "json" };
				for (const char* field : fields)
				{
					lua_getfield(L, -1, field);
					// Booleans are handled first, as lua_tostring gives null for them.
					// lua_isstring also accepts numbers, so a publisherId of 7 reads "7"; other
					// types show their type name, such as "nil" for a missing field.
					result += lua_isboolean(L, -1) ? (lua_toboolean(L, -1) ? "true" : "false")
						: lua_isstring(L, -1)      ? lua_tostring(L, -1)
												   : luaL_typename(L, -1);
					// json is the last of the four fields, so it ends the line; the others are
					// followed by a space.
					result += 0 == strcmp(field, "json") ? "\n" : " ";
					lua_pop(L, 1);
				}
				lua_pop(L, 1);
			}
			lua_settop(L, top);
			return result;
		}
};

TEST_F(RuntimePluginsTest, BuildSettingsGivesThePluginsOfThisPlatform)
{
	struct Case
	{
			const char* what;
			const char* settings;
			const char* list;
			bool hasPlugins;
			const char* log;
	};
	// A missing or unusable table gives no list, while an empty one gives an empty list; neither
	// counts as having plugins. An error raised after settings was filled in still discards the
	// whole file. Without supportedPlatforms a plugin is taken, but once that table is given,
	// linux must be exactly true. An empty Lua table is written as [] in the json.
	const Case cases[] = {
		{ "no build.settings", nullptr, "nil", false, "" },
		{ "no settings table", "plugins = { ['plugin.a'] = {} }", "nil", false, "" },
		{ "no plugins table", "settings = { orientation = {} }", "nil", false, "" },
		{ "plugins not a table", "settings = { plugins = 'plugin.a' }", "nil", false, "" },
		{ "an empty plugins table", "settings = { plugins = {} }", "", false, "" },
		{ "a syntax error", "settings = { plugins = {", "nil", false, "WARNING: build.settings is ignored: " },
		{ "an error while it runs", "settings = { plugins = { ['plugin.a'] = {} } }\nerror('broken')", "nil", false,
			"WARNING: build.settings is ignored: " },
		{ "publisher ids", "settings = { plugins = { ['plugin.a'] = { publisherId = 'com.example' } } }",
			"plugin.a com.example true {\"publisherId\":\"com.example\"}\n", true, "" },
		{ "a number publisher id", "settings = { plugins = { ['plugin.a'] = { publisherId = 7 } } }",
			"plugin.a 7 true {\"publisherId\":7}\n", true, "" },
		{ "a table publisher id", "settings = { plugins = { ['plugin.a'] = { publisherId = {} } } }",
			"plugin.a nil true {\"publisherId\":[]}\n", true, "" },
		{ "this platform named", "settings = { plugins = { ['plugin.a'] = { supportedPlatforms = { linux = true } } } }",
			"plugin.a nil true {\"supportedPlatforms\":{\"linux\":true}}\n", true, "" },
		{ "only another platform named",
			"settings = { plugins = { ['plugin.a'] = { supportedPlatforms = { iphone = true } } } }", "", false, "" },
		{ "this platform named but not with true",
			"settings = { plugins = { ['plugin.a'] = { supportedPlatforms = { linux = 'yes' } } } }", "", false, "" },
		{ "a key that is no name", "settings = { plugins = { {}, ['plugin.a'] = {} } }", "plugin.a nil true []\n", true,
			"ERROR: Skipping invalid plugin entry in build.settings file" },
		{ "an entry that is no table", "settings = { plugins = { ['plugin.a'] = 'latest' } }", "", false,
			"ERROR: Plugin entry 'plugin.a' must be a table in build.settings file" },
	};

	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		std::string log = ReadPlugins(c.settings);
		EXPECT_EQ(c.list, DescribeList());
		EXPECT_EQ(c.hasPlugins, fRuntime->HasPlugins());
		// The expected text need only be part of the log, since a warning goes on with the reason.
		// An empty expectation is stricter: nothing at all may be logged.
		if (*c.log) { EXPECT_NE(std::string::npos, log.find(c.log)) << log; }
		else { EXPECT_EQ("", log); }
		fRuntime.reset();
	}
}

// Every good entry is taken, whatever the bad ones beside it, and the game's
// own Lua state is not touched by the file.
TEST_F(RuntimePluginsTest, EveryGoodEntryIsTakenOnce)
{
	std::string log = ReadPlugins("settings = { plugins = {\n"
								  "  ['plugin.a'] = { publisherId = 'com.a' },\n"
								  "  ['plugin.b'] = false,\n"
								  "  ['plugin.c'] = { publisherId = 'com.c', supportedPlatforms = { linux = true, iphone = true } },\n"
								  "  [2] = { publisherId = 'com.two' },\n"
								  "} }\n"
								  "leaked = true");
	// Lua does not fix the order in which string keys are walked, so the lines are looked up by
	// plugin name and not by position.
	std::map<std::string, std::string> taken;
	std::string list = DescribeList();
	// Cuts the list at each newline and uses the text before the first space, the plugin name, as
	// the key.
	for (size_t start = 0, end; (end = list.find('\n', start)) != std::string::npos; start = end + 1)
	{
		std::string line = list.substr(start, end - start);
		taken[line.substr(0, line.find(' '))] = line;
	}
	// Of the four entries, the one set to false and the one with the number 2 as its key are
	// dropped, which leaves two.
	EXPECT_EQ(2u, taken.size()) << list;
	EXPECT_EQ(0u, taken["plugin.a"].find("plugin.a com.a true {\"publisherId\":\"com.a\"}"));
	// Only the start of the line is compared, because the two platform names in its json can come
	// in either order.
	EXPECT_EQ(0u, taken["plugin.c"].find("plugin.c com.c true "));
	EXPECT_TRUE(fRuntime->HasPlugins());
	EXPECT_NE(std::string::npos, log.find("ERROR: Plugin entry 'plugin.b' must be a table in build.settings file"));
	EXPECT_NE(std::string::npos, log.find("ERROR: Skipping invalid plugin entry in build.settings file"));
	EXPECT_EQ("nil", Eval("leaked"));
	EXPECT_EQ("nil", Eval("settings"));
}

} // namespace
