/*
 * Checks the rectangle, vertex, power-of-two and fixed-point helpers with small numbers that can
 * be worked out by hand, and then the block pool. The rectangle tests centre on the empty state,
 * which is distinct from having zero area. The pool tests compare the page part of block addresses
 * to see which page served a request, so they depend on 4096-byte pages and on the order of the
 * calls.
 */
#include "Kav_BlockPool.h"
#include "Kav_FixedMath.h"
#include "Kav_Math.h"
#include "Kav_Rect.h"
#include "Kav_Vertex2.h"

#include <gtest/gtest.h>

#include <string.h>
#include <vector>

using namespace Kav;

namespace
{

// Emptiness is asserted first, which leaves the helper before the edges of an empty rectangle are
// compared.
void
ExpectRect(const Rect& r, float xMin, float yMin, float xMax, float yMax)
{
	ASSERT_TRUE(r.NotEmpty());
	EXPECT_FLOAT_EQ(xMin, r.xMin);
	EXPECT_FLOAT_EQ(yMin, r.yMin);
	EXPECT_FLOAT_EQ(xMax, r.xMax);
	EXPECT_FLOAT_EQ(yMax, r.yMax);
}

} // namespace

TEST(Rect, UnionIntersectAndHitTests)
{
	Rect r;
	EXPECT_FALSE(r.NotEmpty());
	// One point turns the empty rectangle into one of zero size that is no longer empty.
	r.Union(Vertex2{ 3, 4 });
	ExpectRect(r, 3, 4, 3, 4);
	r.Union(Vertex2{ 1, 6 });
	ExpectRect(r, 1, 4, 3, 6);

	// An empty rectangle adds nothing to a union, whichever side it is on.
	Rect empty;
	r.Union(empty);
	ExpectRect(r, 1, 4, 3, 6);
	empty.Union(r);
	ExpectRect(empty, 1, 4, 3, 6);

	// These two share just the edge x = 10, which does not count as an intersection.
	Rect a(0, 0, 10, 10), touching(10, 0, 20, 10);
	EXPECT_FALSE(a.Intersects(touching));
	Rect cut(a);
	cut.Intersect(touching);
	EXPECT_FALSE(cut.NotEmpty());
	Rect overlap(a);
	// The larger minimum and the smaller maximum win on each axis: x runs from 5 to 10 and y from
	// 0 to 5.
	overlap.Intersect(Rect(5, -5, 15, 5));
	ExpectRect(overlap, 5, 0, 10, 5);

	// The two overloads differ on the minimum edge: at x = 0 the vertex form misses and the form
	// with two floats hits.
	EXPECT_FALSE(a.HitTest(Vertex2{ 0, 5 }));
	EXPECT_TRUE(a.HitTest(0, 5));
	EXPECT_FALSE(Rect().HitTest(0, 0));
	EXPECT_TRUE(a.Contains(Rect(0, 0, 10, 5)));
	EXPECT_FALSE(a.Contains(Rect()));
}

TEST(Rect, ShapesAndTransforms)
{
	// Growing an empty rectangle by 2 treats it as a point at the origin.
	ExpectRect(Rect(Rect(), 2), -2, -2, 2, 2);
	ExpectRect(Rect(Rect(1, 1, 2, 2), 1), 0, 0, 3, 3);

	Rect r;
	r.SetCenterAndSize(10, 20, 4, 6);
	ExpectRect(r, 8, 17, 12, 23);
	r.MoveCenterToOrigin();
	ExpectRect(r, -2, -3, 2, 3);
	r.Translate(1, 1);
	// A negative scale does not swap the edges. After the translation x runs from -1 to 3, so
	// scaling by -1 leaves xMin at 1 and xMax at -3.
	r.Scale(-1, 2);
	ExpectRect(r, 1, -4, -3, 8);

	Rect empty;
	empty.Translate(5, 5);
	empty.Scale(2, 2);
	EXPECT_FALSE(empty.NotEmpty());

	Vertex2 corners[4];
	Rect(0, 1, 2, 3).GetCorners(corners);
	// Corner 1 is (xMin, yMax) and corner 2 is (xMax, yMin), so the order zigzags and does not
	// follow the outline.
	EXPECT_EQ(0, corners[1].x);
	EXPECT_EQ(3, corners[1].y);
	EXPECT_EQ(2, corners[2].x);
	EXPECT_EQ(1, corners[2].y);
	EXPECT_TRUE(Rect(0, 0, 0, 5).HasZeroArea());
}

TEST(Vertices, ArrayOperations)
{
	Vertex2 v[2] = { { 1, 2 }, { 3, 4 } };
	// Scaling comes before translation: 1 * 2 + 1 = 3 and 2 * 3 + 1 = 7.
	Kav_ScaleAndTranslateVertices(v, 2, 2, 3, 1, 1);
	EXPECT_EQ(3, v[0].x);
	EXPECT_EQ(7, v[0].y);
	// A count of zero leaves the array untouched.
	Kav_TranslateVertices(v, 0, 100, 100);
	EXPECT_EQ(3, v[0].x);

	Vertex2 quad[4] = { { 0, 0 }, { 0, 10 }, { 10, 0 }, { 10, 10 } };
	Vertex2 out[4];
	// The quad uses the same zigzag corner order, and each corner moves outwards by 1.
	Kav_OutsetQuad(out, quad);
	EXPECT_EQ(-1, out[0].x);
	EXPECT_EQ(11, out[1].y);
	EXPECT_EQ(11, out[3].x);
}

TEST(PowerOf2, Values)
{
	// Zero stays zero. Above 0x80000000 the next power does not fit in 32 bits, and the result is
	// 0.
	const uint32_t cases[][2] = { { 0, 0 }, { 1, 1 }, { 3, 4 }, { 4, 4 }, { 5, 8 }, { 0x80000000u, 0x80000000u }, { 0x80000001u, 0 } };
	for (auto& c : cases)
	{
		EXPECT_EQ(c[1], Kav_NextPowerOf2(c[0])) << c[0];
	}
	EXPECT_TRUE(Kav_IsPowerOf2(64));
	EXPECT_FALSE(Kav_IsPowerOf2(0));
	EXPECT_FALSE(Kav_IsPowerOf2(6));
	EXPECT_EQ(16u, Kav_AlignUp(13, 8));
	EXPECT_TRUE(Kav_IsAligned(16, 8));
	EXPECT_EQ(2.0f, Kav_Clamp(0.0f, 5.0f, 2.0f));
}

TEST(FixedMath, ConversionsAndArithmetic)
{
	// Values are 16.16 fixed point and halves round upwards: 1.5 becomes 2 and -1.5 becomes -1.
	EXPECT_EQ(2, Kav_FixedToInt(0x18000));
	EXPECT_EQ(-1, Kav_FixedToInt(-0x18000));
	EXPECT_EQ(0x30000, Kav_IntToFixed(3));
	EXPECT_EQ(-0x10000, Kav_IntToFixed(-1));
	EXPECT_EQ(0x18000, Kav_FloatToFixed(1.5f));
	EXPECT_EQ(-0x18000, Kav_FloatToFixed(-1.5f));
	EXPECT_FLOAT_EQ(0.25f, Kav_FixedToFloat(0x4000));

	// Dividing by zero saturates by the sign of the numerator, with 0 / 0 giving 0. The fast and
	// unsaturated forms below return 0 instead.
	EXPECT_EQ(INT32_MAX, Kav_FixedDiv(0x10000, 0));
	EXPECT_EQ(INT32_MIN, Kav_FixedDiv(-0x10000, 0));
	EXPECT_EQ(0, Kav_FixedDiv(0, 0));
	EXPECT_EQ(0x18000, Kav_FixedDiv(0x30000, 0x20000));
	// INT32_MIN has no positive counterpart in 32 bits, so it is worth its own case as a divisor.
	EXPECT_EQ(0, Kav_FixedDiv(5, INT32_MIN));
	EXPECT_EQ(0, Kav_FixedDivFast(0x10000, 0));
	EXPECT_EQ(0, Kav_FixedDivUnsaturated(0x10000, 0));

	EXPECT_EQ(0x60000, Kav_FixedMul(0x30000, 0x20000));
	EXPECT_EQ(-0x8000, Kav_FixedMul(-0x10000, 0x8000));
	EXPECT_EQ(0x20000, Kav_FixedSqrt(0x40000));
	EXPECT_EQ(0x18000, Kav_FixedAverage(0x10000, 0x20000));
	EXPECT_EQ(0x10000, Kav_FixedAbs(-0x10000));
}

TEST(BlockPool, FillsAPageBeforeTheNextAndReusesFreedBlocks)
{
	const uintptr_t pageMask = ~uintptr_t(4095);
	BlockPool pool(16);
	ASSERT_TRUE(pool.IsValid());
	std::vector<void*> first;
	// A page holds 253 blocks of 16 bytes, which is 4048 of its 4096 bytes.
	for (int i = 0; i < 253; i++)
	{
		first.push_back(pool.Allocate());
		ASSERT_NE(nullptr, first.back());
		EXPECT_EQ(reinterpret_cast<uintptr_t>(first[0]) & pageMask, reinterpret_cast<uintptr_t>(first.back()) & pageMask);
	}
	pool.Free(first[10]);
	EXPECT_EQ(first[10], pool.Allocate()) << "a freed block comes back before a new page is made";

	std::vector<void*> second;
	// The first page is full again, so these blocks must come from another one.
	for (int i = 0; i < 253; i++)
	{
		second.push_back(pool.Allocate());
		EXPECT_NE(reinterpret_cast<uintptr_t>(first[0]) & pageMask, reinterpret_cast<uintptr_t>(second.back()) & pageMask);
	}

	// The second page is at the front; serving from the first moves it there.
	pool.Free(first[3]);
	EXPECT_EQ(first[3], pool.Allocate());
	// The first page is now in front, so first[5] is served before second[7] although it was freed
	// later.
	pool.Free(second[7]);
	pool.Free(first[5]);
	EXPECT_EQ(first[5], pool.Allocate());
	EXPECT_EQ(second[7], pool.Allocate());
}

TEST(BlockPool, RefusesBlocksThatDoNotFitAPage)
{
	// 4049 is one byte over the largest block that fits. A refused size leaves a pool that can
	// still be called and returns null.
	for (size_t size : { size_t(0), size_t(4049), size_t(8192) })
	{
		BlockPool pool(size);
		EXPECT_FALSE(pool.IsValid()) << size;
		EXPECT_EQ(nullptr, pool.Allocate()) << size;
	}
	BlockPool largest(4048);
	void* a = largest.Allocate();
	void* b = largest.Allocate();
	ASSERT_NE(nullptr, a);
	ASSERT_NE(nullptr, b);
	EXPECT_NE(reinterpret_cast<uintptr_t>(a) & ~uintptr_t(4095), reinterpret_cast<uintptr_t>(b) & ~uintptr_t(4095));
	// Fills both blocks to their last byte, so the whole size asked for is really written.
	memset(a, 0xab, 4048);
	memset(b, 0xcd, 4048);
}

TEST(BlockPool, BlocksAreNeverSmallerThanAsked)
{
	BlockPool pool(6);
	char* a = static_cast<char*>(pool.Allocate());
	char* b = static_cast<char*>(pool.Allocate());
	EXPECT_GE(b - a, 8) << "room for the free-list link";
	BlockPool odd(17);
	a = static_cast<char*>(odd.Allocate());
	b = static_cast<char*>(odd.Allocate());
	// 17 bytes round up to 20, the next multiple of 4.
	EXPECT_EQ(20, b - a);
}
