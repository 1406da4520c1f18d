#include "Kav_HitEvent.h"

#include "Kav_Display.h"
#include "Kav_DisplayObject.h"
#include "Kav_GroupObject.h"
#include "Kav_HitTestObject.h"
#include "Kav_Matrix.h"
#include "Kav_MEventSink.h"
#include "Kav_StageObject.h"

#include <vector>

namespace Kav
{

// Dispatches in progress: only the outermost one may release the objects
// parked in the reserve stage, which the others may still hold.
static int sDispatchDepth = 0;

HitEvent::DispatchScope::DispatchScope(const Display& display) :
	fDisplay(display)
{
	++sDispatchDepth;
}

HitEvent::DispatchScope::~DispatchScope()
{
	if (--sDispatchDepth > 0)
	{
		return;
	}
	StageObject* reserve = fDisplay.GetReserveStage();
	GroupObject* orphanage = fDisplay.GetOrphanage();
	if (!reserve || !orphanage)
	{
		return;
	}
	while (reserve->NumChildren() > 0)
	{
		orphanage->Insert(-1, &reserve->ChildAt(reserve->NumChildren() - 1), false);
	}
}

HitEvent::HitEvent(float x, float y) :
	fX(x),
	fY(y),
	fScreenX(x),
	fScreenY(y),
	fTime(-1.0),
	fId(nullptr)
{
}

const char*
HitEvent::Name() const
{
	return "touch";
}

int
HitEvent::GetListenerMask() const
{
	return 0;
}

void
HitEvent::ConvertPoint(const Display& display) const
{
	fX = fScreenX;
	fY = fScreenY;
	display.ScreenToContent(fX, fY);
}

int
HitEvent::Dispatch(lua_State* L, MEventSink& sink) const
{
	ConvertPoint(sink.GetDisplay());
	return DispatchConverted(L, sink) ? 1 : 0;
}

bool
HitEvent::DispatchConverted(lua_State* L, MEventSink& sink) const
{
	Display& display = sink.GetDisplay();
	DispatchScope scope(display);
	StageObject* stage = display.GetStage();
	if (!stage)
	{
		return false;
	}

	bool handled = false;
	DisplayObject* focus = stage->GetFocusObject();
	if (focus)
	{
		handled = DispatchFocus(L, sink, *focus);
	}
	else
	{
		Matrix identity;
		HitTestObject root(*stage, nullptr);
		stage->UpdateTransform(identity);
		HitTest(display, root, identity);
		handled = DispatchHitResult(L, root);
	}

	if (!handled)
	{
		BaseEvent::Dispatch(L, sink);
	}
	return handled;
}

void
HitEvent::HitTest(const Display& display, HitTestObject& node, const Matrix& parentMatrix) const
{
	GroupObject* group = node.GetObject().AsGroupObject();
	if (!group)
	{
		return;
	}
	Matrix matrix = parentMatrix;
	matrix.Prepend(group->GetLocalMatrix());

	// Back to front; each hit goes in front of the list, so the lists end up
	// front to back.
	for (int i = 0; i < group->NumChildren(); i++)
	{
		DisplayObject& child = group->ChildAt(i);
		// An object that owns a touch gets its touches through focus only.
		if (!child.ShouldUpdate() || child.GetFocusId())
		{
			continue;
		}
		HitTestChild(display, node, child, matrix);
	}
}

// Only objects with a mask that clips their hits pay for a bitmap lookup.
static bool
IsMasked(const DisplayObject& object)
{
	return object.GetMask() && object.IsProperty(DisplayObject::kIsHitTestMasked);
}

bool
HitEvent::PassesMask(const DisplayObject& object, const Matrix& parentMatrix) const
{
	Matrix matrix = parentMatrix;
	matrix.Prepend(object.GetLocalMatrix());
	return object.HitTestMask(matrix, fX, fY);
}

void
HitEvent::HitTestChild(const Display& display, HitTestObject& node, DisplayObject& child, const Matrix& matrix) const
{
	if (child.AsGroupObject())
	{
		// A container clips: its children are only hit inside it.
		if (!child.HitTest(fX, fY))
		{
			return;
		}
		if (IsMasked(child) && !(child.GetStageBounds().HitTest(fX, fY) && PassesMask(child, matrix)))
		{
			return;
		}
		HitTestObject* childNode = new HitTestObject(child, &node);
		HitTest(display, *childNode, matrix);
		if (childNode->NumChildren() > 0)
		{
			node.Prepend(childNode);
		}
		else
		{
			delete childNode;
		}
		return;
	}

	if (child.IsCulled() || !child.GetStageBounds().HitTest(fX, fY))
	{
		return;
	}
	bool wasForced = child.IsProperty(DisplayObject::kIsForced);
	child.SetProperty(DisplayObject::kIsForced, true);
	child.Prepare(display);
	bool isHit = child.HitTest(fX, fY);
	child.SetProperty(DisplayObject::kIsForced, wasForced);
	if (isHit && IsMasked(child))
	{
		isHit = PassesMask(child, matrix);
	}
	if (isHit)
	{
		node.Prepend(new HitTestObject(child, &node));
	}
}

bool
HitEvent::DispatchHitResult(lua_State* L, const HitTestObject& node) const
{
	int mask = GetListenerMask();
	for (const HitTestObject* child = node.GetFirstChild(); child; child = child->GetNextSibling())
	{
		bool handled = false;
		if (child->NumChildren() > 0)
		{
			handled = DispatchHitResult(L, *child);
		}
		else if (child->GetObject().HasListener((uint8_t)mask))
		{
			handled = child->GetObject().DispatchEvent(L, *this);
		}
		if (handled)
		{
			return true;
		}
	}
	return node.GetObject().DispatchEvent(L, *this);
}

bool
HitEvent::DispatchFocus(lua_State* L, MEventSink& sink, DisplayObject& focus) const
{
	ConvertPoint(sink.GetDisplay());
	DispatchScope scope(sink.GetDisplay());

	// Marked, the chain survives removal by a listener until the walk is
	// over. Marks that an enclosing dispatch set are left to it.
	std::vector<DisplayObject*> chain;
	std::vector<DisplayObject*> marked;
	for (DisplayObject* object = &focus; object; object = object->GetParent())
	{
		chain.push_back(object);
		if (!object->IsProperty(DisplayObject::kIsInHitTestTree))
		{
			object->SetProperty(DisplayObject::kIsInHitTestTree, true);
			marked.push_back(object);
		}
		if (object->IsOffscreenRoot())
		{
			break;
		}
	}

	uint8_t mask = (uint8_t)GetListenerMask();
	bool handled = false;
	for (DisplayObject* object : chain)
	{
		if (!handled && object->HasListener(mask))
		{
			handled = object->DispatchEvent(L, *this);
		}
	}
	for (DisplayObject* object : marked)
	{
		object->SetProperty(DisplayObject::kIsInHitTestTree, false);
	}
	return handled;
}

} // namespace Kav
