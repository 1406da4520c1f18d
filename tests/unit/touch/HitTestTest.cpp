/*
 * Builds small display trees on a runtime's stage and checks which objects a touch at a point
 * reaches, comparing the resulting tree as text. Probes of known size are placed by the fixture's
 * helpers, and HitTree updates transforms, runs the hit test and describes the nodes while they
 * still exist. Later tests cover the stage's focus, kept per touch id and cleared when an object
 * is removed. The last one follows objects from the reserve stage to the orphanage as nested
 * dispatch scopes end.
 */
#include "TestPlatform.h"

#include "Kav_Display.h"
#include "Kav_GroupObject.h"
#include "Kav_HitTestObject.h"
#include "Kav_Runtime.h"
#include "Kav_StageObject.h"
#include "Kav_TouchEvent.h"

#include <gtest/gtest.h>

#include <string>

using namespace Kav;

namespace
{

// A 10 x 10 square around its origin, hit wherever it covers.
class Probe : public DisplayObject
{
	public:
		Probe(const char* name) { SetName(name); }

		virtual void Draw(Renderer& renderer) const override {}
		virtual void GetSelfBounds(Rect& out) const override { out = Rect(-5.0f, -5.0f, 5.0f, 5.0f); }
		// The test point is in stage coordinates, so the bounds must be too. HitTree updates the
		// stage's transforms before it asks.
		virtual bool HitTest(float x, float y) override { return GetStageBounds().HitTest(x, y); }
};

class HitTestTest : public testing::Test
{
	protected:
		HitTestTest() :
			fRuntime(fPlatform) {}

		Display& GetDisplay() { return fRuntime.GetDisplay(); }
		StageObject& GetStage() { return *GetDisplay().GetStage(); }

		// Index -1 puts the new object in front of its earlier siblings, which the front-first
		// strings below rely on.
		GroupObject* NewGroup(GroupObject& parent)
		{
			GroupObject* group = new GroupObject(fPlatform.GetAllocator(), nullptr);
			parent.Insert(-1, group, false);
			return group;
		}

		// x and y place the probe's centre in its parent, so a probe at 100 covers 95 to 105.
		Probe* NewProbe(GroupObject& parent, const char* name, float x, float y)
		{
			Probe* probe = new Probe(name);
			probe->Translate(x, y);
			parent.Insert(-1, probe, false);
			return probe;
		}

		// The tree below the stage as "name(children...)", front first.
		std::string HitTree(float x, float y)
		{
			TouchEvent event(TouchEvent::kBegan, x, y, x, y);
			Matrix identity;
			HitTestObject root(GetStage(), nullptr);
			GetStage().UpdateTransform(identity);
			event.HitTest(GetDisplay(), root, identity);
			std::string result = Describe(root);
			// Read before root goes out of scope, since an object's mark lasts only as long as its
			// node.
			fWasMarked = GetStage().IsProperty(DisplayObject::kIsInHitTestTree);
			return result;
		}

		// Recurses through first child and next sibling. The node passed in is not named itself,
		// so a root without hits gives an empty string.
		static std::string Describe(const HitTestObject& node)
		{
			std::string result;
			for (const HitTestObject* child = node.GetFirstChild(); child; child = child->GetNextSibling())
			{
				result += result.empty() ? "" : " ";
				result += child->GetObject().GetName();
				if (child->NumChildren() > 0)
				{
					result += "(" + Describe(*child) + ")";
				}
			}
			return result;
		}

	protected:
		// Declared before fRuntime, which is constructed from it: members are built in this order
		// and destroyed in reverse, so the platform outlives the runtime.
		TestPlatform fPlatform;
		Runtime fRuntime;
		bool fWasMarked = false;
};

} // namespace

TEST_F(HitTestTest, ListsHitsFrontFirstAndLeavesOutGroupsWithoutHits)
{
	GroupObject* front = NewGroup(GetStage());
	front->SetName("G");
	NewProbe(*front, "back", 100.0f, 100.0f);
	// Covers 99 to 109 both ways, overlapping "back" from 99 to 105.
	NewProbe(*front, "front", 104.0f, 104.0f);
	GroupObject* missed = NewGroup(GetStage());
	missed->SetName("missed");
	NewProbe(*missed, "far", 300.0f, 300.0f);
	NewProbe(GetStage(), "top", 102.0f, 102.0f);

	EXPECT_EQ("top G(front back)", HitTree(102.0f, 102.0f));
	EXPECT_TRUE(fWasMarked);
	// Edges count: "back" spans 95..105.
	EXPECT_EQ("top G(front back)", HitTree(105.0f, 105.0f));
	// x = 108 is past "back" (105) and "top" (107), while y = 109 lies just on the edge of
	// "front".
	EXPECT_EQ("G(front)", HitTree(108.0f, 109.0f));
	EXPECT_EQ("", HitTree(50.0f, 50.0f));
}

TEST_F(HitTestTest, SkipsHiddenObjectsAndObjectsThatOwnATouch)
{
	Probe* hidden = NewProbe(GetStage(), "hidden", 50.0f, 50.0f);
	Probe* owner = NewProbe(GetStage(), "owner", 50.0f, 50.0f);
	hidden->SetAlpha(0);
	// Only the address matters: it serves as a touch id that nothing else shares.
	static int sTouch;
	GetStage().SetFocus(owner, &sTouch);

	EXPECT_EQ("", HitTree(50.0f, 50.0f));

	// With this property set, an object with alpha 0 is hit after all. "owner" was inserted later,
	// so it comes first once its focus is cleared.
	hidden->SetProperty(DisplayObject::kIsHitTestable, true);
	GetStage().SetFocus(owner, nullptr);
	EXPECT_EQ("owner hidden", HitTree(50.0f, 50.0f));

	// Undoes both earlier settings, so that only the visibility can keep the object out.
	hidden->SetProperty(DisplayObject::kIsHitTestable, false);
	hidden->SetAlpha(255);
	hidden->SetVisible(false);
	EXPECT_EQ("owner", HitTree(50.0f, 50.0f));
}

TEST_F(HitTestTest, NodesMarkTheirObjectsOnlyWhileTheyLive)
{
	Probe* probe = NewProbe(GetStage(), "p", 10.0f, 10.0f);
	{
		HitTestObject root(GetStage(), nullptr);
		// Nothing here deletes this node: the root takes its children along when the block ends,
		// and the probe's mark goes with them.
		HitTestObject* child = new HitTestObject(*probe, &root);
		root.Prepend(child);
		EXPECT_TRUE(probe->IsProperty(DisplayObject::kIsInHitTestTree));
		EXPECT_EQ(&root, child->GetParent());
		EXPECT_EQ(1, root.NumChildren());
	}
	EXPECT_FALSE(probe->IsProperty(DisplayObject::kIsInHitTestTree));
	EXPECT_FALSE(GetStage().IsProperty(DisplayObject::kIsInHitTestTree));
}

// ----------------------------------------------------------------------------
// Per-touch focus of the stage.

TEST_F(HitTestTest, FocusListFollowsSetFocus)
{
	static int sOne;
	static int sTwo;
	StageObject& stage = GetStage();
	Probe* a = NewProbe(stage, "a", 0.0f, 0.0f);
	Probe* b = NewProbe(stage, "b", 0.0f, 0.0f);

	stage.SetFocus(a, &sOne);
	// An object holds one touch id at a time, so this replaces sOne rather than adding to it.
	stage.SetFocus(a, &sTwo);
	EXPECT_EQ(a, stage.GetFocus(&sTwo)) << "a moved to the second id";
	EXPECT_EQ(nullptr, stage.GetFocus(&sOne));
	EXPECT_EQ(nullptr, stage.GetFocus(nullptr));

	stage.SetFocus(b, &sOne);
	// A null object clears by id: whoever holds sOne loses it. A null id, as further down, clears
	// by object instead.
	stage.SetFocus(nullptr, &sOne);
	EXPECT_EQ(nullptr, stage.GetFocus(&sOne)) << "the holder of the id lost it";
	EXPECT_EQ(nullptr, b->GetFocusId());
	EXPECT_EQ(a, stage.GetFocus(&sTwo)) << "and no one else";

	stage.SetFocus(b, nullptr);
	EXPECT_EQ(a, stage.GetFocus(&sTwo)) << "an object without focus changes nothing";

	stage.SetFocus(b, &sTwo);
	EXPECT_EQ(b, stage.GetFocus(&sTwo)) << "the later of two holders";
}

TEST_F(HitTestTest, ADeletedObjectLeavesNoFocusBehind)
{
	static int sOne;
	StageObject& stage = GetStage();
	GroupObject* group = NewGroup(stage);
	Probe* a = NewProbe(*group, "a", 0.0f, 0.0f);
	stage.SetFocus(a, &sOne);
	stage.SetFocusObject(a);

	// Remove takes an index, which Find supplies. The focused probe is a grandchild of the stage,
	// so the cleanup has to reach below the removed group. Afterwards only the stage is asked,
	// never the probe.
	stage.Remove(stage.Find(group));

	EXPECT_EQ(nullptr, stage.GetFocusObject());
	EXPECT_EQ(nullptr, stage.GetFocus(&sOne));
}

TEST_F(HitTestTest, ObjectsParkedDuringADispatchGoToTheOrphanageWhenTheOutermostEnds)
{
	StageObject& reserve = *GetDisplay().GetReserveStage();
	GroupObject& orphanage = *GetDisplay().GetOrphanage();
	// The orphanage may already hold objects, so the checks count from here.
	int orphans = orphanage.NumChildren();
	Probe* first = NewProbe(reserve, "first", 0.0f, 0.0f);
	Probe* second = NewProbe(reserve, "second", 0.0f, 0.0f);
	{
		HitEvent::DispatchScope outer(GetDisplay());
		{
			HitEvent::DispatchScope inner(GetDisplay());
		}
		EXPECT_EQ(2, reserve.NumChildren()) << "a nested dispatch leaves them to the outer one";
	}
	EXPECT_EQ(0, reserve.NumChildren());
	ASSERT_EQ(orphans + 2, orphanage.NumChildren());
	// The move appends to the earlier orphans and reverses the order: with n there before,
	// "second" lands at n and "first" at n + 1.
	EXPECT_EQ(second, &orphanage.ChildAt(orphans));
	EXPECT_EQ(first, &orphanage.ChildAt(orphans + 1));
}
