#include "ScreenshotSupport.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Text drawn through the real host: orvane runs a game headless, the game
// prints its text's content bounds, and the screenshot's pixels are read back.
namespace
{

struct Box
{
		int xMin, yMin, xMax, yMax;
};

class TextPixelTest : public GameScreenshotTest
{
	protected:
		// Runs the game, reads the line "BOX x0 y0 x1 y1" it prints and the screenshot.
		void Run(const char* size, Box& box)
		{
			ASSERT_NO_FATAL_FAILURE(GameScreenshotTest::Run(size, fShot));
			size_t at = fOutput.find("BOX ");
			ASSERT_NE(std::string::npos, at) << fOutput;
			ASSERT_EQ(4, sscanf(fOutput.c_str() + at, "BOX %d %d %d %d", &box.xMin, &box.yMin, &box.xMax, &box.yMax)) << fOutput;
			fWidth = fShot.fWidth;
			fHeight = fShot.fHeight;
		}

		const uint8_t* At(int x, int y) const { return fShot.Data(x, y); }

		// Runs the game that changes its texts and the one that makes them with
		// their last strings, 240x440 for 6 frames each: how many pixels of the
		// second are lit, and how many differ between the two.
		void CompareChangedWithDirect(const char* changed, const char* direct, int& lit, int& differing)
		{
			Write("main.lua", changed);
			Screenshot changedShot;
			ASSERT_NO_FATAL_FAILURE(GameScreenshotTest::Run("240x440", changedShot, 6));
			Write("main.lua", direct);
			Screenshot directShot;
			ASSERT_NO_FATAL_FAILURE(GameScreenshotTest::Run("240x440", directShot, 6));
			lit = 0;
			differing = 0;
			for (int y = 0; y < directShot.fHeight; ++y)
			{
				for (int x = 0; x < directShot.fWidth; ++x)
				{
					lit += directShot.Data(x, y)[0] > 128;
					differing += memcmp(directShot.Data(x, y), changedShot.Data(x, y), 4) != 0;
				}
			}
		}

		// The scene's one %s as true and as false: the two games' last
		// frames are the same bytes, with more than leastLit pixels lit.
		void ExpectSameBytesEitherWay(const char* scene, int leastLit, const char* label = "")
		{
			char first[4096];
			snprintf(first, sizeof(first), scene, "true");
			char second[4096];
			snprintf(second, sizeof(second), scene, "false");
			int lit = 0;
			int differing = 0;
			ASSERT_NO_FATAL_FAILURE(CompareChangedWithDirect(first, second, lit, differing));
			EXPECT_GT(lit, leastLit) << label;
			EXPECT_EQ(0, differing) << label;
		}

		Screenshot fShot;
		int fWidth = 0;
		int fHeight = 0;
};

// The games run with the driver's exact sampling while it lives: its default
// fixed-point sampler rounds a texel apart by where the text sits in its
// page, which comparisons of texts placed in other slots would see.
class ExactSampling
{
	public:
		ExactSampling() { setenv("LP_PERF", "no_linear", 1); }
		~ExactSampling() { unsetenv("LP_PERF"); }
};

const char* const kScene =
	"display.setDefault('background', 0, 0, 0)\n"
	"local t = display.newText('Hello World', 160, 100, native.systemFont, 32)\n"
	"%s\n"
	"local b = t.contentBounds\n"
	"print(string.format('BOX %%d %%d %%d %%d', b.xMin, b.yMin, b.xMax, b.yMax))\n";

std::string
Scene(const char* extra)
{
	char text[1024];
	snprintf(text, sizeof(text), kScene, extra);
	return text;
}

} // namespace

TEST_F(TextPixelTest, WhiteTextLightsOnlyItsBox)
{
	Write("main.lua", Scene(""));
	Box box;
	ASSERT_NO_FATAL_FAILURE(Run("320x480", box));
	ASSERT_LT(box.xMin, box.xMax);
	int brightInside = 0;
	int litOutside = 0;
	for (int y = 0; y < fHeight; ++y)
	{
		for (int x = 0; x < fWidth; ++x)
		{
			const uint8_t* p = At(x, y);
			bool inside = x >= box.xMin && x < box.xMax && y >= box.yMin && y < box.yMax;
			brightInside += inside && p[0] > 200 && p[1] > 200 && p[2] > 200;
			litOutside += !inside && (p[0] | p[1] | p[2]) != 0;
		}
	}
	EXPECT_GT(brightInside, 20);
	EXPECT_EQ(0, litOutside);
}

TEST_F(TextPixelTest, FillColorColoursTheGlyphs)
{
	Write("main.lua", Scene("t:setFillColor(1, 0, 0)"));
	Box box;
	ASSERT_NO_FATAL_FAILURE(Run("320x480", box));
	int red = 0;
	int other = 0;
	for (int y = box.yMin; y < box.yMax; ++y)
	{
		for (int x = box.xMin; x < box.xMax; ++x)
		{
			const uint8_t* p = At(x, y);
			red += p[0] > 200;
			other += p[1] != 0 || p[2] != 0;
		}
	}
	EXPECT_GT(red, 20);
	EXPECT_EQ(0, other);
}

TEST_F(TextPixelTest, ContentScalingRendersAtScreenSize)
{
	// 160x240 content on a 320x480 window: two pixels per content unit.
	Write("config.lua", "application = { content = { width = 160, height = 240, scale = 'letterbox' } }\n");
	Write("main.lua",
		"display.setDefault('background', 0, 0, 0)\n"
		"local t = display.newText('Hello', 80, 50, native.systemFont, 16)\n"
		"local b = t.contentBounds\n"
		"print(string.format('BOX %d %d %d %d', 2 * b.xMin, 2 * b.yMin, 2 * b.xMax, 2 * b.yMax))\n"
		"print('SIZE ' .. t.size)\n");
	Box box;
	ASSERT_NO_FATAL_FAILURE(Run("320x480", box));
	int bright = 0;
	int litOutside = 0;
	for (int y = 0; y < fHeight; ++y)
	{
		for (int x = 0; x < fWidth; ++x)
		{
			const uint8_t* p = At(x, y);
			bool inside = x >= box.xMin && x < box.xMax && y >= box.yMin && y < box.yMax;
			bright += inside && p[0] > 200;
			litOutside += !inside && p[0] != 0;
		}
	}
	EXPECT_GT(bright, 20);
	EXPECT_EQ(0, litOutside);
}

// A text whose string changes keeps its bitmap and texture: longer, shorter,
// multiline, wrapped, aligned, resized and empty texts, each changed over
// three frames and back, must draw what texts made with their last strings
// draw, to the byte.
TEST_F(TextPixelTest, ChangedTextsDrawAsNewOnes)
{
	const char* const kTexts =
		"display.setDefault('background', 0, 0, 0)\n"
		"local steps = {\n"
		"	{ { '12' }, { '12345678' }, { '1' }, { '12' } },\n"
		"	{ { 'a\\nb' }, { 'single' }, { 'a\\nb' } },\n"
		"	{ { 'many words that wrap', 80 }, { 'x', 80 }, { 'many words that wrap', 80 } },\n"
		"	{ { 'ab', 100, 'center' }, { 'abcdef', 100, 'center' }, { 'ab', 100, 'center' } },\n"
		"	{ { 'Size', 0, 'left', 12 }, { 'Sized', 0, 'left', 24 }, { 'Size', 0, 'left', 12 } },\n"
		"	{ { '' }, { 'W' }, { '' }, { 'Wm' } },\n"
		"}\n"
		"local texts = {}\n"
		"local function make(i, s)\n"
		"	local t = display.newText{ text = s[1], x = 10, y = 10 + 70 * (i - 1), width = s[2] or 0,\n"
		"		align = s[3], fontSize = s[4] or 16 }\n"
		"	t.anchorX, t.anchorY = 0, 0\n"
		"	return t\n"
		"end\n"
		"for i, s in ipairs(steps) do\n"
		"	texts[i] = make(i, %s)\n"
		"end\n"
		"local frame = 0\n"
		"Runtime:addEventListener('enterFrame', function()\n"
		"	frame = frame + 1\n"
		"	if %s then return end\n"
		"	for i, s in ipairs(steps) do\n"
		"		local step = s[frame] or s[#s]\n"
		"		texts[i].text, texts[i].size = step[1], step[4] or 16\n"
		"	end\n"
		"end)\n";
	char changed[4096];
	snprintf(changed, sizeof(changed), kTexts, "s[1]", "false");
	char direct[4096];
	snprintf(direct, sizeof(direct), kTexts, "s[#s]", "true");

	int lit = 0;
	int differing = 0;
	ASSERT_NO_FATAL_FAILURE(CompareChangedWithDirect(changed, direct, lit, differing));
	EXPECT_GT(lit, 200);
	EXPECT_EQ(0, differing);
}

// Many texts changed in one frame are laid out together before it is drawn:
// at content scale 1 and 2, with new lines, wrapping, alignments, sizes and
// empty strings, and with texts removed right after they changed, they must
// draw what texts made with their last strings draw, to the byte.
TEST_F(TextPixelTest, ManyChangedTextsDrawAsNewOnes)
{
	const char* const kTexts =
		"display.setDefault('background', 0, 0, 0)\n"
		"local kinds = {\n"
		"	function(n) return { tostring(n * 7919) } end,\n"
		"	function(n) return { 'line ' .. n .. '\\nnext' } end,\n"
		"	function(n) return { 'words that wrap ' .. n, 50 } end,\n"
		"	function(n) return { 'c' .. n, 50, 'center' } end,\n"
		"	function(n) return { 'R' .. n, 50, 'right' } end,\n"
		"	function(n) return { n %% 3 == 0 and '' or 'Wm' .. n, 0, 'left', 8 + n %% 5 } end,\n"
		"}\n"
		"local COUNT, LAST = 48, 3\n"
		"local function step(i, frame) return kinds[(i - 1) %% #kinds + 1](i + 13 * frame) end\n"
		"local texts = {}\n"
		"for i = 1, COUNT do\n"
		"	local s = step(i, %s)\n"
		"	local t = display.newText{ text = s[1], x = 2 + 58 * ((i - 1) %% 4), y = 2 + 36 * math.floor((i - 1) / 4),\n"
		"		width = s[2] or 0, align = s[3], fontSize = s[4] or 10 }\n"
		"	t.anchorX, t.anchorY = 0, 0\n"
		"	texts[i] = t\n"
		"end\n"
		"local frame = 0\n"
		"Runtime:addEventListener('enterFrame', function()\n"
		"	frame = frame + 1\n"
		"	if frame > LAST then return end\n"
		"	for i = 1, COUNT do\n"
		"		local s = step(i, %s)\n"
		"		texts[i].text, texts[i].size = s[1], s[4] or 10\n"
		"	end\n"
		"	if frame == 2 then for i = 5, COUNT, 5 do texts[i]:removeSelf() end end\n"
		"end)\n";
	char changed[4096];
	snprintf(changed, sizeof(changed), kTexts, "0", "frame");
	char direct[4096];
	snprintf(direct, sizeof(direct), kTexts, "LAST", "LAST");

	for (const char* config : { "", "application = { content = { width = 120, height = 220, scale = 'letterbox' } }\n" })
	{
		Write("config.lua", config);
		int lit = 0;
		int differing = 0;
		ASSERT_NO_FATAL_FAILURE(CompareChangedWithDirect(changed, direct, lit, differing));
		EXPECT_GT(lit, 1000) << config;
		EXPECT_EQ(0, differing) << config;
	}
}

// Texts changed in a frame go to the layout thread in runs while the game
// goes on changing them: texts changed twice in one frame (after their first
// string was handed over), resized, read back right away (text.width) or
// removed after they were handed over must draw what texts made with their
// last strings draw, to the byte.
TEST_F(TextPixelTest, TextsChangedInRunsDrawAsNewOnes)
{
	const char* const kTexts =
		"display.setDefault('background', 0, 0, 0)\n"
		"local COUNT, LAST, CHANGING = 240, 3, %s\n"
		"local function label(i, frame) return tostring((i * 37 + frame * 1009) %% 100000) end\n"
		"local texts = {}\n"
		"for i = 1, COUNT do\n"
		"	local t = display.newText(label(i, CHANGING and 0 or LAST), 2 + 40 * ((i - 1) %% 6),\n"
		"		2 + 11 * math.floor((i - 1) / 6), native.systemFont, 9)\n"
		"	t.anchorX, t.anchorY = 0, 0\n"
		"	texts[i] = t\n"
		"end\n"
		"if not CHANGING then\n"
		"	for i = 7, COUNT, 7 do texts[i].size = 9 + LAST %% 2 end\n"
		"	for i = 13, COUNT, 13 do texts[i]:removeSelf() end\n"
		"end\n"
		"local frame = 0\n"
		"Runtime:addEventListener('enterFrame', function()\n"
		"	frame = frame + 1\n"
		"	if not CHANGING or frame > LAST then return end\n"
		"	local kept = function(i) return frame < 3 or i %% 13 ~= 0 end\n"
		"	for i = 1, COUNT do if kept(i) then texts[i].text = 'x' .. label(i, frame + 7) end end\n"
		"	for i = 1, COUNT do\n"
		"		if kept(i) then\n"
		"			texts[i].text = label(i, frame)\n"
		"			if i %% 7 == 0 then texts[i].size = 9 + frame %% 2 end\n"
		"			if i %% 11 == 0 then assert(texts[i].width > 0) end\n"
		"		end\n"
		"	end\n"
		"	if frame == 2 then for i = 13, COUNT, 13 do texts[i].text = 'gone'; texts[i]:removeSelf() end end\n"
		"end)\n";
	ExactSampling exact;
	ExpectSameBytesEitherWay(kTexts, 2000);
}

// Texts with a plain colour fill draw from the shared text pages; a fill
// with an effect (filter.color: the colour alone, as the plain fill) keeps
// the text mask. Both make the same product from the same bitmap, so with
// the driver's exact sampling they give the same bytes: at whole-pixel
// positions, with alpha, scaled, added, overlapping, changed every frame, at
// content scale 1 and 2.
TEST_F(TextPixelTest, TextsFromTheSharedPagesDrawAsMaskedOnes)
{
	const char* const kTexts =
		"display.setDefault('background', 0, 0, 0)\n"
		"local specs = {\n"
		"	{ 'Hello World', 10, 10, { 1, 1, 1 } },\n"
		"	{ 'Counter', 12, 50, { 1, 0.5, 0.25 } },\n"
		"	{ 'Alpha', 14, 90, { 0.9, 1, 0.4, 0.6 } },\n"
		"	{ 'Scaled', 16, 130, { 1, 0.3, 1 } },\n"
		"	{ 'Added', 18, 170, { 0.8, 0.3, 0.9 } },\n"
		"	{ 'Over it', 20, 172, { 1, 0.6, 0.1 } },\n"
		"}\n"
		"local texts = {}\n"
		"for i, s in ipairs(specs) do\n"
		"	local t = display.newText(s[1], s[2], s[3], native.systemFont, 11 + i)\n"
		"	t.anchorX, t.anchorY = 0, 0\n"
		"	t:setFillColor(unpack(s[4]))\n"
		"	if %s then t.fill.effect = 'filter.color' end\n"
		"	texts[i] = t\n"
		"end\n"
		"texts[3].alpha = 0.7\n"
		"texts[4].xScale, texts[4].yScale = 2, 3\n"
		"texts[5].blendMode = 'add'\n"
		"local frame = 0\n"
		"Runtime:addEventListener('enterFrame', function()\n"
		"	frame = frame + 1\n"
		"	texts[1].text = 'Frame ' .. frame\n"
		"	texts[2].text = 'Counter ' .. frame * 777\n"
		"end)\n";
	ExactSampling exact;
	for (const char* config : {
			 "application = { content = { width = 240, height = 440 } }\n",
			 "application = { content = { width = 120, height = 220, scale = 'letterbox' } }\n" })
	{
		Write("config.lua", config);
		ExpectSameBytesEitherWay(kTexts, 300, config);
	}
}
