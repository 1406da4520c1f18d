#include "JPEGTestSupport.h"
#include "ScreenshotSupport.h"

#include <png.h>

#include <algorithm>
#include <string>
#include <vector>

#include <stdlib.h>

// Images, masks and image suffixes as a game sees them: the fixtures are
// written here as PNG files beside main.lua.
class ImageGameTest : public GameScreenshotTest
{
	protected:
		// A width x height PNG of one colour (gray images take r as the level).
		void WritePNG(const char* name, int width, int height, bool gray, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
		{
			std::vector<uint8_t> pixels;
			for (int i = 0; i < width * height; ++i)
			{
				if (gray)
				{
					pixels.push_back(r);
					continue;
				}
				uint8_t pixel[4] = { r, g, b, a };
				pixels.insert(pixels.end(), pixel, pixel + 4);
			}
			WritePixels(name, width, height, gray, pixels);
		}

		void WritePixels(const char* name, int width, int height, bool gray, const std::vector<uint8_t>& pixels)
		{
			png_image image;
			memset(&image, 0, sizeof(image));
			image.version = PNG_IMAGE_VERSION;
			image.width = (png_uint_32)width;
			image.height = (png_uint_32)height;
			image.format = gray ? PNG_FORMAT_GRAY : PNG_FORMAT_RGBA;
			std::string path = fGame + "/" + name;
			ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr)) << path;
		}

		// The 8x8 mask of the container clip: white in the centre 4x4 only.
		void WriteCentreMask(const char* name)
		{
			std::vector<uint8_t> pixels(64, 0);
			for (int row = 2; row <= 5; ++row)
			{
				for (int column = 2; column <= 5; ++column)
				{
					pixels[row * 8 + column] = 255;
				}
			}
			WritePixels(name, 8, 8, true, pixels);
		}

		bool Printed(const std::string& text) const { return fOutput.find(text) != std::string::npos; }
};

TEST_F(ImageGameTest, PixelsArePremultipliedOnDecode)
{
	WritePNG("half.png", 8, 8, false, 255, 0, 0, 128);
	Write("main.lua",
		"local i = display.newImage('half.png', 156, 236)\n"
		"print('size', i.width, i.height, i.x, i.y)\n");
	Screenshot shot;
	ASSERT_NO_FATAL_FAILURE(Run("320x480", shot));
	EXPECT_TRUE(Printed("size\t8\t8\t156\t236")) << fOutput;
	EXPECT_TRUE(IsColor(shot.At(156, 236), 128, 0, 0, 1));
	EXPECT_TRUE(IsColor(shot.At(165, 236), 0, 0, 0));
}

// A JPEG stored on its side with EXIF orientation 6 shows upright: the
// stored left half (red) is the top, the stored right half (blue) the bottom.
TEST_F(ImageGameTest, ExifOrientationShowsUpright)
{
	std::vector<uint8_t> rgb;
	for (int row = 0; row < 4; ++row)
	{
		for (int column = 0; column < 8; ++column)
		{
			uint8_t pixel[3] = { (uint8_t)(column < 4 ? 255 : 0), 0, (uint8_t)(column < 4 ? 0 : 255) };
			rgb.insert(rgb.end(), pixel, pixel + 3);
		}
	}
	ASSERT_TRUE(WriteJPEG(fGame + "/side.jpg", 8, 4, rgb, 6));
	Write("main.lua",
		"local i = display.newImage('side.jpg')\n"
		"print('size', i.width, i.height)\n"
		"local r = display.newImageRect('side.jpg', 40, 80)\n"
		"r.x, r.y = 160, 240\n");
	Screenshot shot;
	ASSERT_NO_FATAL_FAILURE(Run("320x480", shot));
	EXPECT_TRUE(Printed("size\t4\t8")) << fOutput;
	EXPECT_TRUE(IsColor(shot.At(160, 215), 255, 0, 0, 40)) << "top";
	EXPECT_TRUE(IsColor(shot.At(160, 265), 0, 0, 255, 40)) << "bottom";
}

TEST_F(ImageGameTest, BadArgumentsAndFilesAreReported)
{
	WritePNG("img.png", 4, 4, false, 0, 0, 255, 255);
	Write("bad.png", "this is no image\n");
	Write("main.lua",
		"print('missing', display.newImage('nope.png') == nil)\n"
		"local bad = display.newImage('bad.png')\n"
		"print('bad', bad ~= nil and bad.width, bad ~= nil and bad.height)\n"
		"print('rect', display.newImageRect('img.png', 10) == nil)\n"
		"display.newImageRect('img.png', 'wide', 10)\n"
		"display.newImageRect({}, 10, 10)\n"
		"print('image', display.newImage(true) == nil)\n"
		"local r = display.newImageRect('img.png', 30, 20)\n"
		"print('fitted', r.width, r.height, r.x, r.y)\n");
	Screenshot shot;
	ASSERT_NO_FATAL_FAILURE(Run("320x480", shot));
	EXPECT_TRUE(Printed("Failed to find image 'nope.png'")) << fOutput;
	EXPECT_TRUE(Printed("missing\ttrue")) << fOutput;
	EXPECT_TRUE(Printed("file 'bad.png' does not contain a valid image")) << fOutput;
	EXPECT_TRUE(Printed("bad\t0\t0")) << fOutput;
	EXPECT_TRUE(Printed("display.newImageRect() bad argument #3: height expected, but got nil")) << fOutput;
	EXPECT_TRUE(Printed("rect\ttrue")) << fOutput;
	EXPECT_TRUE(Printed("display.newImageRect() bad argument #2: width expected, but got string")) << fOutput;
	// A table that is no group is no parent: it is the file argument.
	EXPECT_TRUE(Printed("display.newImageRect() bad argument #1: filename or image sheet expected, but got table")) << fOutput;
	EXPECT_TRUE(Printed("display.newImage() bad argument #1: filename or image sheet expected, but got boolean")) << fOutput;
	EXPECT_TRUE(Printed("image\ttrue")) << fOutput;
	EXPECT_TRUE(Printed("fitted\t30\t20\t0\t0")) << fOutput;
	EXPECT_TRUE(IsColor(shot.At(10, 5), 0, 0, 255));
}

// Pictures larger than the screen's power-of-two box are decoded smaller
// unless the full resolution is asked for. (A file already loaded is shared
// whatever the flag, so each case has a file of its own.)
TEST_F(ImageGameTest, LargeImagesLoadAtScreenSizeUnlessFullResolution)
{
	WritePNG("big.png", 2048, 1024, false, 0, 255, 0, 255);
	WritePNG("big2.png", 2048, 1024, false, 0, 255, 0, 255);
	Write("main.lua",
		"local small = display.newImage('big.png')\n"
		"print('small', small.width, small.height)\n"
		"local full = display.newImage('big2.png', true)\n"
		"print('full', full.width, full.height)\n");
	Screenshot shot;
	ASSERT_NO_FATAL_FAILURE(Run("320x480", shot));
	EXPECT_TRUE(Printed("small\t512\t256")) << fOutput;
	EXPECT_TRUE(Printed("full\t2048\t1024")) << fOutput;
}

TEST_F(ImageGameTest, SuffixIsTheLargestScaleNotAboveTheScreenScale)
{
	WritePNG("img.png", 4, 4, false, 255, 0, 0, 255);
	WritePNG("img@2x.png", 8, 8, false, 0, 255, 0, 255);
	Write("config.lua", "application = { content = { width = 320, height = 480, imageSuffix = { ['@2x'] = 1.5 } } }\n");
	Write("main.lua",
		"print('suffix', display.imageSuffix)\n"
		"local r = display.newImageRect('img.png', 40, 40)\n"
		"r.x, r.y = 160, 240\n");
	Screenshot shot;
	ASSERT_NO_FATAL_FAILURE(Run("448x672", shot));
	EXPECT_TRUE(Printed("suffix\tnil")) << fOutput;
	EXPECT_TRUE(IsColor(shot.At(224, 336), 255, 0, 0)) << "1/sx = 1.4: the plain file";

	ASSERT_NO_FATAL_FAILURE(Run("640x960", shot));
	EXPECT_TRUE(Printed("suffix\t@2x")) << fOutput;
	EXPECT_TRUE(IsColor(shot.At(320, 480), 0, 255, 0)) << "1/sx = 2: the variant";
}

TEST_F(ImageGameTest, MaskClipsToItsWhitePixels)
{
	WriteCentreMask("m.png");
	Write("main.lua",
		"local plain = display.newRect(80, 100, 100, 100)\n"
		"plain:setMask(graphics.newMask('m.png'))\n"
		"local scaled = display.newRect(240, 100, 100, 100)\n"
		"scaled:setMask(graphics.newMask('m.png'))\n"
		"scaled.maskScaleX, scaled.maskScaleY = 12.5, 12.5\n"
		"local moved = display.newRect(80, 300, 100, 100)\n"
		"moved:setMask(graphics.newMask('m.png'))\n"
		"moved.maskX = 30\n"
		"local removed = display.newRect(240, 300, 100, 100)\n"
		"removed:setMask(graphics.newMask('m.png'))\n"
		"removed:setMask(nil)\n"
		"print('keys', scaled.maskScaleX, moved.maskX, moved.maskY, removed.maskX, scaled.isHitTestMasked, removed.isHitTestMasked)\n"
		"print('refused', pcall(plain.setMask, plain, io.stdout))\n"
		"local g = graphics.newGradient({ 1, 0, 0 }, { 0, 0, 1 }, 'down')\n"
		"print('gradient', g.type, g.color1[1], g.color2[3], g.direction, g.graphicsCompatibility, pcall(graphics.newGradient, {}, {}))\n");
	Screenshot shot;
	ASSERT_NO_FATAL_FAILURE(Run("320x480", shot));
	EXPECT_TRUE(Printed("keys\t12.5\t30\t0\t0\ttrue\tfalse")) << fOutput;
	EXPECT_TRUE(Printed("refused\tfalse")) << fOutput;
	EXPECT_TRUE(Printed("gradient\tgradient\t1\t1\tdown\tnil\tfalse")) << fOutput;
	// An 8x8 mask at its own size: only the centre shows.
	EXPECT_TRUE(IsColor(shot.At(80, 100), 255, 255, 255));
	EXPECT_TRUE(IsColor(shot.At(33, 100), 0, 0, 0)) << "3 pixels in from the edge";
	EXPECT_TRUE(IsColor(shot.At(85, 100), 0, 0, 0)) << "outside the white 4x4";
	// Scaled over the whole rect (and filtered): the white half in the middle.
	EXPECT_TRUE(IsColor(shot.At(240 + 10, 100 - 10), 255, 255, 255));
	EXPECT_TRUE(IsColor(shot.At(240 + 35, 100), 0, 0, 0));
	EXPECT_TRUE(IsColor(shot.At(193, 100), 0, 0, 0)) << "3 pixels in from the edge";
	EXPECT_TRUE(IsColor(shot.At(110, 300), 255, 255, 255)) << "moved with maskX";
	EXPECT_TRUE(IsColor(shot.At(80, 300), 0, 0, 0));
	EXPECT_TRUE(IsColor(shot.At(200, 270), 255, 255, 255)) << "no mask after setMask(nil)";
}

// Rows of five bytes are not 4-byte aligned: the upload must not skew them.
TEST_F(ImageGameTest, OddWidthMaskRowsStayInPlace)
{
	std::vector<uint8_t> stripe(15, 0);
	for (int column = 0; column < 5; ++column)
	{
		stripe[5 + column] = 255;
	}
	WritePixels("stripe.png", 5, 3, true, stripe);
	Write("main.lua",
		"display.setDefault('magTextureFilter', 'nearest')\n"
		"local r = display.newRect(160, 240, 100, 60)\n"
		"r:setMask(graphics.newMask('stripe.png'))\n"
		"r.maskScaleX, r.maskScaleY = 20, 20\n");
	Screenshot shot;
	ASSERT_NO_FATAL_FAILURE(Run("320x480", shot));
	for (int x : { 115, 140, 160, 185, 205 })
	{
		EXPECT_TRUE(IsColor(shot.At(x, 240), 255, 255, 255)) << x;
		EXPECT_TRUE(IsColor(shot.At(x, 218), 0, 0, 0)) << x;
		EXPECT_TRUE(IsColor(shot.At(x, 262), 0, 0, 0)) << x;
	}
}

TEST_F(ImageGameTest, TexturesAreSharedNamedAndReleased)
{
	WritePNG("img.png", 4, 4, false, 0, 0, 255, 255);
	WritePNG("other.png", 4, 4, false, 0, 255, 0, 255);
	WritePNG("m.png", 4, 4, true, 255, 0, 0, 0);
	Write("main.lua",
		"local a = graphics.newTexture{ type = 'image', filename = 'img.png' }\n"
		"local b = graphics.newTexture{ type = 'image', filename = 'img.png' }\n"
		"local m = graphics.newTexture{ type = 'image', filename = 'm.png', isMask = true }\n"
		"local other = graphics.newTexture{ type = 'image', filename = 'other.png' }\n"
		"print('mask is no image', display.newImage(m.filename, m.baseDir) == nil)\n"
		"print('same', a == b, a.filename == b.filename, a.type, a.filename:sub(-8), m.filename:sub(-6))\n"
		"print('wrap', a.wrapX, a.wrapY, type(a.preload), type(a.releaseSelf))\n"
		"a:preload()\n"
		"local i = display.newImage(a.filename, a.baseDir, 160, 240)\n"
		"print('by name', i ~= nil and i.width)\n"
		"local used = system.getInfo('textureMemoryUsed')\n"
		"print('memory', used >= 64)\n"
		"a:releaseSelf()\n"
		"print('inert', a.filename, a.type)\n"
		"i:removeSelf()\n"
		"graphics.releaseTextures('Image')\n"
		"collectgarbage()\n"
		"print('after', display.newImage(other.filename, system.VirtualTexturesDirectory) == nil, other.filename)\n");
	Screenshot shot;
	ASSERT_NO_FATAL_FAILURE(Run("320x480", shot));
	EXPECT_TRUE(Printed("same\ttrue\ttrue\timage\t/img.png\t/m.png")) << fOutput;
	EXPECT_TRUE(Printed("wrap\tclampToEdge\tclampToEdge\tfunction\tfunction")) << fOutput;
	EXPECT_TRUE(Printed("by name\t4")) << fOutput;
	EXPECT_TRUE(Printed("memory\ttrue")) << fOutput;
	EXPECT_TRUE(Printed("inert\tnil\tnil")) << fOutput;
	EXPECT_TRUE(Printed("mask is no image\ttrue")) << fOutput;
	// "Image" is no type name: every retained texture went.
	EXPECT_TRUE(Printed("after\ttrue\tnil")) << fOutput;
}

// Moving images each drawn through one mask are rectangles of two textures,
// which the software driver draws on its fast spans: they show the colours
// its general path gives them (tinted, translucent, with scaled masks), to
// within the rounding of its 8-bit spans. Turning the spans off shows they
// drew.
TEST_F(ImageGameTest, MaskedImagesOnTheFastSpansKeepTheirColours)
{
	// The masks benchmark's images: a 48x48 tile of graded colours and a
	// 64x64 mask, a soft disc on black.
	for (const char* name : { "tile.png", "mask.png" })
	{
		std::string command = std::string("cp '") + ORVANE_SOURCE_DIR + "/bench/masks/" + name + "' '" + fGame + "/'";
		ASSERT_EQ(0, system(command.c_str())) << command;
	}
	Write("main.lua",
		"display.setDefault('background', 0.2, 0.3, 0.4)\n"
		"local mask = graphics.newMask('mask.png')\n"
		"local objects = {}\n"
		"for i = 1, 60 do\n"
		"	local o = display.newImage('tile.png', 20 + (i * 47) % 260 + i % 7 * 0.37, 20 + (i * 71) % 420 + i % 5 * 0.29)\n"
		"	o:setMask(mask)\n"
		"	if i % 3 == 0 then o:setFillColor(1, 0.4, 0.2) end\n"
		"	if i % 4 == 0 then o.alpha = 0.6 end\n"
		"	if i % 6 == 0 then o.maskScaleX = 0.7 end\n"
		"	objects[i] = o\n"
		"end\n"
		"Runtime:addEventListener('enterFrame', function()\n"
		"	for i = 1, #objects do objects[i].x = objects[i].x + 0.25 end\n"
		"end)\n");
	Screenshot spans;
	ASSERT_NO_FATAL_FAILURE(Run("320x480", spans, 5));
	Screenshot general;
	ASSERT_NO_FATAL_FAILURE(Run("320x480", general, 5, "", "LP_PERF=no_rast_linear"));
	ASSERT_EQ(general.fWidth, spans.fWidth);
	ASSERT_EQ(general.fHeight, spans.fHeight);
	int most = 0, differing = 0, lit = 0;
	for (int y = 0; y < general.fHeight; y++)
	{
		for (int x = 0; x < general.fWidth; x++)
		{
			const uint8_t* a = spans.Data(x, y);
			const uint8_t* b = general.Data(x, y);
			bool same = true;
			for (int c = 0; c < 3; c++)
			{
				most = std::max(most, abs(int(a[c]) - int(b[c])));
				same = same && a[c] == b[c];
			}
			differing += !same;
			lit += b[1] > 128;
		}
	}
	EXPECT_LE(most, 4);
	EXPECT_GT(differing, 0);
	EXPECT_GT(lit, 2000);
}
