#include "Kav_GroupObject.h"

#include "Kav_LuaProxyVTable.h"
#include "Kav_RenderMath.h"
#include "Kav_Renderer.h"
#include "Kav_Scene.h"
#include "Kav_StageObject.h"

#include <vector>

namespace Kav
{

GroupObject::GroupObject(Kav_Allocator* allocator, StageObject* stage) :
	DisplayObject(),
	fStage(stage),
	fChildren(allocator),
	fOffscreenOwner(nullptr)
{
	SetTypeName(kGroupObjectName);
}

// Children go while this group is still whole: their destructors reach the
// stage and its scene through it.
GroupObject::~GroupObject()
{
	DeleteChildren();
}

void
GroupObject::DeleteChildren()
{
	fChildren.Empty();
}

bool
GroupObject::UpdateTransform(const Matrix& parentContentMatrix)
{
	bool updated = DisplayObject::UpdateTransform(parentContentMatrix);
	if (!ShouldUpdate())
	{
		return updated;
	}

	GroupObject* parent = GetParent();
	if (!IsOffscreenRoot() && parent)
	{
		fStage = parent->fStage;
	}
	Rect screenBounds;
	if (fStage)
	{
		screenBounds = fStage->GetCullingBounds();
	}

	const Matrix& contentMatrix = GetContentMatrix();
	for (int i = 0, count = NumChildren(); i < count; i++)
	{
		DisplayObject& child = ChildAt(i);
		child.UpdateAlphaCumulative(GetAlphaCumulative());
		if (updated)
		{
			child.Invalidate(kGeometryFlag | kTransformFlag);
		}
		child.UpdateTransform(contentMatrix);
		if (child.ShouldUpdate() && child.CanCull())
		{
			child.BuildStageBounds();
			child.Cull(screenBounds);
		}
	}
	return updated;
}

void
GroupObject::Prepare(const Display& display)
{
	DisplayObject::Prepare(display);
	if (!ShouldUpdate())
	{
		return;
	}
	uint16_t inherited = GetDirtyFlags() & (kGeometryFlag | kColorFlag);
	for (int i = 0, count = NumChildren(); i < count; i++)
	{
		DisplayObject& child = ChildAt(i);
		if (child.IsCulled())
		{
			continue;
		}
		if (inherited)
		{
			child.Invalidate(inherited);
		}
		child.Prepare(display);
	}
	SetValid(kRenderDirtyMask);
}

void
GroupObject::Draw(Renderer& renderer) const
{
	if (!ShouldDraw())
	{
		return;
	}
	for (int i = 0, count = NumChildren(); i < count; i++)
	{
		const DisplayObject& child = ChildAt(i);
		if (child.IsCulled())
		{
			continue;
		}
		// Most children have no mask: no calls to push and pop none.
		bool isMasked = child.GetMask() != nullptr;
		if (isMasked)
		{
			child.WillDraw(renderer);
		}
		child.Draw(renderer);
		if (isMasked)
		{
			child.DidDraw(renderer);
		}
	}
}

// Hidden and culled children count too.
void
GroupObject::GetSelfBounds(Rect& out) const
{
	out.SetEmpty();
	for (int i = 0, count = NumChildren(); i < count; i++)
	{
		const DisplayObject& child = ChildAt(i);
		Rect bounds;
		child.GetSelfBounds(bounds);
		child.GetLocalMatrix().Apply(bounds);
		out.Union(bounds);
	}
}

// Children are hit-tested one by one.
bool
GroupObject::HitTest(float x, float y)
{
	return true;
}

// Groups are never culled; their children are.
bool
GroupObject::CanCull() const
{
	return false;
}

const LuaProxyVTable&
GroupObject::ProxyVTable() const
{
	return LuaGroupObjectProxyVTable::Instance();
}

GroupObject*
GroupObject::AsGroupObject()
{
	return this;
}

const GroupObject*
GroupObject::AsGroupObject() const
{
	return this;
}

bool
GroupObject::ShouldOffsetWithAnchor() const
{
	return IsProperty(kIsAnchorChildren);
}

void
GroupObject::DidInsert(bool isNewChild)
{
	if (isNewChild)
	{
		Invalidate(kStageBoundsFlag);
	}
	else
	{
		InvalidateDisplay();
	}
}

void
GroupObject::DidRemove()
{
	Invalidate(kStageBoundsFlag);
}

// ----------------------------------------------------------------------------

// A snapshot inserted into its own group would close a cycle too: the walk
// goes on from an offscreen root to the object that draws it.
bool
GroupObject::IsSelfOrAncestor(const DisplayObject& object) const
{
	const DisplayObject* current = this;
	while (current)
	{
		if (current == &object)
		{
			return true;
		}
		const GroupObject* group = current->AsGroupObject();
		current = group && group->IsOffscreenRoot() ? group->fOffscreenOwner : current->GetParent();
	}
	return false;
}

void
GroupObject::Insert(int index, DisplayObject* child, bool resetTransform)
{
	if (!child || child->GetStage() == child || IsSelfOrAncestor(*child))
	{
		return;
	}
	// What a collection is about to delete must not leave its subtree, and
	// nothing may join it.
	if (child->IsProperty(kIsBeingCollected) || IsProperty(kIsBeingCollected))
	{
		return;
	}

	GroupObject* oldParent = child->IsOffscreenRoot() ? nullptr : child->GetParent();
	int count = NumChildren();
	if (index < 0 || index > count)
	{
		index = count;
	}

	if (oldParent == this)
	{
		int current = Find(child);
		if (current == index)
		{
			return;
		}
		fChildren.Remove(current, 1, false);
		fChildren.Insert(current < index ? index - 1 : index, child);
		DidInsert(false);
		return;
	}

	if (resetTransform)
	{
		child->ResetTransform();
	}
	if (oldParent)
	{
		oldParent->fChildren.Remove(oldParent->Find(child), 1, false);
		child->SetParent(nullptr);
		oldParent->DidRemove();
	}
	child->SetParent(this);
	fChildren.Insert(index, child);
	DidInsert(true);
}

DisplayObject*
GroupObject::Release(int index)
{
	if (index < 0 || index >= NumChildren())
	{
		return nullptr;
	}
	DisplayObject* child = fChildren[index];
	fChildren.Remove(index, 1, false);
	return child;
}

void
GroupObject::Remove(int index)
{
	if (index < 0 || index >= NumChildren())
	{
		return;
	}
	fChildren.Remove(index, 1, true);
	DidRemove();
}

void
GroupObject::MoveChildrenTo(GroupObject& target)
{
	for (int i = 0; i < NumChildren();)
	{
		DisplayObject& child = ChildAt(i);
		target.Insert(-1, &child, false);
		if (child.GetParent() != &target)
		{
			++i;
		}
	}
}

void
GroupObject::DrawOffscreen(Renderer& renderer, FrameBufferObject* frameBuffer, const Rect& bounds,
	int pixelWidth, int pixelHeight, const uint32_t* clearColor) const
{
	Renderer::TargetState previous;
	renderer.SaveTargetState(previous);

	float view[16];
	float projection[16];
	CreateViewMatrix(0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, view);
	CreateOrthoMatrix(bounds.xMin, bounds.xMax, bounds.yMin, bounds.yMax, 0.0f, 1.0f, projection);

	renderer.SetFrameBufferObject(frameBuffer);
	renderer.PushMaskCount();
	renderer.SetFrustum(view, projection);
	renderer.SetViewport(0, 0, pixelWidth, pixelHeight);
	if (clearColor)
	{
		uint32_t c = *clearColor;
		renderer.Clear((c & 0xff) / 255.0f, ((c >> 8) & 0xff) / 255.0f, ((c >> 16) & 0xff) / 255.0f, ((c >> 24) & 0xff) / 255.0f);
	}
	WillDraw(renderer);
	Draw(renderer);
	DidDraw(renderer);
	renderer.PopMaskCount();
	renderer.RestoreTargetState(previous);
}

int
GroupObject::Find(const DisplayObject* child) const
{
	for (int i = 0, count = NumChildren(); i < count; i++)
	{
		if (fChildren[i] == child)
		{
			return i;
		}
	}
	return -1;
}

// ----------------------------------------------------------------------------

void
GroupObject::MarkCollected(DisplayObject& object)
{
	object.SetProperty(kIsBeingCollected, true);
	GroupObject* group = object.AsGroupObject();
	if (!group)
	{
		return;
	}
	for (int i = 0, count = group->NumChildren(); i < count; i++)
	{
		MarkCollected(group->ChildAt(i));
	}
}

// Children last to first, then the object itself. The subtree is frozen
// (marked as collected), so the indexes stay valid across the listeners.
void
GroupObject::FinalizeTree(lua_State* L, DisplayObject& object)
{
	GroupObject* group = object.AsGroupObject();
	if (group)
	{
		for (int i = group->NumChildren() - 1; i >= 0; i--)
		{
			FinalizeTree(L, group->ChildAt(i));
		}
	}
	object.FinalizeSelf(L);
}

// The children go last to first, so the one sought is normally the last:
// looking from the end keeps collecting a full group linear. Listeners may
// have added or moved children meanwhile, which only makes the walk longer.
static int
FindFromEnd(const GroupObject& group, const DisplayObject* child)
{
	for (int i = group.NumChildren() - 1; i >= 0; i--)
	{
		if (&group.ChildAt(i) == child)
		{
			return i;
		}
	}
	return -1;
}

static void
DropFocusInTree(StageObject& stage, DisplayObject& object)
{
	stage.DropFocus(object);
	GroupObject* group = object.AsGroupObject();
	for (int i = 0, count = group ? group->NumChildren() : 0; i < count; i++)
	{
		DropFocusInTree(stage, group->ChildAt(i));
	}
}

// Finalize listeners may move, remove or collect other objects. The children
// present at entry are looked up again one by one: one moved elsewhere in the
// meantime is left alone, one removed meanwhile waits for the next collection.
void
GroupObject::CollectChildren(lua_State* L, Scene& scene, GroupObject& group)
{
	if (group.IsProperty(kIsCollectingChildren))
	{
		return;
	}
	group.SetProperty(kIsCollectingChildren, true);

	std::vector<DisplayObject*> children;
	children.reserve(group.NumChildren());
	for (int i = 0, count = group.NumChildren(); i < count; i++)
	{
		children.push_back(&group.ChildAt(i));
	}

	for (auto it = children.rbegin(); it != children.rend(); ++it)
	{
		DisplayObject* child = group.Release(FindFromEnd(group, *it));
		if (!child)
		{
			continue;
		}
		group.DidRemove();
		MarkCollected(*child);
		if (L)
		{
			FinalizeTree(L, *child);
		}
		// Lua may have given an orphan the touch focus of the live stage.
		StageObject* current = scene.GetCurrentStage();
		if (current)
		{
			DropFocusInTree(*current, *child);
		}
		delete child;
	}

	group.SetProperty(kIsCollectingChildren, false);
}

void
GroupObject::FinalizeChildren(lua_State* L)
{
	for (int i = NumChildren() - 1; i >= 0; i--)
	{
		DisplayObject& child = ChildAt(i);
		GroupObject* group = child.AsGroupObject();
		if (group)
		{
			group->FinalizeChildren(L);
		}
		child.FinalizeSelf(L);
	}
}

} // namespace Kav
