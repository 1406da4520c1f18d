/*
 * Checks how text bitmaps are packed into shared pages and drawn from them. The packing tests use
 * an atlas without a display and look at slot positions, page counts and copied bytes. The drawing
 * tests put texts with made-up bitmaps of known size on a stage, count the draws, and allocate
 * slots of their own in the display's atlas to find out which places the texts hold or have given
 * back.
 */
#include "../display/StageDrawSupport.h"

#include "Kav_BufferBitmap.h"
#include "Kav_Paint.h"
#include "Kav_PlatformFont.h"
#include "Kav_Shader.h"
#include "Kav_ShaderFactory.h"
#include "Kav_TextAtlas.h"
#include "Kav_TextAtlasPage.h"
#include "Kav_TextObject.h"

#include <gtest/gtest.h>

#include <string.h>

#include <memory>
#include <vector>

using namespace Kav;

namespace
{

// ---------------------------------------------------------------------------
// Packing

bool
Overlap(const TextAtlas::Slot& a, const TextAtlas::Slot& b)
{
	// The ranges are half open, so slots that only touch do not overlap: one at x 0 with width 32
	// and one at x 32 fail the test 32 < 32.
	return a.fPage == b.fPage && a.fX < b.fX + b.fWidth && b.fX < a.fX + a.fWidth
		&& a.fY < b.fY + b.fHeight && b.fY < a.fY + a.fHeight;
}

TEST(TextAtlas, SlotsOfManyTextsDoNotOverlapAndFillOnePageFirst)
{
	TextAtlas atlas(nullptr, 256);
	std::vector<TextAtlas::Slot> slots;
	for (uint32_t i = 0; i < 60; i++)
	{
		TextAtlas::Slot slot;
		// Widths run from 10 to 40 in steps of 5 and heights from 12 to 14, so slots of mixed
		// sizes must share the page.
		ASSERT_TRUE(atlas.Allocate(10 + i % 7 * 5, 12 + i % 3, slot)) << i;
		EXPECT_TRUE(TextAtlas::Fits(slot, 10 + i % 7 * 5, 12 + i % 3));
		EXPECT_LE(slot.fX + slot.fWidth, 256u);
		EXPECT_LE(slot.fY + slot.fHeight, 256u);
		for (const TextAtlas::Slot& other : slots)
		{
			ASSERT_FALSE(Overlap(slot, other)) << i;
		}
		slots.push_back(slot);
	}
	EXPECT_EQ(1u, atlas.GetPageCount());
}

TEST(TextAtlas, AFreedSlotIsTakenAgainAndAFullPageIsFollowedByAnother)
{
	TextAtlas atlas(nullptr, 64);
	// 30 pixels wide take 40 with border and room to grow: one per shelf row
	// of 64, shelves of 16 rows: four fit a page.
	std::vector<TextAtlas::Slot> slots(4);
	for (TextAtlas::Slot& slot : slots)
	{
		ASSERT_TRUE(atlas.Allocate(30, 12, slot));
	}
	EXPECT_EQ(1u, atlas.GetPageCount());

	atlas.Free(slots[2]);
	TextAtlas::Slot again;
	ASSERT_TRUE(atlas.Allocate(30, 12, again));
	EXPECT_EQ(slots[2].fPage, again.fPage);
	EXPECT_EQ(slots[2].fX, again.fX);
	EXPECT_EQ(slots[2].fY, again.fY);

	TextAtlas::Slot next;
	// The slot taken again has filled the first page once more, so this fifth bitmap needs a
	// second one.
	ASSERT_TRUE(atlas.Allocate(30, 12, next));
	EXPECT_EQ(2u, atlas.GetPageCount());
	EXPECT_NE(slots[0].fPage, next.fPage);

	// Neighbours freed on one shelf join: a wider bitmap fits their span.
	TextAtlas narrowAtlas(nullptr, 64);
	TextAtlas::Slot a, b, wide;
	ASSERT_TRUE(narrowAtlas.Allocate(10, 12, a));
	ASSERT_TRUE(narrowAtlas.Allocate(10, 12, b));
	narrowAtlas.Free(a);
	narrowAtlas.Free(b);
	// Neither freed slot was made for 40 pixels; starting at x 0 on the same shelf shows that the
	// joined span was used and not a new shelf.
	ASSERT_TRUE(narrowAtlas.Allocate(40, 12, wide));
	EXPECT_EQ(0u, wide.fX);
	EXPECT_EQ(a.fY, wide.fY);
}

TEST(TextAtlas, ABitmapLargerThanAPageOrBeyondTheLastPageFindsNoSlot)
{
	TextAtlas atlas(nullptr, 32);
	TextAtlas::Slot slot;
	// The border adds a pixel on each side: 31 needs 33 and cannot fit in 32, while 30 needs
	// exactly 32 and fills the page, with no room left to grow.
	EXPECT_FALSE(atlas.Allocate(31, 4, slot));
	EXPECT_FALSE(atlas.Allocate(4, 31, slot));
	EXPECT_TRUE(atlas.Allocate(30, 30, slot));
	// Starts at 1 because the allocation above has already filled the first page.
	for (int i = 1; i < TextAtlas::kMaxPageCount; i++)
	{
		ASSERT_TRUE(atlas.Allocate(30, 30, slot));
	}
	EXPECT_FALSE(atlas.Allocate(30, 30, slot));
	EXPECT_EQ(size_t(TextAtlas::kMaxPageCount), atlas.GetPageCount());
}

TEST(TextAtlas, WriteCopiesTheBitmapWithItsEdgesRepeatedAndMarksItsRows)
{
	TextAtlas atlas(nullptr, 64);
	TextAtlas::Slot first, slot;
	ASSERT_TRUE(atlas.Allocate(3, 2, first));
	// A second slot lies away from the page's corner, so a write that ignored the slot's position
	// would be noticed.
	ASSERT_TRUE(atlas.Allocate(3, 2, slot));
	TextAtlasPage& page = *slot.fPage;
	// Empties the band of changed rows, so that the rows reported below come from Write alone.
	page.ReleaseData();
	// Rows 4 bytes apart, the last byte of each is padding.
	const unsigned char pixels[] = { 1, 2, 3, 99, 4, 5, 6, 99 };
	atlas.Write(slot, pixels, 3, 2, 4);
	const unsigned char expected[4][5] = {
		{ 1, 1, 2, 3, 3 },
		{ 1, 1, 2, 3, 3 },
		{ 4, 4, 5, 6, 6 },
		{ 4, 4, 5, 6, 6 }
	};
	for (uint32_t y = 0; y < 4; y++)
	{
		// The slot's position is the corner of its border, not the bitmap's first pixel: 3 x 2
		// pixels fill 5 x 4 bytes from there.
		EXPECT_EQ(0, memcmp(expected[y], page.Row(slot.fY + y) + slot.fX, 5)) << "row " << y;
	}
	uint32_t firstRow = 0, count = 0;
	page.GetChangedRows(firstRow, count);
	EXPECT_EQ(slot.fY, firstRow);
	EXPECT_EQ(4u, count);
	page.ReleaseData();
	page.GetChangedRows(firstRow, count);
	EXPECT_EQ(0u, count) << "an upload starts a new band";
}

// ---------------------------------------------------------------------------
// Drawing from the pages

class FakeFont : public PlatformFont
{
	public:
		explicit FakeFont(float size) :
			fSize(size) {}
		virtual PlatformFont* Clone(Kav_Allocator*) const override { return new FakeFont(fSize); }
		virtual const char* Name() const override { return "fake"; }
		virtual void SetSize(float size) override { fSize = size; }
		virtual float Size() const override { return fSize; }
		virtual void* NativeObject() const override { return nullptr; }

	private:
		float fSize;
};

// Text bitmaps of 6 x 10 pixels a character, every pixel the character.
class TextPlatform : public TestPlatform
{
	public:
		virtual float GetStandardFontSize() const override { return 12.0f; }
		virtual PlatformFont* CreateSystemFont(int, float size) const override { return new FakeFont(size); }
		// The size depends on the string's length alone, so tests can work out slots: "abc" gives
		// 18 x 10. The font, the wanted size and the alignment are ignored.
		virtual PlatformBitmap* CreateTextBitmap(const char* text, const PlatformFont*, int, int, const char*, float& baselineOffset) const override
		{
			size_t length = strlen(text);
			BufferBitmap* bitmap = new BufferBitmap(GetAllocator(), uint32_t(6 * length), 10, PlatformBitmap::kMask, PlatformBitmap::kUp);
			unsigned char* bits = static_cast<unsigned char*>(bitmap->GetBits(GetAllocator()));
			for (uint32_t x = 0; x < 6 * length; x++)
			{
				for (uint32_t y = 0; y < 10; y++)
				{
					bits[y * 6 * length + x] = (unsigned char)text[x / 6];
				}
			}
			baselineOffset = 0.0f;
			return bitmap;
		}
};

class TextPageDraw : public DisplayTest::StageDrawFixture<TextPlatform>
{
	protected:
		TextObject* NewText(const char* text, float x, float y)
		{
			TextObject* object = new TextObject(GetDisplay(), text, nullptr, "left", 0.0f, 0.0f);
			GetDisplay().GetStage()->Insert(-1, object, false);
			object->Translate(x, y);
			return object;
		}
};

TEST_F(TextPageDraw, TextsWithPlainColoursShareOneDrawFromOnePage)
{
	ASSERT_NE(nullptr, GetDisplay().GetShaderFactory());
	std::vector<TextObject*> texts;
	for (int i = 0; i < 40; i++)
	{
		texts.push_back(NewText(i % 2 ? "odd" : "even", float(i * 7), float(i * 3)));
		// Each text gets its own green value, at most 39 * 6 = 234, which stays within its byte;
		// different colours must not split the draw.
		texts.back()->SetFillColor(Color(0xff0000ffu | uint32_t(i * 6) << 8));
	}
	EXPECT_EQ(1u, Draw());
	EXPECT_EQ(1u, GetDisplay().GetTextAtlas().GetPageCount());

	// Changed texts keep drawing together, a grown one from a new slot.
	texts[3]->SetText("a much longer text than before");
	// As many letters as "even", so the bitmap stays 24 x 10 while its pixels change.
	texts[4]->SetText("odd!");
	EXPECT_EQ(1u, Draw());

	// A fill with an effect goes through the text mask: its own draw between
	// the two runs of texts around it.
	Shader* effect = GetDisplay().GetShaderFactory()->NewShader(ShaderName::kCategoryFilter, "color");
	ASSERT_NE(nullptr, effect);
	texts[20]->GetFill()->SetEffect(effect);
	// Texts 0 to 19, text 20 alone, then texts 21 to 39.
	EXPECT_EQ(3u, Draw());
}

TEST_F(TextPageDraw, ATextGivesItsSlotBackWhenDeletedOrOutgrown)
{
	// "abc" is 18 x 10 pixels: the first slot, 32 wide; a neighbour after it.
	TextObject* text = NewText("abc", 0.0f, 0.0f);
	// Drawing is what gives the text its slot; without it the neighbour below would get x 0.
	Draw();
	TextAtlas& atlas = GetDisplay().GetTextAtlas();
	TextAtlas::Slot neighbour;
	ASSERT_TRUE(atlas.Allocate(18, 10, neighbour));
	ASSERT_EQ(32u, neighbour.fX);

	// Outgrown: the text moves past the neighbour, its old slot is free.
	text->SetText("abcdefghijklmnopqrstuvwxyz");
	EXPECT_EQ(1u, Draw());
	TextAtlas::Slot reused;
	ASSERT_TRUE(atlas.Allocate(18, 10, reused));
	EXPECT_EQ(0u, reused.fX);
	EXPECT_EQ(0u, reused.fY);

	// Removed: its slot too.
	GetDisplay().GetStage()->Remove(0);
	TextAtlas::Slot wide;
	// As wide as the removed text, 156 pixels. The slots at 0 and 32 are still held, so landing at
	// 64 means that the text's place was free again.
	ASSERT_TRUE(atlas.Allocate(26 * 6, 10, wide));
	EXPECT_EQ(64u, wide.fX);
	EXPECT_EQ(0u, wide.fY);
}

} // namespace
