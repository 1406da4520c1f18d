/*
 * Tests the display tree: which dirty flags a change sets, how far it travels up through the
 * parents, and how alpha, bounds and child order come out. Bounds are computed lazily, so a change
 * marks them stale and GetStageBounds brings them up to date. Most flag tests therefore need a
 * tree with clean bounds first, which the first fixture prepares. The second fixture is about the
 * order and ownership of a group's children.
 */
#include "DisplayTestSupport.h"

#include <vector>

using namespace Kav;
using DisplayTest::DisplayFixture;

namespace
{

// Builds stage, outer group, inner group and a 10 by 10 rectangle, then updates the tree and
// clears the stale bounds, so that any flag seen later comes from the test itself.
class DisplayObjectTest : public DisplayFixture
{
	protected:
		void SetUp() override
		{
			fOuter = NewGroup(GetStage());
			fInner = NewGroup(*fOuter);
			fRect = NewRect(*fInner);
			UpdateStage();
			ClearStageBounds();
		}

		// Reading the bounds is what clears the flag. Each object is asked by itself, since
		// reading a parent's bounds leaves a marked child marked.
		void ClearStageBounds()
		{
			for (DisplayObject* object : std::vector<DisplayObject*>{ &GetStage(), fOuter, fInner, fRect })
			{
				object->GetStageBounds();
			}
		}

		static bool HasStaleBounds(const DisplayObject* object)
		{
			return object->IsDirty(DisplayObject::kStageBoundsFlag);
		}

		GroupObject* fOuter = nullptr;
		GroupObject* fInner = nullptr;
		RectObject* fRect = nullptr;
};

} // namespace

// This rectangle is not put into a group, so the test deletes it.
TEST_F(DisplayObjectTest, StartsWithTheDefaultFlags)
{
	RectObject* rect = RectObject::NewRect(GetAllocator(), 10, 10);
	EXPECT_EQ(0x001f, rect->GetDirtyFlags());
	EXPECT_EQ(0x0011, rect->GetProperties());
	EXPECT_EQ(255, rect->GetAlpha());
	EXPECT_EQ(255, rect->GetAlphaCumulative());
	EXPECT_EQ(0x017f, DisplayObject::kRenderDirtyMask);
	delete rect;
}

// A move of the child changes the bounds of the groups around it, so the mark climbs through both
// groups and stops below the stage.
TEST_F(DisplayObjectTest, InvalidationMarksAncestorsButNeverTheStage)
{
	ASSERT_FALSE(HasStaleBounds(fRect) || HasStaleBounds(fInner) || HasStaleBounds(fOuter) || HasStaleBounds(&GetStage()));
	fRect->Invalidate(DisplayObject::kTransformFlag);
	EXPECT_TRUE(HasStaleBounds(fRect));
	EXPECT_TRUE(HasStaleBounds(fInner));
	EXPECT_TRUE(HasStaleBounds(fOuter));
	EXPECT_FALSE(HasStaleBounds(&GetStage()));
}

// The climb ends at the first ancestor that is already marked. Here the inner group is stale and
// the outer one was read since, so the outer one stays clean when the rectangle changes.
TEST_F(DisplayObjectTest, InvalidationStopsAtAnAncestorAlreadyMarked)
{
	fInner->Invalidate(DisplayObject::kStageBoundsFlag);
	fOuter->GetStageBounds();
	ASSERT_TRUE(HasStaleBounds(fInner));
	ASSERT_FALSE(HasStaleBounds(fOuter));

	fRect->Invalidate(DisplayObject::kGeometryFlag);
	EXPECT_TRUE(HasStaleBounds(fRect));
	EXPECT_FALSE(HasStaleBounds(fOuter));
}

// The offscreen root itself is marked, but nothing above it.
TEST_F(DisplayObjectTest, InvalidationStopsAfterAnOffscreenRoot)
{
	fInner->SetProperty(DisplayObject::kIsOffscreenRoot, true);
	fRect->Invalidate(DisplayObject::kTransformFlag);
	EXPECT_TRUE(HasStaleBounds(fInner));
	EXPECT_FALSE(HasStaleBounds(fOuter));
}

TEST_F(DisplayObjectTest, ColourAndPaintChangesLeaveTheBoundsAlone)
{
	fRect->Invalidate(DisplayObject::kColorFlag | DisplayObject::kPaintFlag);
	EXPECT_FALSE(HasStaleBounds(fRect));
	EXPECT_FALSE(HasStaleBounds(fInner));
}

// Prepare clears the render flags but must leave the stale bounds mark, because the bounds have
// not been read yet.
TEST_F(DisplayObjectTest, GroupPrepareClearsTheRenderFlagsAndKeepsStageBounds)
{
	fOuter->Translate(5, 0);
	Matrix identity;
	GetStage().UpdateTransform(identity);
	ASSERT_TRUE(HasStaleBounds(fOuter));
	GetStage().Prepare(GetDisplay());
	EXPECT_EQ(0, fOuter->GetDirtyFlags() & DisplayObject::kRenderDirtyMask);
	EXPECT_TRUE(HasStaleBounds(fOuter));
}

// A parent at 255 passes the child's alpha on unchanged, so 200 stays 200. Otherwise the results
// match the product divided by 256 and cut: 128 x 255 = 32640 gives 127, and 128 x 128 = 16384
// gives 64.
TEST_F(DisplayObjectTest, CumulativeAlphaMultipliesDownTheTree)
{
	struct Case
	{
			uint8_t parent;
			uint8_t child;
			uint8_t expected;
	};
	const Case cases[] = { { 255, 200, 200 }, { 128, 255, 127 }, { 128, 128, 64 }, { 0, 255, 0 } };
	for (const Case& c : cases)
	{
		fInner->SetAlpha(c.parent);
		fRect->SetAlpha(c.child);
		fInner->SetProperty(DisplayObject::kIsHitTestable, true);
		UpdateStage();
		EXPECT_EQ(c.expected, fRect->GetAlphaCumulative()) << int(c.parent) << " x " << int(c.child);
	}
}

// The bounds are cleaned while alpha is 0, so the mark checked here can only come from the step
// from 0 to 10.
TEST_F(DisplayObjectTest, AlphaBackFromZeroMarksTheBoundsStale)
{
	fRect->SetAlpha(0);
	ClearStageBounds();
	fRect->SetAlpha(10);
	EXPECT_TRUE(HasStaleBounds(fRect));
	EXPECT_TRUE(HasStaleBounds(fOuter));
}

// Tiny moves and turns, and a scale by 1, must not set flags, or they would cause needless
// updates.
TEST_F(DisplayObjectTest, MovesBelowTheEpsilonChangeNothing)
{
	uint16_t before = fRect->GetDirtyFlags();
	fRect->Translate(1e-8f, 0);
	fRect->Scale(1, 1, false);
	fRect->Rotate(1e-9f);
	EXPECT_EQ(before, fRect->GetDirtyFlags());

	fRect->Scale(2, 3, false);
	// With true the scale is set outright; with false it multiplies. Multiplying by 1 would have
	// left 2 and 3.
	fRect->Scale(1, 1, true);
	EXPECT_EQ(1.0f, fRect->GetTransform().GetXScale());
	EXPECT_EQ(1.0f, fRect->GetTransform().GetYScale());
}

// The groups put the origin at (100, 50). Anchor 0 in x places the left edge there, giving 100 to
// 110, and anchor 1 in y places the bottom edge there, giving 40 to 50.
TEST_F(DisplayObjectTest, ContentBoundsFollowAnchorAndAncestors)
{
	fOuter->Translate(100, 50);
	fRect->SetAnchorX(0);
	fRect->SetAnchorY(1);
	const Rect& bounds = fRect->GetStageBounds();
	EXPECT_FLOAT_EQ(100, bounds.xMin);
	EXPECT_FLOAT_EQ(110, bounds.xMax);
	EXPECT_FLOAT_EQ(40, bounds.yMin);
	EXPECT_FLOAT_EQ(50, bounds.yMax);
}

// A group's width is that of its content before its own scale, so it reads 10 even after scaling.
// Each call therefore multiplies the scale by 20 / 10, and two calls give 4.
TEST_F(DisplayObjectTest, WidthOfAGroupScalesIt)
{
	fRect->Translate(45, 0);
	ASSERT_FLOAT_EQ(10, fInner->GetGeometricProperty(DisplayObject::kWidth));
	fInner->SetGeometricProperty(DisplayObject::kWidth, 20);
	fInner->SetGeometricProperty(DisplayObject::kWidth, 20);
	EXPECT_FLOAT_EQ(4, fInner->GetTransform().GetXScale());
	EXPECT_FLOAT_EQ(10, fInner->GetGeometricProperty(DisplayObject::kWidth));
}

// ----------------------------------------------------------------------------

namespace
{

// A group with three rectangles. The vector keeps the order of creation, so a letter still names
// the same child after the group is reordered.
class GroupOrderTest : public DisplayFixture
{
	protected:
		void SetUp() override
		{
			fGroup = NewGroup(GetStage());
			for (int i = 0; i < 3; i++)
			{
				fChildren.push_back(NewRect(*fGroup));
			}
		}

		// The children's letters, P Q R for the first three.
		std::string Order() const
		{
			std::string result;
			for (int i = 0; i < fGroup->NumChildren(); i++)
			{
				const DisplayObject* child = &fGroup->ChildAt(i);
				for (size_t j = 0; j < fChildren.size(); j++)
				{
					if (child == fChildren[j]) { result += char('P' + j); }
				}
			}
			return result;
		}

		GroupObject* fGroup = nullptr;
		std::vector<DisplayObject*> fChildren;
};

} // namespace

// Inserting a child already in the group moves it. Index 3, -1 and 99 put P last, index 0 puts R
// first, and index 1 leaves Q where it was.
TEST_F(GroupOrderTest, InsertMovesWithinTheGroup)
{
	struct Case
	{
			int index;
			int child;
			const char* expected;
	};
	const Case cases[] = {
		{ 3, 0, "QRP" },
		{ 0, 2, "RPQ" },
		{ 1, 1, "PQR" },
		{ -1, 0, "QRP" },
		{ 99, 0, "QRP" },
	};
	for (const Case& c : cases)
	{
		GetStage().Remove(GetStage().Find(fGroup));
		// SetUp appends to the vector, so old pointers left in it would shift the letters of the
		// new children.
		fChildren.clear();
		SetUp();
		fGroup->Insert(c.index, fChildren[c.child], false);
		EXPECT_EQ(c.expected, Order()) << "index " << c.index;
	}
}

// A child has one parent, so inserting it elsewhere takes it out of the old group. Passing true
// also resets its transform, and the x of 7 returns to 0.
TEST_F(GroupOrderTest, MovingToAnotherGroupLeavesTheOldOne)
{
	GroupObject* other = NewGroup(GetStage());
	fChildren[1]->Translate(7, 0);
	other->Insert(0, fChildren[1], true);
	EXPECT_EQ("PR", Order());
	EXPECT_EQ(other, fChildren[1]->GetParent());
	EXPECT_EQ(0.0f, fChildren[1]->GetTransform().GetX());
}

// A group cannot go into its own descendant or into itself, and a stage cannot go into any group.
// A refused insert leaves the parents as they were.
TEST_F(GroupOrderTest, RefusesCyclesAndStages)
{
	GroupObject* inner = NewGroup(*fGroup);
	inner->Insert(-1, fGroup, false);
	inner->Insert(-1, inner, false);
	inner->Insert(-1, &GetStage(), false);
	EXPECT_EQ(0, inner->NumChildren());
	EXPECT_EQ(&GetStage(), fGroup->GetParent());
}

// The rectangles are centred on their positions: -20 - 5 = -25 on the left, 30 + 5 = 35 on the
// right and 5 + 5 = 10 below. The right and lower limits come from the hidden child, so it is
// counted.
TEST_F(GroupOrderTest, GroupBoundsUniteChildrenAndHiddenOnesCount)
{
	fChildren[0]->Translate(-20, 0);
	fChildren[2]->Translate(30, 5);
	fChildren[2]->SetVisible(false);
	Rect bounds;
	fGroup->GetSelfBounds(bounds);
	EXPECT_FLOAT_EQ(-25, bounds.xMin);
	EXPECT_FLOAT_EQ(35, bounds.xMax);
	EXPECT_FLOAT_EQ(10, bounds.yMax);
}
