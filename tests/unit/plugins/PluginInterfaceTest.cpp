#include "Kav_LuaContext.h"
#include "Kav_LuaPreloads.h"
#include "Kav_MPlatform.h"
#include "OrvaneNative.h"
#include "TestPlatform.h"

#include <gtest/gtest.h>

#include <string.h>

#include <string>

using Kav::LuaContext;

namespace
{

// A context with the base libraries, the library preloads and stand-ins for
// `system` and `Runtime`; plugins are found in the test plugin folder.
class PluginFixture : public testing::Test
{
	protected:
		// The fatal assertion leaves SetUp on a null context, before anything dereferences it. L
		// belongs to the context, so TearDown deletes the context and does not close L itself.
		void SetUp() override
		{
			fPlatform.fDirectories[Kav::MPlatform::PluginsDirectory] = ORVANE_TEST_PLUGIN_DIR;
			fContext = LuaContext::New(fPlatform.GetAllocator(), fPlatform, nullptr);
			ASSERT_NE(nullptr, fContext);
			fContext->Initialize(fPlatform, nullptr);
			L = fContext->L();
			LuaContext::RegisterModuleLoaders(L, Kav::LuaPreloads::GetList(), 0);
			EXPECT_EQ(0, OrvaneLibraryInitialize(L));
			Run("system = { getInfo = function() return 'device' end }\n"
				"received = {}\n"
				"Runtime = { dispatchEvent = function(self, e) received[#received + 1] = e end }");
		}

		void TearDown() override
		{
			LuaContext::Delete(fContext);
		}

		// A failed assertion returns from Run only, so the calling test goes on after a broken
		// chunk, with the error message still on the stack.
		void Run(const char* code)
		{
			ASSERT_EQ(0, luaL_dostring(L, code)) << lua_tostring(L, -1);
		}

		// The stack ends as it began, since the one value popped is either the tostring result or
		// the error message. The text is copied before the pop, because Lua may free a string that
		// is no longer on the stack.
		std::string Eval(const char* expression)
		{
			std::string code = std::string("return tostring(") + expression + ")";
			EXPECT_EQ(0, luaL_dostring(L, code.c_str())) << lua_tostring(L, -1);
			std::string result = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
			lua_pop(L, 1);
			return result;
		}

		Kav::TestPlatform fPlatform;
		LuaContext* fContext = nullptr;
		lua_State* L = nullptr;
};

// Writes from offset 0 into a buffer that starts empty, so a value with no JSON form comes back as
// an empty string and a count of 0. The count must equal the text length without its terminator.
std::string
ToJSON(lua_State* L, const char* valueCode, const char* key, int* written = nullptr)
{
	std::string code = std::string("return ") + valueCode;
	EXPECT_EQ(0, luaL_dostring(L, code.c_str()));
	char buffer[10240] = "";
	int n = OrvaneLuaPropertyToJSON(L, -1, key, buffer, sizeof(buffer), 0);
	lua_pop(L, 1);
	EXPECT_EQ(strlen(buffer), (size_t)n);
	if (written) { *written = n; }
	return buffer;
}

int
MakeLibrary(lua_State* L)
{
	return OrvaneLibraryNew(L, "made", "com.example", 1, 1, nullptr, nullptr);
}

// Returns a table that is not a library, a factory result that OrvaneLibraryNewWithFactory has to
// turn down.
int
MakeTable(lua_State* L)
{
	lua_newtable(L);
	return 1;
}

int
Answer(lua_State* L)
{
	// A missing argument reads as 0, so answer() gives 42 and answer(1) gives 43.
	lua_pushinteger(L, 42 + (int)lua_tointeger(L, 1));
	return 1;
}

} // namespace

TEST_F(PluginFixture, RequiredPluginMakesALibraryDispatchesAndLogs)
{
	testing::internal::CaptureStdout();
	Run("plugin = require('orvane_testplugin')");
	std::string log = testing::internal::GetCapturedStdout();
	EXPECT_NE(std::string::npos, log.find("orvane_testplugin: opened (build 2022.3674)")) << log;

	EXPECT_EQ("orvane_testplugin", Eval("plugin.name"));
	EXPECT_EQ("com.example.test", Eval("plugin.publisherId"));
	EXPECT_EQ("3 7", Eval("plugin.version .. ' ' .. plugin.revision"));
	EXPECT_EQ("true", Eval("plugin:instanceOf(require('OrvaneLibrary'))"));
	// The plugin compares its first upvalue with the address it passed as context, so true means
	// the pointer arrived unchanged.
	EXPECT_EQ("true", Eval("plugin.hasContext()"));

	Run("plugin.fire('ended')");
	EXPECT_EQ("1", Eval("#received"));
	// The plugin stores the text returned by OrvaneEventTypeKey under keyName, hence the last word
	// "type".
	EXPECT_EQ("pluginEvent ended type", Eval("received[1].name .. ' ' .. received[1].phase .. ' ' .. received[1].keyName"));
}

TEST_F(PluginFixture, LibraryNewLogsMissingIdentityAndStillReturnsTheTable)
{
	int top = lua_gettop(L);
	testing::internal::CaptureStdout();
	EXPECT_EQ(1, OrvaneLibraryNew(L, "lib", nullptr, 1, 1, nullptr, nullptr));
	std::string log = testing::internal::GetCapturedStdout();
	EXPECT_NE(std::string::npos, log.find("ERROR: OrvaneLibraryNew must have a 'publisherId' parameter."));
	ASSERT_EQ(top + 1, lua_gettop(L));
	ASSERT_TRUE(lua_istable(L, -1));
	lua_getfield(L, -1, "name");
	EXPECT_STREQ("lib", lua_tostring(L, -1));
	// Takes off both the name string and the library table.
	lua_pop(L, 2);
}

TEST_F(PluginFixture, LibraryFromFactoryAndExtension)
{
	int top = lua_gettop(L);
	static const luaL_Reg kFunctions[] = { { "answer", &Answer }, { nullptr, nullptr } };
	// Both refusals must leave the stack level, so the table pushed by MakeTable has to be removed
	// again.
	EXPECT_EQ(0, OrvaneLibraryNewWithFactory(L, nullptr, kFunctions, nullptr));
	EXPECT_EQ(0, OrvaneLibraryNewWithFactory(L, &MakeTable, kFunctions, nullptr));
	EXPECT_EQ(top, lua_gettop(L));

	// MakeLibrary passes no functions of its own, so answer can only come from the kFunctions list
	// given here.
	ASSERT_EQ(1, OrvaneLibraryNewWithFactory(L, &MakeLibrary, kFunctions, nullptr));
	ASSERT_EQ(top + 1, lua_gettop(L));
	lua_setglobal(L, "made");
	EXPECT_EQ("table", Eval("type(made)"));
	EXPECT_EQ("made", Eval("made.name"));
	EXPECT_EQ("43", Eval("made.answer(1)"));

	lua_getglobal(L, "made");
	// The chunk leaves its function on top, which puts the library at -2. Setting the extension
	// consumes the function, so only the library remains to be popped.
	luaL_dostring(L, "return function(t, key) return key .. '!' end");
	OrvaneLibrarySetExtension(L, -2);
	EXPECT_EQ(top + 1, lua_gettop(L));
	lua_pop(L, 1);
	EXPECT_EQ("other!", Eval("made.other"));
}

TEST_F(PluginFixture, ProvidersNeedADefinition)
{
	int top = lua_gettop(L);
	testing::internal::CaptureStdout();
	EXPECT_EQ(0, OrvaneLibraryProviderNew(L, "ads", "mine", "com.example"));
	std::string log = testing::internal::GetCapturedStdout();
	EXPECT_NE(std::string::npos, log.find("ERROR: Could not create a new provider {name=mine, publisherId=com.example} for library (ads). The base provider module does not exist."));
	EXPECT_EQ(top, lua_gettop(L));

	// Defining "ads" creates the base provider that the failed call above lacked. Its class name
	// is the library name behind an "OrvaneProvider." prefix.
	OrvaneLibraryProviderDefine(L, "ads");
	ASSERT_EQ(1, OrvaneLibraryProviderNew(L, "ads", "mine", "com.example"));
	ASSERT_EQ(top + 1, lua_gettop(L));
	lua_setglobal(L, "provider");
	EXPECT_EQ("OrvaneProvider.ads", Eval("provider.class.name"));
}

TEST_F(PluginFixture, LibraryPropertiesFunctionsAndMethods)
{
	// A preload entry lets require find "lib" without a file on disk.
	Run("package.preload.lib = function() return { x = 5, add = function(a, b) return a + b end,"
		" get = function(self, k) return self[k] end } end");
	int top = lua_gettop(L);
	OrvaneLibraryPushProperty(L, "lib", "x");
	EXPECT_EQ(5, lua_tointeger(L, -1));
	// A missing or null library still pushes one value, nil, so callers can rely on the stack
	// growing by one each time.
	OrvaneLibraryPushProperty(L, "missing", "x");
	EXPECT_TRUE(lua_isnil(L, -1));
	OrvaneLibraryPushProperty(L, nullptr, "x");
	EXPECT_TRUE(lua_isnil(L, -1));
	lua_settop(L, top);

	ASSERT_EQ(1, OrvaneLibraryCallFunction(L, "lib", "add", "dd>d", 2, 3));
	EXPECT_EQ(5, lua_tointeger(L, -1));
	// The signature lists arguments before the > and results after it. The method form also passes
	// the library as self, so get returns self["x"], which is 5.
	ASSERT_EQ(1, OrvaneLibraryCallMethod(L, "lib", "get", "s>d", "x"));
	EXPECT_EQ(5, lua_tointeger(L, -1));
	lua_settop(L, top);
	// Unlike a property lookup, a call into a missing library pushes nothing and returns 0.
	EXPECT_EQ(0, OrvaneLibraryCallFunction(L, "missing", "add", "dd>d", 2, 3));
	EXPECT_EQ(top, lua_gettop(L));
}

TEST_F(PluginFixture, PropertyValuesAsJSON)
{
	struct Case
	{
			const char* value;
			const char* expected;
	};
	// Numeric strings come out as bare numbers, while booleans and nil become quoted text.
	// Functions and nested tables are dropped from a table, and a table with nothing left gives no
	// text at all, not even its key.
	const Case kCases[] = {
		{ "0.5", "\"a\": 0.5" },
		{ "'12'", "\"a\": 12" },
		{ "true", "\"a\": \"true\"" },
		{ "false", "\"a\": \"false\"" },
		{ "nil", "\"a\": \"nil\"" },
		{ "'say \"hi\" \\\\ bye'", "\"a\": \"say \\\"hi\\\" \\\\ bye\"" },
		{ "{ 1, 2 }", "\"a\": { \"1\": 1, \"2\": 2 }" },
		{ "{ print, 3 }", "\"a\": { \"2\": 3 }" },
		{ "{ { 1 }, 'x' }", "\"a\": { \"2\": \"x\" }" },
		{ "{}", "" },
		{ "{ print }", "" },
		{ "print", "" },
		{ "coroutine.create(function() end)", "" },
	};
	for (const Case& c : kCases)
	{
		EXPECT_EQ(c.expected, ToJSON(L, c.value, "a")) << c.value;
	}
}

TEST_F(PluginFixture, JSONNeverWritesPastTheBuffer)
{
	char buffer[12];
	memset(buffer, 'x', sizeof(buffer));
	lua_pushstring(L, "a long string value");
	// The call is told of 8 of the 12 bytes, and the rest act as a guard. The 7 characters of the
	// quoted key, colon and space fit with the terminator, so the value is cut off entirely and
	// buffer[8] keeps its 'x'.
	int n = OrvaneLuaPropertyToJSON(L, -1, "key", buffer, 8, 0);
	lua_pop(L, 1);
	EXPECT_EQ(7, n);
	EXPECT_STREQ("\"key\": ", buffer);
	EXPECT_EQ('x', buffer[8]);

	lua_pushnumber(L, 1);
	// An offset equal to the size leaves no room, so nothing is written.
	EXPECT_EQ(0, OrvaneLuaPropertyToJSON(L, -1, "key", buffer, 8, 8));
	lua_pop(L, 1);
}

TEST(PluginConstants, EventKeysAndFormats)
{
	struct Case
	{
			const char* (*get)(void);
			const char* expected;
	};
	const Case kCases[] = {
		{ OrvaneEventNameKey, "name" },
		{ OrvaneEventProviderKey, "provider" },
		{ OrvaneEventPhaseKey, "phase" },
		{ OrvaneEventTypeKey, "type" },
		{ OrvaneEventResponseKey, "response" },
		{ OrvaneEventIsErrorKey, "isError" },
		{ OrvaneEventErrorCodeKey, "errorCode" },
		{ OrvaneEventDataKey, "data" },
		{ OrvaneEventAdsRequestName, "adsRequest" },
		{ OrvaneEventGameNetworkName, "gameNetwork" },
		{ OrvaneEventPopupName, "popup" },
		{ OrvaneLibraryClassName, "OrvaneLibrary" },
	};
	for (const Case& c : kCases)
	{
		EXPECT_STREQ(c.expected, c.get());
		// Compares the pointers, not the text: repeated calls must return the same string address.
		EXPECT_EQ(c.get(), c.get());
	}
	EXPECT_EQ(4, OrvaneExternalFormatBPP(0));
	EXPECT_EQ(1, OrvaneExternalFormatBPP(1));
	EXPECT_EQ(3, OrvaneExternalFormatBPP(2));
	EXPECT_EQ(4, OrvaneExternalFormatBPP(3));
}
