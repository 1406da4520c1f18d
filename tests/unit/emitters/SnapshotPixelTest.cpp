/*
 * Checks when an offscreen picture is redrawn and what it keeps between renders. Each script
 * starts with a small frame scheduler, builds snapshots or canvas textures, changes and
 * invalidates them, and Run takes the picture some frames later. Pixels show which content reached
 * the texture, and printed child counts show where the drawn objects went afterwards. Sample
 * points are written as a centre plus an offset, so they can be compared with the positions in the
 * script.
 */
#include "ScreenshotSupport.h"

// Snapshots and canvas textures drawn through the real host (320x480, no
// config: one content unit per pixel). Changes are made a few frames in, so
// they reach a texture that has already been rendered once.
using SnapshotPixelTest = GameScreenshotTest;

// Put in front of the scripts so that they can call at(n, f) to run f on the nth enterFrame event.
// There is one slot per frame number: a second function for the same frame would replace the
// first.
static const char* const kAtFrame =
	"local frame, steps = 0, {}\n"
	"local function at(n, f) steps[n] = f end\n"
	"Runtime:addEventListener('enterFrame', function()\n"
	"	frame = frame + 1\n"
	"	if steps[frame] then steps[frame]() end\n"
	"end)\n";

TEST_F(SnapshotPixelTest, GroupIsRenderedOnlyWhenInvalidated)
{
	// s and c are changed and invalidated on frame 2. t gets its rect on the same frame without an
	// invalidate, which makes it the control case.
	Write("main.lua", std::string(kAtFrame) + "display.setDefault('background', 0, 0, 1)\n"
											  "local s = display.newSnapshot(100, 100)\n"
											  "s.x, s.y = 80, 100\n"
											  "local t = display.newSnapshot(100, 100)\n"
											  "t.x, t.y = 240, 100\n"
											  "local c = display.newSnapshot(100, 100)\n"
											  "c.x, c.y = 80, 300\n"
											  "c.clearColor = { 1, 0, 0 }\n"
											  "at(2, function()\n"
											  "	local r = display.newRect(s.group, 0, 0, 60, 60)\n"
											  "	r:setFillColor(1, 0, 0)\n"
											  // Off the screen in content terms, inside the snapshot: not culled.
											  "	display.newRect(s.group, -35, -35, 20, 20):setFillColor(1, 1, 0)\n"
											  "	s:invalidate()\n"
											  "	display.newRect(c.group, 0, -25, 100, 50):setFillColor(0, 1, 0)\n"
											  "	c:invalidate()\n"
											  "	display.newRect(t.group, 0, 0, 60, 60):setFillColor(0, 1, 0)\n"
											  "end)\n");
	Screenshot shot;
	ASSERT_NO_FATAL_FAILURE(Run("320x480", shot, 5));
	EXPECT_TRUE(IsColor(shot.At(80, 100), 255, 0, 0)) << "the invalidated snapshot shows its red rect";
	// 40 from the centre is past the rect's half width of 30 but still within the snapshot's 50.
	EXPECT_TRUE(IsColor(shot.At(80 + 40, 100), 0, 0, 255)) << "beside the rect the cleared texture is transparent";
	EXPECT_TRUE(IsColor(shot.At(240, 100), 0, 0, 255)) << "without invalidate the texture keeps its first, empty render";
	// The yellow square sits at (-35, -35) in the group. Taken as screen coordinates that would be
	// outside, while in the snapshot it lands at (45, 65).
	EXPECT_TRUE(IsColor(shot.At(80 - 35, 100 - 35), 255, 255, 0)) << "culled against the snapshot, not the screen";
	// The green rect is 50 high and centred at -25, so it covers -50 to 0 in the group. A
	// vertically flipped texture would swap this result with the next.
	EXPECT_TRUE(IsColor(shot.At(80, 300 - 25), 0, 255, 0)) << "the group's top half is the snapshot's top half";
	EXPECT_TRUE(IsColor(shot.At(80, 300 + 25), 255, 0, 0)) << "clearColor clears each render";
	// The snapshot is 100 high around y 300 and ends at 350.
	EXPECT_TRUE(IsColor(shot.At(80, 360), 0, 0, 255)) << "outside the snapshot";
}

TEST_F(SnapshotPixelTest, CanvasAccumulatesOverTheGroup)
{
	// s keeps the default canvas mode and d uses 'discard'. One square is drawn on frame 2 and
	// another on frame 4, each with its own invalidate('canvas'), so the first square shows in the
	// end only if the second render did not clear the texture. The counts are printed on frame 6,
	// when both renders are done.
	Write("main.lua", std::string(kAtFrame) + "display.setDefault('background', 0, 0, 1)\n"
											  "local s = display.newSnapshot(200, 100)\n"
											  "s.x, s.y = 160, 100\n"
											  "local d = display.newSnapshot(200, 100)\n"
											  "d.x, d.y = 160, 300\n"
											  "d.canvasMode = 'discard'\n"
											  "local function square(g, x, r, gr, b) display.newRect(g, x, 0, 40, 40):setFillColor(r, gr, b) end\n"
											  "at(2, function()\n"
											  "	square(s.canvas, -50, 1, 0, 0); s:invalidate('canvas')\n"
											  "	square(d.canvas, -50, 1, 0, 0); d:invalidate('canvas')\n"
											  "end)\n"
											  "at(4, function()\n"
											  "	square(s.canvas, 50, 0, 1, 0); s:invalidate('canvas')\n"
											  "	square(d.canvas, 50, 0, 1, 0); d:invalidate('canvas')\n"
											  "end)\n"
											  "at(6, function()\n"
											  "	print('append', s.group.numChildren, s.canvas.numChildren)\n"
											  "	print('discard', d.group.numChildren, d.canvas.numChildren)\n"
											  "end)\n");
	Screenshot shot;
	ASSERT_NO_FATAL_FAILURE(Run("320x480", shot, 8));
	EXPECT_TRUE(IsColor(shot.At(110, 100), 255, 0, 0)) << "the first canvas square stays";
	EXPECT_TRUE(IsColor(shot.At(210, 100), 0, 255, 0)) << "the second is drawn on top of the picture";
	// The square is gone from the canvas group by now, so its pixels can come only from the
	// earlier render.
	EXPECT_TRUE(IsColor(shot.At(110, 300), 255, 0, 0)) << "discarded squares stay in the texture";
	EXPECT_TRUE(IsColor(shot.At(210, 300), 0, 255, 0));
	// By default drawn squares move from the canvas to the group, which gives 2 and 0. With
	// 'discard' they end up in neither.
	EXPECT_NE(std::string::npos, fOutput.find("append\t2\t0")) << fOutput;
	EXPECT_NE(std::string::npos, fOutput.find("discard\t0\t0")) << fOutput;
}

TEST_F(SnapshotPixelTest, CanvasTextureShowsWhatWasDrawn)
{
	// Three canvases: tex with the default anchors, corner with its origin moved to the top left,
	// and cached, which is drawn once and then redrawn on frame 3 with a new background.
	Write("main.lua", std::string(kAtFrame) + "display.setDefault('background', 0, 0, 1)\n"
											  "local tex = graphics.newTexture({ type = 'canvas', width = 100, height = 100 })\n"
											  "local img = display.newImageRect(tex.filename, tex.baseDir, 100, 100)\n"
											  "img.x, img.y = 80, 100\n"
											  "local r = display.newRect(0, 0, 50, 50)\n"
											  "r:setFillColor(1, 0, 0)\n"
											  "tex:draw(r)\n"
											  "tex:invalidate()\n"
											  // Anchors at -0.5: content (0, 0) is the texture's top left corner.
											  "local corner = graphics.newTexture({ type = 'canvas', width = 100, height = 100 })\n"
											  "corner.anchorX, corner.anchorY = -0.5, -0.5\n"
											  "local cimg = display.newImageRect(corner.filename, corner.baseDir, 100, 100)\n"
											  "cimg.x, cimg.y = 240, 100\n"
											  "corner:draw(display.newRect(25, 25, 50, 50))\n"
											  "corner:invalidate()\n"
											  // "cache" clears to the new background and redraws everything drawn.
											  "local cached = graphics.newTexture({ type = 'canvas', width = 100, height = 100 })\n"
											  "local kimg = display.newImageRect(cached.filename, cached.baseDir, 100, 100)\n"
											  "kimg.x, kimg.y = 80, 300\n"
											  "local k = display.newRect(0, 0, 50, 50)\n"
											  "k:setFillColor(1, 0, 0)\n"
											  "cached:draw(k)\n"
											  "cached:invalidate()\n"
											  "at(3, function()\n"
											  "	cached:setBackground(0, 1, 0)\n"
											  "	cached:invalidate('cache')\n"
											  "	print('sizes', tex.pixelWidth, tex.pixelHeight, tex.type, cached.cache.numChildren)\n"
											  "end)\n");
	Screenshot shot;
	ASSERT_NO_FATAL_FAILURE(Run("320x480", shot, 6));
	// With default anchors content (0, 0) is the middle of the canvas, so the rect reaches 25
	// units to each side of the image's centre.
	EXPECT_TRUE(IsColor(shot.At(80, 100), 255, 0, 0)) << "the rect drawn at the canvas centre";
	EXPECT_TRUE(IsColor(shot.At(80 + 40, 100 + 40), 0, 0, 255)) << "the rest of the canvas is transparent";
	// The rect covers 0 to 50 in both directions from the corner. The image starts at (190, 50),
	// so the rect's centre is at (215, 75).
	EXPECT_TRUE(IsColor(shot.At(240 - 25, 100 - 25), 255, 255, 255)) << "anchored: the top left quarter";
	EXPECT_TRUE(IsColor(shot.At(240 + 25, 100 + 25), 0, 0, 255)) << "anchored: not the bottom right";
	EXPECT_TRUE(IsColor(shot.At(80, 300), 255, 0, 0)) << "cache redraw keeps the rect";
	// 40 from the centre is outside the rect. Green here shows that the clear took place, and red
	// in the middle that the rect was drawn again after it.
	EXPECT_TRUE(IsColor(shot.At(80 + 40, 300 + 40), 0, 255, 0)) << "and clears to the new background";
	// The last number is the child count of the cache, showing that the rect was kept there after
	// its first drawing and is available for the redraw.
	EXPECT_NE(std::string::npos, fOutput.find("sizes\t100\t100\tcanvas\t1")) << fOutput;
}
