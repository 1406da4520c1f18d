/*
 * Checks a bitmap mask's size, hit testing, bounds and the matrix that maps content coordinates
 * onto its texture. Every mask is made from the same tiny bitmap with known pixel values, so the
 * expected results can be worked out by hand. The fixture owns the allocator and the texture
 * factory, while each test owns its masks and releases them before the fixture goes.
 */
#include "Kav_BitmapMask.h"
#include "Kav_BitmapPaint.h"
#include "Kav_BufferBitmap.h"
#include "Kav_DisplayObject.h"
#include "Kav_Rect.h"
#include "Kav_TextureFactory.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Kav;

namespace
{

// A 4x2 one-byte mask whose pixel (x, y) holds x + 4y.
class BitmapMaskTest : public testing::Test
{
	protected:
		BitmapMaskTest() :
			fAllocator(Kav_AllocatorCreate()),
			fFactory(new TextureFactory(fAllocator))
		{
		}

		~BitmapMaskTest()
		{
			// The factory was created with the allocator, so it is deleted before it.
			delete fFactory;
			Kav_AllocatorDestroy(fAllocator);
		}

		BitmapMask* NewMask(float width, float height)
		{
			BufferBitmap* bitmap = new BufferBitmap(fAllocator, 4, 2, PlatformBitmap::kMask, PlatformBitmap::kUp);
			uint8_t* pixels = static_cast<uint8_t*>(bitmap->GetBits(fAllocator));
			// Fills both rows of four in one run: pixel (3, 1) is byte 7.
			for (int i = 0; i < 8; ++i)
			{
				pixels[i] = (uint8_t)i;
			}
			return new BitmapMask(BitmapPaint::NewBitmapFromBitmap(*fFactory, bitmap, false), width, height);
		}

		Kav_Allocator* fAllocator;
		TextureFactory* fFactory;
};

} // namespace

// A given size counts only when both sides are positive. With 100 x 0 the width is dropped too,
// and the texture's 4 x 2 is used.
TEST_F(BitmapMaskTest, ContentSizeFallsBackToTheTexture)
{
	struct Case
	{
			float width, height, expectedWidth, expectedHeight;
	} cases[] = {
		{ -1, -1, 4, 2 },
		{ 100, 0, 4, 2 },
		{ 0, 50, 4, 2 },
		{ 100, 50, 100, 50 },
	};
	for (const Case& c : cases)
	{
		std::unique_ptr<BitmapMask> mask(NewMask(c.width, c.height));
		float w = 0, h = 0;
		mask->GetContentSize(w, h);
		EXPECT_EQ(c.expectedWidth, w) << c.width << "x" << c.height;
		EXPECT_EQ(c.expectedHeight, h) << c.width << "x" << c.height;
	}

	std::unique_ptr<BitmapMask> mask(NewMask(100, 40));
	// On an existing size a negative side means no change: the width stays 100 and the height goes
	// from 40 to 50.
	mask->SetContentSize(-1, 50);
	float w = 0, h = 0;
	mask->GetContentSize(w, h);
	EXPECT_EQ(100, w);
	EXPECT_EQ(50, h);
}

TEST_F(BitmapMaskTest, HitsWhereThePixelIsNotZero)
{
	std::unique_ptr<BitmapMask> mask(NewMask(-1, -1));
	EXPECT_FALSE(mask->HitTest(fAllocator, 0, 0));
	EXPECT_TRUE(mask->HitTest(fAllocator, 1, 0));
	EXPECT_TRUE(mask->HitTest(fAllocator, 3, 1));
	// Needs a range check on x: taken as a plain offset, 4 would land on the second row's first
	// byte, which is not zero.
	EXPECT_FALSE(mask->HitTest(fAllocator, 4, 0));
	EXPECT_FALSE(mask->HitTest(fAllocator, 0, -1));
}

TEST_F(BitmapMaskTest, BoundsFollowTheTransform)
{
	std::unique_ptr<BitmapMask> mask(NewMask(-1, -1));
	Rect bounds;
	mask->GetSelfBounds(bounds);
	EXPECT_FLOAT_EQ(-2, bounds.xMin);
	EXPECT_FLOAT_EQ(1, bounds.yMax);

	// The 4 x 2 rectangle spans -2 to 2 and -1 to 1 around its origin. Turned by 90 degrees it is
	// 2 wide and 4 high, and moved by 10 it spans 9 to 11 in x.
	mask->GetTransform().SetProperty(Transform::kRotation, 90);
	mask->GetTransform().SetProperty(Transform::kOriginX, 10);
	mask->GetSelfBounds(bounds);
	EXPECT_NEAR(9, bounds.xMin, 1e-4);
	EXPECT_NEAR(11, bounds.xMax, 1e-4);
	EXPECT_NEAR(-2, bounds.yMin, 1e-4);
	EXPECT_NEAR(2, bounds.yMax, 1e-4);
}

// The mask's rectangle, centred on its origin, maps onto [0, 1] x [0, 1].
TEST_F(BitmapMaskTest, MaskMatrixMapsTheRectangleOntoTheTexture)
{
	std::unique_ptr<BitmapMask> mask(NewMask(40, 20));
	mask->GetTransform().SetProperty(Transform::kOriginX, 5);
	Matrix content;
	// The content offset and the mask's own origin add up, which puts the centre at (105, 200).
	// Half of 40 x 20 to either side gives the corners (85, 190) and (125, 210).
	content.Translate(100, 200);
	Matrix m;
	DisplayObject::ComputeMaskMatrix(m, content, *mask);
	struct Case
	{
			float x, y, u, v;
	} cases[] = {
		{ 105, 200, 0.5f, 0.5f },
		{ 85, 190, 0, 0 },
		{ 125, 210, 1, 1 },
	};
	for (const Case& c : cases)
	{
		Vertex2 p = { c.x, c.y };
		m.Apply(p);
		EXPECT_NEAR(c.u, p.x, 1e-5) << c.x << "," << c.y;
		EXPECT_NEAR(c.v, p.y, 1e-5) << c.x << "," << c.y;
	}
}
