/*
 * Checks how option tables are cut into the frames of an image sheet, and how a paint shows one of
 * those frames. NewSheet turns the text of a Lua table into a sheet, or returns a null reference
 * and leaves the error in fError. The tests cover the three ways to describe frames: a regular
 * grid, a list of rectangles and sprite sheet records. They compare pixel rectangles, texture
 * coordinates and trim offsets, and the last ones put ImageSheetPaint on top of a sheet.
 */
#include "SpriteTestSupport.h"

#include "Kav_ImageFrame.h"
#include "Kav_ImageSheetPaint.h"

#include <memory>

using namespace Kav;

namespace SpriteTest
{

class ImageSheetTest : public SheetFixture
{
};

// These checks do not stop at a mismatch, so one call reports each field that is wrong.
static void
ExpectRect(const ImageFrame& frame, int x, int y, int w, int h)
{
	EXPECT_EQ(x, frame.GetX());
	EXPECT_EQ(y, frame.GetY());
	EXPECT_EQ(w, frame.GetWidth());
	EXPECT_EQ(h, frame.GetHeight());
}

static void
ExpectTexCoords(const ImageFrame& frame, float s0, float t0, float s1, float t1)
{
	EXPECT_FLOAT_EQ(s0, frame.GetS0());
	EXPECT_FLOAT_EQ(t0, frame.GetT0());
	EXPECT_FLOAT_EQ(s1, frame.GetS1());
	EXPECT_FLOAT_EQ(t1, frame.GetT1());
}

// Rows of four: the grid moves down once the next frame would not fit.
TEST_F(ImageSheetTest, GridCutsRowsOfFrames)
{
	ImageSheet::Ref sheet = NewSheet("{ width = 64, height = 64, numFrames = 16 }");
	ASSERT_TRUE(sheet.NotNull()) << fError;
	ASSERT_EQ(16, sheet->GetNumFrames());
	ExpectRect(*sheet->GetFrame(3), 192, 0, 64, 64);
	ExpectRect(*sheet->GetFrame(4), 0, 64, 64, 64);
	ExpectRect(*sheet->GetFrame(15), 192, 192, 64, 64);
	// Frame 5 starts at (64, 64) in the 256x256 texture, and 64 / 256 = 0.25.
	ExpectTexCoords(*sheet->GetFrame(5), 0.25f, 0.25f, 0.5f, 0.5f);
	EXPECT_FALSE(sheet->GetFrame(5)->IsTrimmed());
	// One past the last frame gives null.
	EXPECT_EQ(nullptr, sheet->GetFrame(16));
}

TEST_F(ImageSheetTest, GridBorderAndContentScale)
{
	ImageSheet::Ref bordered = NewSheet("{ width = 64, height = 64, border = 2, numFrames = 4 }");
	ASSERT_TRUE(bordered.NotNull()) << fError;
	ExpectRect(*bordered->GetFrame(0), 2, 2, 64, 64);
	// Each frame has a border on both sides, so the next one starts 64 + 2 * 2 = 68 further on: 2,
	// 70, 138.
	ExpectRect(*bordered->GetFrame(1), 70, 2, 64, 64);
	// 70 + 6 + 128 = 204 fits, 138 + 6 + 128 = 272 does not.
	ExpectRect(*bordered->GetFrame(3), 2, 70, 64, 64);

	// A 128-unit sheet over 256 pixels doubles every texture rectangle.
	ImageSheet::Ref scaled = NewSheet("{ width = 64, height = 64, numFrames = 4, sheetContentWidth = 128, sheetContentHeight = 128 }");
	ASSERT_TRUE(scaled.NotNull()) << fError;
	// The rectangle stays in content units; the texture coordinates are fractions of the sheet, 64
	// / 128 = 0.5.
	ExpectRect(*scaled->GetFrame(3), 64, 64, 64, 64);
	ExpectTexCoords(*scaled->GetFrame(0), 0.0f, 0.0f, 0.5f, 0.5f);
	ExpectTexCoords(*scaled->GetFrame(3), 0.5f, 0.5f, 1.0f, 1.0f);
}

TEST_F(ImageSheetTest, SampledInsideMovesEveryEdgeHalfATexel)
{
	ImageSheet::Ref sheet = NewSheet("{ width = 64, height = 32, numFrames = 1 }", 256, 128, true);
	ASSERT_TRUE(sheet.NotNull()) << fError;
	// Without the inset the frame would span 0..0.25 both ways, 64 of 256 and 32 of 128 pixels.
	// Each edge moves inwards by half a texel of its own axis.
	ExpectTexCoords(*sheet->GetFrame(0), 0.5f / 256, 0.5f / 128, 0.25f - 0.5f / 256, 0.25f - 0.5f / 128);
}

TEST_F(ImageSheetTest, BadOptionsRaiseTheirMessages)
{
	struct Case
	{
			const char* options;
			const char* message;
	};
	// The grid limits come from the 256x256 texture: four rows of four frames hold 16, so 17 fail,
	// and with a border of 2 only three rows of three fit, so 10 fail. A single frame may not be
	// wider than the texture either, which rules out 257. Element numbers in the messages count
	// from 1.
	const Case cases[] = {
		{ "{ width = 64, height = 64, numFrames = 17 }",
			"Incorrect number of frames (w,h) = (64,64) with border (0) in texture (w,h) = (256,256). Failed after frame 17 out of 17." },
		{ "{ width = 64, height = 64, border = 2, numFrames = 10 }",
			"Incorrect number of frames (w,h) = (64,64) with border (2) in texture (w,h) = (256,256). Failed after frame 10 out of 10." },
		{ "{ width = 0, height = 64, numFrames = 1 }",
			"for single frame size, 'options' table must contain valid 'width' and 'height' values" },
		{ "{ width = 257, height = 64, numFrames = 1 }",
			"for single frame size, 'options' table must contain valid 'width' and 'height' values" },
		{ "{ frames = { { x = 0, y = 0, width = 8, height = 8 }, 5 } }",
			"However, element 2, i.e. options[2], was not a table." },
		{ "{ spriteSheetFrames = { 'x' } }",
			"'options.frames' should be a numerically-ordered array of tables. However, element 1, i.e. options.frames[1], was not a table." },
	};
	for (const Case& c : cases)
	{
		EXPECT_TRUE(NewSheet(c.options).IsNull()) << c.options;
		// The message is searched for within the error, so text around it does not matter.
		EXPECT_NE(std::string::npos, fError.find(c.message)) << c.options << "\n"
															 << fError;
	}
}

// Offsets are arithmetic shifts: (50 - 64) >> 1 = -7, (40 - 64) >> 1 = -12.
TEST_F(ImageSheetTest, FrameListTrimsSmallerFrames)
{
	ImageSheet::Ref sheet = NewSheet(
		"{ frames = {"
		"  { x = 10, y = 20, width = 50, height = 40, sourceX = 5, sourceY = 10, sourceWidth = 64, sourceHeight = 64 },"
		"  { x = 0, y = 0, width = 64, height = 64, sourceX = 5, sourceY = 5, sourceWidth = 64, sourceHeight = 64 },"
		"  { x = 0, y = 0, width = 63, height = 64, sourceX = 0, sourceY = 0, sourceWidth = 64, sourceHeight = 64 },"
		"  { x = 300, y = 300, width = 8, height = 8 } } }");
	ASSERT_TRUE(sheet.NotNull()) << fError;
	ASSERT_EQ(4, sheet->GetNumFrames());
	const ImageFrame& trimmed = *sheet->GetFrame(0);
	ExpectRect(trimmed, 10, 20, 50, 40);
	// The shift is added to the source position: 5 - 7 = -2 across and 10 - 12 = -2 down.
	EXPECT_FLOAT_EQ(-2.0f, trimmed.GetOffsetX());
	EXPECT_FLOAT_EQ(-2.0f, trimmed.GetOffsetY());
	EXPECT_EQ(64, trimmed.GetSourceWidth());
	EXPECT_TRUE(trimmed.IsTrimmed());
	// Not smaller than its source: no offsets at all.
	EXPECT_FLOAT_EQ(0.0f, sheet->GetFrame(1)->GetOffsetX());
	EXPECT_FALSE(sheet->GetFrame(1)->IsTrimmed());
	// (63 - 64) >> 1 is -1: a trim to the next lower integer.
	EXPECT_FLOAT_EQ(-1.0f, sheet->GetFrame(2)->GetOffsetX());
	// Being smaller in one direction is enough to count as trimmed; the height here equals the
	// source's.
	EXPECT_TRUE(sheet->GetFrame(2)->IsTrimmed());
	// Frames are not checked against the texture.
	ExpectRect(*sheet->GetFrame(3), 300, 300, 8, 8);
}

// A frame record without spriteSourceSize keeps the previous frame's size.
TEST_F(ImageSheetTest, SpriteSheetFramesCarrySourceSize)
{
	ImageSheet::Ref sheet = NewSheet(
		"{ spriteSheetFrames = {"
		"  { textureRect = { x = 0, y = 0, width = 50, height = 40 }, spriteColorRect = { x = 5, y = 10 },"
		"    spriteSourceSize = { width = 64, height = 64 }, spriteTrimmed = true },"
		"  { textureRect = { x = 64, y = 0, width = 30, height = 30 }, spriteTrimmed = true },"
		"  { textureRect = { x = 128.9, y = 0, width = 16, height = 16 } } } }");
	ASSERT_TRUE(sheet.NotNull()) << fError;
	ASSERT_EQ(3, sheet->GetNumFrames());
	EXPECT_FLOAT_EQ(-2.0f, sheet->GetFrame(0)->GetOffsetX());
	EXPECT_EQ(64, sheet->GetFrame(1)->GetSourceWidth());
	// The second record has no spriteColorRect either, so the x of 5 is carried over as well: 5 +
	// (30 - 64 >> 1) = 5 - 17 = -12.
	EXPECT_FLOAT_EQ(5.0f + (-34 >> 1), sheet->GetFrame(1)->GetOffsetX());
	// Fractions are cut off, 128.9 to 128. Without spriteTrimmed the frame counts as untrimmed,
	// although 16 is less than the carried size of 64.
	ExpectRect(*sheet->GetFrame(2), 128, 0, 16, 16);
	EXPECT_FALSE(sheet->GetFrame(2)->IsTrimmed());
}

TEST_F(ImageSheetTest, NoFrameFormGivesAnEmptySheet)
{
	ImageSheet::Ref sheet = NewSheet("{ numFrames = 0 }");
	ASSERT_TRUE(sheet.NotNull()) << fError;
	EXPECT_EQ(0, sheet->GetNumFrames());
	std::unique_ptr<ImageSheetPaint> paint(ImageSheetPaint::NewBitmap(sheet, 3));
	// There is no frame to clamp the requested 3 to, so the paint holds -1.
	EXPECT_EQ(-1, paint->GetFrame());
	EXPECT_EQ(nullptr, paint->GetImageFrame());
}

TEST_F(ImageSheetTest, PaintClampsAndMapsIntoItsFrame)
{
	ImageSheet::Ref sheet = NewSheet("{ width = 64, height = 64, numFrames = 10 }");
	ASSERT_TRUE(sheet.NotNull()) << fError;
	// Frame numbers are clamped to 0..9 here, so 99 gives 9 and -5 gives 0.
	std::unique_ptr<ImageSheetPaint> last(ImageSheetPaint::NewBitmap(sheet, 99));
	std::unique_ptr<ImageSheetPaint> first(ImageSheetPaint::NewBitmap(sheet, -5));
	EXPECT_EQ(9, last->GetFrame());
	EXPECT_EQ(0, first->GetFrame());
	EXPECT_EQ(Paint::kImageSheet, last->GetType());
	// A sheet paint also answers as a bitmap, with the same object.
	EXPECT_EQ(last.get(), last->AsPaint(Paint::kBitmap));
	EXPECT_EQ(nullptr, last->AsPaint(Paint::kGradient));
	// The sheet is shared: the test, and the two paints.
	EXPECT_EQ(3, sheet.GetReferenceCount());

	Array<Vertex2> coordinates(GetAllocator());
	coordinates.Append(Vertex2{ 0.0f, 0.0f });
	coordinates.Append(Vertex2{ 1.0f, 0.5f });
	last->SetFrame(5);
	// Frame 5 covers 0.25..0.5 both ways, and the coordinates are rewritten in place: the second
	// point's y becomes 0.25 + 0.5 * 0.25 = 0.375.
	last->UpdateTextureCoordinates(coordinates);
	EXPECT_FLOAT_EQ(0.25f, coordinates[0].x);
	EXPECT_FLOAT_EQ(0.25f, coordinates[0].y);
	EXPECT_FLOAT_EQ(0.5f, coordinates[1].x);
	EXPECT_FLOAT_EQ(0.375f, coordinates[1].y);

	std::unique_ptr<ImageSheetPaint> none(ImageSheetPaint::NewBitmapWithoutFrame(sheet));
	// Without a frame the coordinates are left alone. Mapping them into frame 5 once more would
	// turn 0.25 into 0.3125.
	none->UpdateTextureCoordinates(coordinates);
	EXPECT_FLOAT_EQ(0.25f, coordinates[0].x);
}

} // namespace SpriteTest
