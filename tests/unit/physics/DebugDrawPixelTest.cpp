#include "ScreenshotSupport.h"

// The physics draw modes through the real host.
using DebugDrawPixelTest = GameScreenshotTest;

namespace
{

// A red static box at the centre, and a blue static box in a group moved by
// 100 pixels: its body sits at x = 0 in the engine, its object at x = 100.
const char kScene[] =
	"local physics = require 'physics'\n"
	"physics.start()\n"
	"local box = display.newRect(160, 240, 100, 100)\n"
	"box:setFillColor(1, 0, 0)\n"
	"physics.addBody(box, 'static')\n"
	"local group = display.newGroup()\n"
	"group.x = 100\n"
	"local moved = display.newRect(group, 0, 60, 40, 40)\n"
	"moved:setFillColor(0, 0, 1)\n"
	"physics.addBody(moved, 'static')\n"
	"local dynamic = display.newRect(60, 400, 40, 40)\n"
	"physics.addBody(dynamic)\n"
	"physics.setGravity(0, 0)\n";
// The samples keep clear of the centre-of-mass axes drawn at each body's centre.

} // namespace

TEST_F(DebugDrawPixelTest, DebugShowsOnlyTheBodiesInTheirColours)
{
	Write("main.lua", std::string(kScene) + "physics.setDrawMode('debug')\n");
	Screenshot shot;
	ASSERT_NO_FATAL_FAILURE(Run("320x480", shot));
	// A static body: half its outline colour (0.5, 0.9, 0.5) at half alpha.
	EXPECT_TRUE(IsColor(shot.At(140, 260), 64, 115, 64, 2)) << "static body fill";
	EXPECT_TRUE(IsColor(shot.At(90, 70), 64, 115, 64, 2)) << "drawn at its object in a moved group";
	EXPECT_TRUE(IsColor(shot.At(10, 60), 0, 0, 0, 2)) << "nothing where the engine has it";
	// An awake dynamic body: (0.95, 0.75, 0.5).
	EXPECT_TRUE(IsColor(shot.At(50, 410), 121, 96, 64, 2)) << "dynamic body fill";
}

TEST_F(DebugDrawPixelTest, HybridDrawsOverTheSceneAndNormalNotAtAll)
{
	Write("main.lua", std::string(kScene) + "physics.setDrawMode('hybrid')\n");
	Screenshot shot;
	ASSERT_NO_FATAL_FAILURE(Run("320x480", shot));
	EXPECT_TRUE(IsColor(shot.At(140, 260), 191, 115, 64, 2)) << "the fill over red";

	Write("main.lua", std::string(kScene) + "physics.setDrawMode('hybrid')\nphysics.setDrawMode('normal')\n");
	ASSERT_NO_FATAL_FAILURE(Run("320x480", shot));
	EXPECT_TRUE(IsColor(shot.At(140, 260), 255, 0, 0)) << "normal";
}
