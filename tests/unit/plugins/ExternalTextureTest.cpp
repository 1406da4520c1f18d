/*
 * Runs a Lua game with a test plugin in the host and judges it by its printed output and a
 * screenshot. SetUp links the plugin into the game's folder before the run; the script then checks
 * names, sizes, keys and release from Lua and prints its totals. The C++ side looks for those
 * totals, samples pixels, and counts the log lines that tell which textures were finalized.
 */
#include "ScreenshotSupport.h"

#include <unistd.h>

#include <string>

namespace
{

// A game beside the test plugin, drawn by the real host.
class ExternalTextureTest : public GameScreenshotTest
{
	protected:
		void SetUp() override
		{
			GameScreenshotTest::SetUp();
			// The base class has to run first, since fGame is used for the link. A plugin that
			// cannot be linked fails the test here, before the script tries to require it.
			std::string plugins = fGame + "/orvane-plugins";
			Kav_MakeDirectory(plugins.c_str());
			ASSERT_EQ(0, symlink(ORVANE_TEST_PLUGIN_DIR "/orvane_testplugin.so", (plugins + "/orvane_testplugin.so").c_str()));
		}

		size_t Count(const std::string& text) const
		{
			size_t count = 0;
			// Counts each place where the text starts in the output. Moving on by one character
			// keeps the search going past a match and ends it at npos. The text must not be empty.
			for (size_t at = fOutput.find(text); at != std::string::npos; at = fOutput.find(text, at + 1))
			{
				++count;
			}
			return count;
		}
};

const char kGame[] = R"(
local plugin = require "orvane_testplugin"
local passed, failed = 0, 0
local function check(condition, what)
	if condition then passed = passed + 1 else failed = failed + 1; print("FAILED: " .. what) end
end

check(plugin.newGreenTexture(56) == nil, "a record of 56 bytes is refused")
local t = plugin.newGreenTexture()
check(t.filename == "orvane://exTex_0", "the first name: " .. tostring(t.filename))
check(t.baseDir == system.VirtualTexturesDirectory, "found by name")
check(t.type == "external" and t.width == 2 and t.height == 2, "type and size")
check(t.greeting == "hello" and t.unknown == nil, "other keys go to the plugin")
check(plugin.textureId(t) == 1 and plugin.textureId({}) == nil, "user data only of external textures")
t.width = 9
check(t.width == 2, "no key can be written")

local image = display.newImage(t.filename, t.baseDir)
check(image ~= nil, "display.newImage finds the texture")
if image then
	image.x, image.y = 160, 240
	image:scale(50, 50)
end

local released = plugin.newGreenTexture()
check(released.filename == "orvane://exTex_1", "the second name: " .. tostring(released.filename))
released:releaseSelf()
check(released.filename == nil, "a released texture is inert")

-- Repainted after its first upload: invalidate shows the new pixels.
local repainted = plugin.newGreenTexture()
local other = display.newImage(repainted.filename, repainted.baseDir)
other.x, other.y = 160, 400
other:scale(20, 20)
local frames = 0
Runtime:addEventListener("enterFrame", function()
	frames = frames + 1
	if frames == 2 then
		plugin.paint(repainted, 0, 0, 255)
		repainted:invalidate()
	end
end)
print(passed .. " passed, " .. failed .. " failed")
)";

TEST_F(ExternalTextureTest, PluginPixelsShowAndEachTextureIsFinalizedOnce)
{
	Write("main.lua", kGame);
	Screenshot shot;
	ASSERT_NO_FATAL_FAILURE(Run("320x480", shot, 4));
	// The leading space keeps the number of passed checks open while demanding exactly zero
	// failures. A script that stops on an error prints no totals and fails here too.
	EXPECT_NE(std::string::npos, fOutput.find(" passed, 0 failed")) << fOutput;

	// The 2 x 2 texture scaled by 50 covers 100 x 100 around (160, 240), so x runs from 110 to 210
	// and y from 190 to 290. (120, 200) lies near its corner and (10, 10) outside it.
	EXPECT_TRUE(IsColor(shot.At(160, 240), 0, 255, 0));
	EXPECT_TRUE(IsColor(shot.At(120, 200), 0, 255, 0));
	EXPECT_TRUE(IsColor(shot.At(10, 10), 0, 0, 0));
	EXPECT_TRUE(IsColor(shot.At(160, 400), 0, 0, 255)) << "repainted and invalidated";

	EXPECT_EQ(1u, Count("TextureResourceExternal - invalid binary version for callback structure; size value isn't valid"));
	// Id 0 was the refused record, deleted by the plugin itself.
	EXPECT_EQ(0u, Count("finalized texture 0")) << fOutput;
	// Texture 1 is the one the script shows first, 2 is the one released early and 3 the repainted
	// one. A count of one shows that an early release is not followed by another finalize at the
	// end of the game.
	EXPECT_EQ(1u, Count("finalized texture 1")) << fOutput;
	EXPECT_EQ(1u, Count("finalized texture 2")) << fOutput;
	EXPECT_EQ(1u, Count("finalized texture 3")) << fOutput;
	EXPECT_EQ(0u, Count("received null pointer")) << fOutput;
}

} // namespace
