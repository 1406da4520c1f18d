/*
 * Puts a plugin's native view on the display stage through OrvanePushNativeObject and follows it
 * from placement to release. The callbacks share one PluginRecord, which the fixture owns, so a
 * test can act from Lua and then read what the plugin was told.
 */
#include "../display/DisplayTestSupport.h"

#include "Kav_LuaContext.h"
#include "Kav_LuaLibSystem.h"
#include "Kav_LuaProxy.h"

#include "../../../include/OrvaneNative.h"

#include "lua.h"
#include "lauxlib.h"
#include "lualib.h"

#include <string.h>

using namespace Kav;
using DisplayTest::ProxyFixture;

namespace
{

// The plugin side: answers "level", records frames and its release.
struct PluginRecord
{
		double level = 1.0;
		int frames = 0;
		float width = 0.0f;
		// Starts at -1 so that a frame never received differs from hidden (0) and visible (1).
		int isVisible = -1;
		int released = 0;
};

int
PluginIndex(void* userdata, lua_State* L, const char* key)
{
	// Returning 0 declines the key, which lets the display object answer its own properties such
	// as x and y.
	if (strcmp(key, "level")) { return 0; }
	lua_pushnumber(L, static_cast<PluginRecord*>(userdata)->level);
	return 1;
}

int
PluginNewIndex(void* userdata, lua_State* L, const char* key, int valueIndex)
{
	if (strcmp(key, "level")) { return 0; }
	static_cast<PluginRecord*>(userdata)->level = lua_tonumber(L, valueIndex);
	return 1;
}

void
PluginSetFrame(void* userdata, float x, float y, float width, float height, int isVisible)
{
	PluginRecord* record = static_cast<PluginRecord*>(userdata);
	++record->frames;
	record->width = width;
	record->isVisible = isVisible;
}

void
PluginRelease(void* userdata)
{
	++static_cast<PluginRecord*>(userdata)->released;
}

class PluginViewFixture : public ProxyFixture
{
	protected:
		void SetUp() override
		{
			ProxyFixture::SetUp();
			fCallbacks = { &fRecord, 1, PluginIndex, PluginNewIndex, PluginSetFrame, PluginRelease };
		}

		PluginRecord fRecord;
		OrvaneNativeObjectCallbacks fCallbacks;
};

} // namespace

TEST_F(PluginViewFixture, PluginKeysComeFirstAndTheViewIsPlacedAndReleased)
{
	ASSERT_EQ(1, OrvanePushNativeObject(L, &fCallbacks, 10.0f, 20.0f, 100.0f, 50.0f));
	lua_setglobal(L, "v");
	EXPECT_EQ(1, fRecord.frames) << "the initialisation places the view";
	EXPECT_FLOAT_EQ(100.0f, fRecord.width);
	EXPECT_EQ(1, fRecord.isVisible);

	// The object was pushed by its top left corner but reports its centre: 10 + 100 / 2 = 60 and
	// 20 + 50 / 2 = 45.
	ASSERT_EQ(0, luaL_dostring(L, "v.level = 7; assert(v.level == 7); assert(v.x == 60 and v.y == 45); v.x = 100"))
		<< lua_tostring(L, -1);
	EXPECT_EQ(7.0, fRecord.level) << "the plugin stored its own key";

	ASSERT_EQ(0, luaL_dostring(L, "v:removeSelf()"));
	EXPECT_EQ(0, fRecord.isVisible) << "a view taken off the stage hides";
	ASSERT_EQ(0, luaL_dostring(L, "v = nil"));
	// Clearing the global drops the test's last reference. The release is checked only after both
	// the Lua collection and the display's own Collect have run.
	lua_gc(L, LUA_GCCOLLECT, 0);
	GetDisplay().Collect(L);
	EXPECT_EQ(1, fRecord.released);
}

TEST_F(PluginViewFixture, NoSizeMakesNothingAndNoViewFailsInitialisation)
{
	// One zero dimension is enough to refuse the object, even with a height of 10.
	EXPECT_EQ(0, OrvanePushNativeObject(L, &fCallbacks, 0.0f, 0.0f, 0.0f, 10.0f));
	EXPECT_EQ(0, OrvanePushNativeObject(L, nullptr, 0.0f, 0.0f, 10.0f, 10.0f));
	fCallbacks.hasView = 0;
	EXPECT_EQ(1, OrvanePushNativeObject(L, &fCallbacks, 0.0f, 0.0f, 10.0f, 10.0f)) << "the object is still pushed";
	EXPECT_EQ(0, fRecord.frames);
}
