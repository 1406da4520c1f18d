#include "ScreenshotSupport.h"

#include <stdio.h>

#include <algorithm>

// Text is a rect masked by its rendered glyphs: what lies behind shows
// between the glyphs, and the copies of embossed text are masked where they
// were moved to.
using TextMaskTest = GameScreenshotTest;

TEST_F(TextMaskTest, BackgroundShowsBetweenTheGlyphs)
{
	Write("main.lua",
		"display.setDefault('background', 0, 0, 1)\n"
		"local t = display.newText('Hello World', 160, 100, native.systemFont, 32)\n"
		"t:setFillColor(1, 1, 0)\n"
		"local b = t.contentBounds\n"
		"print(string.format('BOX %d %d %d %d', b.xMin, b.yMin, b.xMax, b.yMax))\n");
	Screenshot shot;
	ASSERT_NO_FATAL_FAILURE(Run("320x480", shot));
	int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
	size_t at = fOutput.find("BOX ");
	ASSERT_NE(std::string::npos, at) << fOutput;
	ASSERT_EQ(4, sscanf(fOutput.c_str() + at, "BOX %d %d %d %d", &x0, &y0, &x1, &y1));
	int glyph = 0;
	int background = 0;
	for (int y = y0; y < y1; ++y)
	{
		for (int x = x0; x < x1; ++x)
		{
			Pixel p = shot.At(x, y);
			// Yellow over blue blends by coverage: red and green rise as blue falls.
			EXPECT_EQ(p.r, p.g) << x << "," << y;
			EXPECT_EQ(255, p.r + p.b) << x << "," << y;
			glyph += p.r > 200;
			background += p.b > 250;
		}
	}
	EXPECT_GT(glyph, 20);
	EXPECT_GT(background, (x1 - x0) * (y1 - y0) / 2);
}

TEST_F(TextMaskTest, EmbossCopiesFollowTheirOffsets)
{
	Write("main.lua",
		"display.setDefault('background', 0.5, 0.5, 0.5)\n"
		"local t = display.newEmbossedText('I', 160, 100, native.systemFont, 40)\n"
		"t:setFillColor(0, 0, 0)\n"
		"t:setEmbossColor({ highlight = { r = 1, g = 1, b = 1 }, shadow = { r = 1, g = 1, b = 1 } })\n"
		"local b = t.contentBounds\n"
		"print(string.format('BOX %d %d %d %d', b.xMin, b.yMin, b.xMax, b.yMax))\n");
	Screenshot shot;
	ASSERT_NO_FATAL_FAILURE(Run("320x480", shot));
	int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
	size_t at = fOutput.find("BOX ");
	ASSERT_NE(std::string::npos, at) << fOutput;
	ASSERT_EQ(4, sscanf(fOutput.c_str() + at, "BOX %d %d %d %d", &x0, &y0, &x1, &y1));
	// On the middle row the stem of the I is black with a white rim on both
	// sides: the copies, one pixel left and right, show only beside it.
	int y = (y0 + y1) / 2;
	int first = -1;
	int last = -1;
	for (int x = x0; x < x1; ++x)
	{
		if (shot.At(x, y).r < 20)
		{
			first = first < 0 ? x : first;
			last = x;
		}
	}
	ASSERT_GE(first, 0) << "no stem";
	auto brightest = [&](int from, int to)
	{
		int value = 0;
		for (int x = from; x <= to; ++x)
		{
			value = std::max(value, shot.At(x, y).r);
		}
		return value;
	};
	EXPECT_GT(brightest(first - 2, first - 1), 200) << "shadow copy left of the stem";
	EXPECT_GT(brightest(last + 1, last + 2), 200) << "highlight copy right of the stem";
	EXPECT_TRUE(IsColor(shot.At(first - 4, y), 127, 127, 127, 1));
}

// Looking setFillColor up on embossed text gives the copies their default
// colours back (dark text: a faint shadow), before the call itself.
TEST_F(TextMaskTest, SetFillColorRestoresTheDefaultEmbossColours)
{
	Write("main.lua",
		"display.setDefault('background', 0.5, 0.5, 0.5)\n"
		"local t = display.newEmbossedText('I', 160, 100, native.systemFont, 40)\n"
		"t:setEmbossColor({ highlight = { r = 1, g = 1, b = 1 }, shadow = { r = 1, g = 1, b = 1 } })\n"
		"t:setFillColor(0, 0, 0)\n"
		"local b = t.contentBounds\n"
		"print(string.format('BOX %d %d %d %d', b.xMin, b.yMin, b.xMax, b.yMax))\n");
	Screenshot shot;
	ASSERT_NO_FATAL_FAILURE(Run("320x480", shot));
	int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
	size_t at = fOutput.find("BOX ");
	ASSERT_NE(std::string::npos, at) << fOutput;
	ASSERT_EQ(4, sscanf(fOutput.c_str() + at, "BOX %d %d %d %d", &x0, &y0, &x1, &y1));
	int y = (y0 + y1) / 2;
	int first = -1;
	for (int x = x0; x < x1 && first < 0; ++x)
	{
		first = shot.At(x, y).r < 20 ? x : -1;
	}
	ASSERT_GE(first, 0) << "no stem";
	int brightest = std::max(shot.At(first - 2, y).r, shot.At(first - 1, y).r);
	EXPECT_LT(brightest, 160) << "the shadow copy is still the white set before";
}
