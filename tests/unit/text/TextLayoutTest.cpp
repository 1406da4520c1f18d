#include "TextTestSupport.h"

#include "Kav_LinuxFont.h"
#include "Kav_LinuxTextLayout.h"

#include <string>
#include <vector>

namespace
{

using Kav::LinuxTextLayout;

const Kav::LinuxFont&
AsLinuxFont(const Kav::PlatformFont& font)
{
	return dynamic_cast<const Kav::LinuxFont&>(font);
}

// "one two three four" wrapped at 100 pixels: the words break onto lines, and
// the caret's place answers the line queries.
TEST_F(TextTest, CaretPlacesFollowTheWrappedLines)
{
	auto font = SystemFont(20.0f);
	const std::string text = "one two three four";
	LinuxTextLayout layout(text, AsLinuxFont(*font).GetDescription());
	layout.WrapInside(100);

	LinuxTextLayout::Box start = layout.GetCaret(0);
	LinuxTextLayout::Box three = layout.GetCaret(text.find("three"));
	EXPECT_DOUBLE_EQ(0.0, start.x);
	EXPECT_GT(start.height, 15.0);
	EXPECT_GT(three.y, start.y) << "three begins a later line";
	EXPECT_DOUBLE_EQ(layout.GetCaret(text.size()).x, layout.GetCaret(1000).x) << "offsets past the end are clamped";

	// The first line ends before the space it broke at.
	size_t lineStart = 1;
	size_t lineEnd = 0;
	layout.GetLine(2, lineStart, lineEnd);
	EXPECT_EQ(0u, lineStart);
	EXPECT_EQ(text.find(" three"), lineEnd);
	EXPECT_DOUBLE_EQ(layout.GetCaret(2).y, layout.GetCaret(lineEnd).y) << "the line's end stays on it";

	// Up and down keep the column; off the first and last lines they go to the ends.
	EXPECT_EQ(0u, layout.GetOffsetOnNextLine(2, -1));
	EXPECT_EQ(text.find("three"), layout.GetOffsetOnNextLine(0, 1));
	EXPECT_EQ(text.size(), layout.GetOffsetOnNextLine(text.size() - 1, 1));

	// A point finds the nearest place; far right of a line is its end.
	EXPECT_EQ(0u, layout.GetOffsetAt(-5.0, start.y + 1.0));
	EXPECT_EQ(text.find("three"), layout.GetOffsetAt(0.0, three.y + 1.0));
}

// A selection over two centred lines covers the first from its caret to the
// right edge, the second from the left edge to its caret: one box a line.
TEST_F(TextTest, SelectionBoxesCoverEachLine)
{
	auto font = SystemFont(20.0f);
	const std::string text = "one two three four";
	LinuxTextLayout layout(text, AsLinuxFont(*font).GetDescription());
	layout.WrapInside(100);
	layout.SetAlignment(LinuxTextLayout::kAlignCenter);

	std::vector<LinuxTextLayout::Box> boxes = layout.GetSelection(text.find("two"), text.find("ree"));
	ASSERT_EQ(2u, boxes.size());
	EXPECT_NEAR(layout.GetCaret(text.find("two")).x, boxes[0].x, 0.01);
	EXPECT_NEAR(100.0, boxes[0].x + boxes[0].width, 0.01) << "to the right edge";
	EXPECT_GT(layout.GetCaret(text.find("three")).x, 0.0) << "the second line is centred";
	EXPECT_NEAR(0.0, boxes[1].x, 0.01) << "from the left edge";
	EXPECT_NEAR(layout.GetCaret(text.find("ree")).x, boxes[1].x + boxes[1].width, 0.01);
	EXPECT_GT(boxes[1].y, boxes[0].y);
	EXPECT_TRUE(layout.GetSelection(4, 4).empty());
	EXPECT_TRUE(layout.GetSelection(5, 2).empty());
}

// Texts drawn through the four-byte surface give the very bytes of drawing
// them straight into one-byte coverage: close and overlapping glyphs
// (ligatures, kerned pairs, combining marks, italics), wrapped and aligned
// lines, sizes from small to large.
TEST_F(TextTest, DrawingGivesTheBytesOfStraightCoverage)
{
	const char* texts[] = {
		"Button 123",
		"ffi fl Tj AV WA rn fjord jiffy",
		"e\xcc\x81 a\xcc\x88\xcc\x81 n\xcc\x83\xcc\x83\xcc\x83",
		"\xe4\xbd\xa0\xe5\xa5\xbd\xe4\xb8\x96\xe7\x95\x8c ///\\\\|||WWW",
		"The quick brown fox jumps over the lazy dog\nsecond line",
	};
	const float sizes[] = { 7.3f, 12.0f, 17.0f, 31.0f };
	for (float size : sizes)
	{
		auto font = SystemFont(size);
		for (const char* text : texts)
		{
			LinuxTextLayout layout(text, AsLinuxFont(*font).GetDescription());
			layout.WrapInside(160);
			layout.SetAlignment(LinuxTextLayout::kAlignCenter);
			const uint32_t width = 164, height = 120;
			std::vector<uint8_t> drawn(width * height, 0), straight(width * height, 0);
			layout.Draw(drawn.data(), width, height);
			layout.DrawIntoCoverage(straight.data(), width, height);
			EXPECT_EQ(straight, drawn) << text << " at " << size;
			EXPECT_NE(std::vector<uint8_t>(width * height, 0), drawn) << "something is drawn";
		}
	}
}

TEST(TextLayoutTest, AlignmentNames)
{
	EXPECT_EQ(LinuxTextLayout::kAlignCenter, LinuxTextLayout::AlignmentForName("center"));
	EXPECT_EQ(LinuxTextLayout::kAlignRight, LinuxTextLayout::AlignmentForName("right"));
	EXPECT_EQ(LinuxTextLayout::kAlignLeft, LinuxTextLayout::AlignmentForName("middle"));
	EXPECT_EQ(LinuxTextLayout::kAlignLeft, LinuxTextLayout::AlignmentForName(nullptr));
}

} // namespace
