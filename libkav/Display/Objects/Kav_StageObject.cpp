/*
 * Ties a display tree to its scene and display: size and default culling bounds come from the
 * display, while invalidation and the current-stage test go to the scene. Per-touch focus is held
 * in two places, as an id on the object and as an entry in fFocusList. SetFocus writes both, and
 * GetFocus drops entries whose id has gone.
 */
#include "Kav_StageObject.h"

#include "Kav_Display.h"
#include "Kav_LuaProxyVTable.h"
#include "Kav_Scene.h"

namespace Kav
{

StageObject::StageObject(Kav_Allocator* allocator, Scene& scene) :
	GroupObject(allocator, this),
	fScene(scene),
	fDisplay(scene.GetDisplay()),
	fNext(nullptr),
	fScreenBoundsOverride(nullptr),
	fFocusObject(nullptr),
	fFocusList(allocator)
{
	SetTypeName(kStageObjectName);
}

StageObject::~StageObject()
{
	delete fNext;
	// The objects in the list are children; nothing must look them up while
	// they go.
	fFocusList.Empty();
	fFocusObject = nullptr;
	// Done here while the stage's own members still exist; they are gone by the time the base
	// destructor runs.
	DeleteChildren();
}

void
StageObject::GetSelfBounds(Rect& out) const
{
	out = Rect(0.0f, 0.0f, (float)fDisplay.ContentWidth(), (float)fDisplay.ContentHeight());
}

const LuaProxyVTable&
StageObject::ProxyVTable() const
{
	return LuaStageObjectProxyVTable::Instance();
}

bool
StageObject::ShouldOffsetWithAnchor() const
{
	return IsProperty(kIsV1Compatibility) || IsProperty(kIsAnchorChildren);
}

// In V1 mode children are positioned from the stage's top-left corner.
void
StageObject::SetV1Compatibility(bool isV1)
{
	GroupObject::SetV1Compatibility(isV1);
	if (isV1)
	{
		SetAnchorX(0.0f);
		SetAnchorY(0.0f);
	}
}

void
StageObject::Invalidate()
{
	fScene.Invalidate();
}

bool
StageObject::IsCurrent() const
{
	return fScene.GetCurrentStage() == this;
}

void
StageObject::SetNext(StageObject* stage)
{
	// With A above B, A.SetNext(C) gives A, C, B. Null only cuts the link and deletes nothing.
	if (stage)
	{
		stage->fNext = fNext;
	}
	fNext = stage;
}

Rect
StageObject::GetCullingBounds() const
{
	return fScreenBoundsOverride ? *fScreenBoundsOverride : fDisplay.GetScreenContentBounds();
}

void
StageObject::SetFocus(DisplayObject* object, const void* id)
{
	for (int i = 0; i < fFocusList.Length(); i++)
	{
		DisplayObject* entry = fFocusList[i];
		// An object already listed keeps its place and just takes the new id, so it is never
		// listed twice.
		if (object && entry == object)
		{
			if (!id)
			{
				fFocusList.Remove(i, 1, false);
			}
			entry->SetFocusId(id);
			return;
		}
		if (!object && id && entry->GetFocusId() == id)
		{
			fFocusList.Remove(i, 1, false);
			entry->SetFocusId(nullptr);
			return;
		}
	}
	if (object && id)
	{
		fFocusList.Append(object);
		object->SetFocusId(id);
	}
}

DisplayObject*
StageObject::GetFocus(const void* id)
{
	if (!id)
	{
		return nullptr;
	}
	DisplayObject* result = nullptr;
	for (int i = 0; i < fFocusList.Length();)
	{
		DisplayObject* entry = fFocusList[i];
		if (!entry->GetFocusId())
		{
			// The next entry moves into slot i, so i stays put.
			fFocusList.Remove(i, 1, false);
			continue;
		}
		if (entry->GetFocusId() == id)
		{
			// No early return: a later holder of the same id wins.
			result = entry;
		}
		i++;
	}
	return result;
}

void
StageObject::DropFocus(DisplayObject& object)
{
	if (fFocusObject == &object)
	{
		fFocusObject = nullptr;
	}
	SetFocus(&object, nullptr);
	// SetFocus clears the id only of a listed object; this covers one that is not.
	object.SetFocusId(nullptr);
}

} // namespace Kav
