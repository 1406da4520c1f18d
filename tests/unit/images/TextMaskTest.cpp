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

// The stem of an embossed black "I" on grey: the middle row of its content
// bounds and the first and last columns where it is black.
struct Stem
{
		int y = 0;
		int first = -1;
		int last = -1;
};

class EmbossTest : public TextMaskTest
{
	protected:
		// Draws the "I" with the Lua lines that colour it (t is the text).
		void DrawI(const char* colouring, Screenshot& shot, Stem& stem)
		{
			std::string main =
				"display.setDefault('background', 0.5, 0.5, 0.5)\n"
				"local t = display.newEmbossedText('I', 160, 100, native.systemFont, 40)\n";
			main += colouring;
			main +=
				"local b = t.contentBounds\n"
				"print(string.format('BOX %d %d %d %d', b.xMin, b.yMin, b.xMax, b.yMax))\n";
			Write("main.lua", main);
			ASSERT_NO_FATAL_FAILURE(Run("320x480", shot));
			int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
			size_t at = fOutput.find("BOX ");
			ASSERT_NE(std::string::npos, at) << fOutput;
			ASSERT_EQ(4, sscanf(fOutput.c_str() + at, "BOX %d %d %d %d", &x0, &y0, &x1, &y1));
			stem.y = (y0 + y1) / 2;
			for (int x = x0; x < x1; ++x)
			{
				if (shot.At(x, stem.y).r < 20)
				{
					stem.first = stem.first < 0 ? x : stem.first;
					stem.last = x;
				}
			}
			ASSERT_GE(stem.first, 0) << "no stem";
		}

		// The brightest red of the row between two columns.
		static int Brightest(const Screenshot& shot, int y, int from, int to)
		{
			int value = 0;
			for (int x = from; x <= to; ++x)
			{
				value = std::max(value, shot.At(x, y).r);
			}
			return value;
		}
};

TEST_F(EmbossTest, CopiesFollowTheirOffsets)
{
	Screenshot shot;
	Stem stem;
	ASSERT_NO_FATAL_FAILURE(DrawI(
		"t:setFillColor(0, 0, 0)\n"
		"t:setEmbossColor({ highlight = { r = 1, g = 1, b = 1 }, shadow = { r = 1, g = 1, b = 1 } })\n",
		shot, stem));
	// On the middle row the stem of the I is black with a white rim on both
	// sides: the copies, one pixel left and right, show only beside it.
	EXPECT_GT(Brightest(shot, stem.y, stem.first - 2, stem.first - 1), 200) << "shadow copy left of the stem";
	EXPECT_GT(Brightest(shot, stem.y, stem.last + 1, stem.last + 2), 200) << "highlight copy right of the stem";
	EXPECT_TRUE(IsColor(shot.At(stem.first - 4, stem.y), 127, 127, 127, 1));
}

// Looking setFillColor up on embossed text gives the copies their default
// colours back (dark text: a faint shadow), before the call itself.
TEST_F(EmbossTest, SetFillColorRestoresTheDefaultColours)
{
	Screenshot shot;
	Stem stem;
	ASSERT_NO_FATAL_FAILURE(DrawI(
		"t:setEmbossColor({ highlight = { r = 1, g = 1, b = 1 }, shadow = { r = 1, g = 1, b = 1 } })\n"
		"t:setFillColor(0, 0, 0)\n",
		shot, stem));
	EXPECT_LT(Brightest(shot, stem.y, stem.first - 2, stem.first - 1), 160) << "the shadow copy is still the white set before";
}
