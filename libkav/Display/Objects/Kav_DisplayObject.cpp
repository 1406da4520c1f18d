// The part of the display tree every object shares: its transform, bounds,
// anchor, alpha, visibility, listeners, mask and Lua proxy.
//
// State kept across calls, per object: the transform and what is derived
// from it (the content matrix, the stage bounds), the anchor, the alpha
// (its own and with its ancestors'), the property, listener and dirty bits,
// the parent, the Lua proxy, and what few objects have (RareFields: a
// touch's focus, a mask, physics extensions, a name), made on first need.
// One table is shared by every object: the hash of the geometric property
// names, made once and kept to the end. Owner: the parent group, which
// deletes its children; a root (a stage, an offscreen group) belongs to what
// made it. Going, an object drops the stage's touch focus on it and detaches
// its proxy.
//
// Between calls: a dirty bit is set wherever derived state (content matrix,
// bounds, geometry, paint, colour, program) may no longer match what it
// derives from, and only the frame's pipeline (UpdateTransform, Prepare,
// Draw) that brings that state up to date clears it; stale content bounds
// are marked on every ancestor up to the stage.

#include "Kav_DisplayObject.h"
#include "Kav_FirstNeed.h"

#include "Kav_BitmapMask.h"
#include "Kav_BitmapPaint.h"
#include "Kav_Display.h"
#include "Kav_GroupObject.h"
#include "Kav_LuaProxy.h"
#include "Kav_LuaProxyVTable.h"
#include "Kav_MDisplayObjectExtensions.h"
#include "Kav_Paint.h"
#include "Kav_PlatformBitmap.h"
#include "Kav_Scene.h"
#include "Kav_ServiceEvent.h"
#include "Kav_StageObject.h"
#include "Kav_StringHash.h"

#include "Kav_CPUResource.h"
#include "Kav_Renderer.h"
#include "Kav_Uniform.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace Kav
{

// 2^-23: changes smaller than this are no changes.
const float DisplayObject::kEpsilon = 1.1920929e-7f;

static bool
IsZero(float value)
{
	return fabsf(value) < DisplayObject::kEpsilon;
}

// The stage at the top of the parent chain. Nested groups may keep a stale
// stage pointer after moving between stages; the chain itself is always live.
static StageObject*
RootStage(const DisplayObject& object)
{
	const DisplayObject* root = &object;
	while (root->GetParent())
	{
		root = root->GetParent();
	}
	if (root == &object)
	{
		return nullptr;
	}
	const GroupObject* group = root->AsGroupObject();
	return group && group->GetOwnStage() == root ? group->GetOwnStage() : nullptr;
}

DisplayObject::DisplayObject() :
	fParent(nullptr),
	fContentMatrix(),
	fTransform(),
	fStageBounds(),
	fProxy(nullptr),
	fRare(nullptr),
	fAnchorX(0.0f),
	fAnchorY(0.0f),
	fDirtyFlags(kDefaultDirtyFlags),
	fProperties(kDefaultProperties),
	fAlpha(255),
	fAlphaCumulative(255),
	fListenerMask(0),
	fTypeName(kDisplayObjectName)
{
}

// The parent deletes its children; it does not expect them to leave its array.
DisplayObject::~DisplayObject()
{
	// A stage must never hand a touch to an object that is gone.
	StageObject* stage = RootStage(*this);
	if (stage)
	{
		stage->DropFocus(*this);
	}
	if (fRare)
	{
		QueueRelease(fRare->fMaskUniform);
		delete fRare->fMask;
		delete fRare->fExtensions;
		delete fRare;
	}
	DetachProxy();
}

DisplayObject::RareFields&
DisplayObject::Rare()
{
	return MadeOnFirstNeed(fRare);
}

const char*
DisplayObject::GetName() const
{
	static const char* const kTypeNames[kNumTypeNames] = {
		"DisplayObject",
		"GroupObject",
		"StageObject",
		"ContainerObject",
		"ShapeObject",
		"ImageObject",
		"TextObject",
		"EmbossedTextObject",
		"LineObject",
		"SpriteObject",
		"SnapshotObject",
		"EmitterObject",
		"ParticleSystemObject",
	};
	return fRare && fRare->fName ? fRare->fName : kTypeNames[fTypeName];
}

void
DisplayObject::SetFocusId(const void* id)
{
	if (id || fRare)
	{
		Rare().fFocusId = id;
	}
}

// ----------------------------------------------------------------------------

bool
DisplayObject::UpdateTransform(const Matrix& parentContentMatrix)
{
	if (!ShouldUpdate() || !IsDirty(kTransformFlag))
	{
		return false;
	}
	fContentMatrix = parentContentMatrix;
	fContentMatrix.Prepend(GetLocalMatrix());
	DidUpdateTransform(fContentMatrix);
	fDirtyFlags &= ~kTransformFlag;
	Invalidate(kGeometryFlag | kMaskUniformFlag);
	fDirtyFlags |= kStageBoundsFlag;
	return true;
}

void
DisplayObject::Prepare(const Display& display)
{
	if (IsDirty(kMaskUniformFlag) && GetMask())
	{
		Matrix m;
		ComputeMaskMatrix(m, fContentMatrix, *GetMask());
		m.ToGLMatrix3x3(GetMaskUniform()->GetData());
		GetMaskUniform()->Invalidate();
	}
	fDirtyFlags &= ~kMaskUniformFlag;
}

void
DisplayObject::Translate(float dx, float dy)
{
	if (IsZero(dx) && IsZero(dy))
	{
		return;
	}
	fTransform.Translate(dx, dy);
	if (GetExtensions())
	{
		GetExtensions()->DidMove(false);
	}
	Invalidate(kGeometryFlag | kTransformFlag | kMaskUniformFlag);
}

void
DisplayObject::GetSelfBoundsForAnchor(Rect& out) const
{
	GetSelfBounds(out);
}

bool
DisplayObject::HitTest(float x, float y)
{
	return false;
}

void
DisplayObject::DidUpdateTransform(Matrix& contentMatrix)
{
}

void
DisplayObject::Scale(float sx, float sy, bool isAbsolute)
{
	if (!isAbsolute && IsZero(sx - 1.0f) && IsZero(sy - 1.0f))
	{
		return;
	}
	fTransform.Scale(isAbsolute, sx, sy);
	Invalidate(kTransformFlag | kStageBoundsFlag | kMaskUniformFlag);
}

void
DisplayObject::Rotate(float deltaDegrees)
{
	if (IsZero(deltaDegrees))
	{
		return;
	}
	fTransform.Rotate(deltaDegrees);
	if (GetExtensions())
	{
		GetExtensions()->DidMove(true);
	}
	Invalidate(kTransformFlag | kStageBoundsFlag | kMaskUniformFlag);
}

void
DisplayObject::DidMoveOffscreen()
{
}

void
DisplayObject::WillMoveOnscreen()
{
}

bool
DisplayObject::CanCull() const
{
	return true;
}

// ----------------------------------------------------------------------------

void
DisplayObject::InitProxy(lua_State* L)
{
	if (!fProxy)
	{
		fProxy = new LuaProxy(L, *this, ProxyVTable(), "DisplayObject");
	}
	fDefinedLocation.Take(L);
}

LuaProxy*
DisplayObject::GetProxy() const
{
	return fProxy;
}

const LuaProxyVTable*
DisplayObject::GetExtensionsDelegate() const
{
	return GetExtensions();
}

void
DisplayObject::DetachProxy()
{
	if (fProxy)
	{
		fProxy->ClearProxyOwner();
		fProxy = nullptr;
	}
}

void
DisplayObject::DidInsertIntoParent(lua_State* L, GroupObject& parent)
{
}

void
DisplayObject::DidRemoveFromParent(lua_State* L, GroupObject& parent)
{
}

const LuaProxyVTable&
DisplayObject::ProxyVTable() const
{
	return LuaDisplayObjectProxyVTable::Instance();
}

GroupObject*
DisplayObject::AsGroupObject()
{
	return nullptr;
}

const GroupObject*
DisplayObject::AsGroupObject() const
{
	return nullptr;
}

// A mask wraps whatever the object draws, a shape's records as a group's
// children: the renderer binds it as the next mask level.
void
DisplayObject::WillDraw(Renderer& renderer) const
{
	if (GetMask())
	{
		renderer.PushMask(GetMask()->GetPaint()->GetTexture(), GetMaskUniform());
	}
}

void
DisplayObject::DidDraw(Renderer& renderer) const
{
	if (GetMask())
	{
		renderer.PopMask();
	}
}

// Resizing by scaling: self bounds leave out the object's own scale, so each
// assignment multiplies the scale again.
void
DisplayObject::SetSelfBounds(float width, float height)
{
	Rect bounds;
	GetSelfBounds(bounds);
	if (width > 0.0f)
	{
		float w = bounds.NotEmpty() ? bounds.Width() : 0.0f;
		if (!IsZero(w) && !IsZero(width))
		{
			Scale(width / w, 1.0f, false);
		}
	}
	if (height > 0.0f)
	{
		float h = bounds.NotEmpty() ? bounds.Height() : 0.0f;
		if (!IsZero(h) && !IsZero(height))
		{
			Scale(1.0f, height / h, false);
		}
	}
}

bool
DisplayObject::ShouldOffsetWithAnchor() const
{
	return !AnchorsAreCentred();
}

// The cached local matrix depends on whether the position is relative to the
// anchor, so it is rebuilt.
void
DisplayObject::SetV1Compatibility(bool isV1)
{
	SetProperty(kIsV1Compatibility, isV1);
	fTransform.SetPositionRelativeToAnchor(isV1);
	fTransform.Invalidate();
}

// ----------------------------------------------------------------------------

void
DisplayObject::Invalidate(uint16_t flags)
{
	// Without a mask there is no mask matrix to rebuild.
	if (!GetMask())
	{
		flags &= ~kMaskUniformFlag;
	}
	fDirtyFlags |= flags;
	// Found once: every property change of every object comes here.
	StageObject* stage = GetStage();
	if (flags & (kGeometryFlag | kTransformFlag | kStageBoundsFlag))
	{
		fDirtyFlags |= kStageBoundsFlag;
		InvalidateAncestorBounds(stage);
	}
	if (flags & kGeometryFlag)
	{
		fTransform.Invalidate();
	}
	if (stage)
	{
		stage->Invalidate();
	}
}

void
DisplayObject::InvalidateAncestorBounds()
{
	InvalidateAncestorBounds(GetStage());
}

void
DisplayObject::InvalidateAncestorBounds(StageObject* stage)
{
	if (!stage || IsOffscreenRoot())
	{
		return;
	}
	const DisplayObject* stageObject = stage;
	for (DisplayObject* ancestor = fParent; ancestor; ancestor = ancestor->fParent)
	{
		if (ancestor == stageObject || ancestor->IsDirty(kStageBoundsFlag))
		{
			return;
		}
		ancestor->fDirtyFlags |= kStageBoundsFlag;
		if (ancestor->IsOffscreenRoot())
		{
			return;
		}
	}
}

void
DisplayObject::InvalidateDisplay()
{
	StageObject* stage = GetStage();
	if (stage)
	{
		stage->Invalidate();
	}
}

StageObject*
DisplayObject::GetStage() const
{
	const GroupObject* group = AsGroupObject();
	if (group && group->GetOwnStage())
	{
		return group->GetOwnStage();
	}
	return fParent ? fParent->GetOwnStage() : nullptr;
}

void
DisplayObject::SetParent(GroupObject* parent)
{
	fParent = parent;
	GroupObject* group = AsGroupObject();
	if (parent && group)
	{
		group->SetOwnStage(parent->GetOwnStage());
	}
	Invalidate(kGeometryFlag | kTransformFlag | kStageBoundsFlag);
}

void
DisplayObject::SetProperty(uint16_t bits, bool on)
{
	if (on)
	{
		fProperties |= bits;
	}
	else
	{
		fProperties &= ~bits;
	}
}

void
DisplayObject::SetVisible(bool visible)
{
	if (visible == IsVisible())
	{
		return;
	}
	SetProperty(kIsVisible, visible);
	Invalidate(kStageBoundsFlag);
}

// Without a mask the flag changes no bounds.
void
DisplayObject::SetHitTestMasked(bool value)
{
	if (value == IsProperty(kIsHitTestMasked))
	{
		return;
	}
	SetProperty(kIsHitTestMasked, value);
	if (GetMask())
	{
		fDirtyFlags |= kStageBoundsFlag;
		InvalidateAncestorBounds();
	}
}

void
DisplayObject::SetAlpha(uint8_t alpha)
{
	if (alpha == fAlpha)
	{
		return;
	}
	bool crossesZero = (alpha == 0) != (fAlpha == 0);
	fAlpha = alpha;
	Invalidate(crossesZero ? (kStageBoundsFlag | kColorFlag) : kColorFlag);
}

void
DisplayObject::UpdateAlphaCumulative(uint8_t parentCumulative)
{
	uint8_t value = parentCumulative == 255 ? fAlpha : static_cast<uint8_t>((fAlpha * parentCumulative) >> 8);
	if (value == fAlphaCumulative)
	{
		return;
	}
	fAlphaCumulative = value;
	Invalidate(kColorFlag);
}

bool
DisplayObject::ShouldUpdate() const
{
	return (IsVisible() && fAlpha > 0) || IsHitTestable();
}

bool
DisplayObject::ShouldDraw() const
{
	return ((fDirtyFlags & kRenderDirtyMask) == 0 && IsVisible() && fAlpha > 0) || IsProperty(kIsForced);
}

// ----------------------------------------------------------------------------

void
DisplayObject::SetAnchorX(float value)
{
	float stored = value - 0.5f;
	if (IsZero(stored - fAnchorX))
	{
		return;
	}
	fAnchorX = stored;
	Invalidate(kTransformFlag | kStageBoundsFlag);
	fTransform.Invalidate();
}

void
DisplayObject::SetAnchorY(float value)
{
	float stored = value - 0.5f;
	if (IsZero(stored - fAnchorY))
	{
		return;
	}
	fAnchorY = stored;
	Invalidate(kTransformFlag | kStageBoundsFlag);
	fTransform.Invalidate();
}

// Whether the anchor offsets the children decides the local matrix itself.
void
DisplayObject::SetAnchorChildren(bool value)
{
	SetProperty(kIsAnchorChildren, value);
	fTransform.Invalidate();
	Invalidate(kTransformFlag);
}

void
DisplayObject::SetReferencePoint(int index)
{
	static const float kAnchors[][2] = {
		{ 0.0f, 0.0f },
		{ -0.5f, -0.5f },
		{ 0.0f, -0.5f },
		{ 0.5f, -0.5f },
		{ 0.5f, 0.0f },
		{ 0.5f, 0.5f },
		{ 0.0f, 0.5f },
		{ -0.5f, 0.5f },
		{ -0.5f, 0.0f },
	};
	const int count = sizeof(kAnchors) / sizeof(kAnchors[0]);
	if (index < 0 || index >= count)
	{
		index = 0;
	}
	SetProperty(kIsReferencePointSet, true);
	SetAnchorX(kAnchors[index][0] + 0.5f);
	SetAnchorY(kAnchors[index][1] + 0.5f);
}

void
DisplayObject::ResetReferencePoint()
{
	SetAnchorX(0.5f);
	SetAnchorY(0.5f);
	SetProperty(kIsReferencePointSet, false);
}

bool
DisplayObject::AnchorsAreCentred() const
{
	return IsZero(fAnchorX) && IsZero(fAnchorY);
}

void
DisplayObject::SetExtensions(MDisplayObjectExtensions* extensions)
{
	if (extensions == GetExtensions())
	{
		return;
	}
	RemoveExtensions();
	if (extensions)
	{
		Rare().fExtensions = extensions;
	}
}

void
DisplayObject::RemoveExtensions()
{
	if (fRare)
	{
		delete fRare->fExtensions;
		fRare->fExtensions = nullptr;
	}
}

Vertex2
DisplayObject::GetAnchorOffset() const
{
	Rect bounds;
	GetSelfBoundsForAnchor(bounds);
	if (bounds.IsEmpty())
	{
		return kVertex2Zero;
	}
	Vertex2 result = {
		-(bounds.xMin + (fAnchorX + 0.5f) * bounds.Width()),
		-(bounds.yMin + (fAnchorY + 0.5f) * bounds.Height())
	};
	return result;
}

// ----------------------------------------------------------------------------

float
DisplayObject::GetGeometricProperty(int kind) const
{
	switch (kind)
	{
		case kOriginX:
		case kOriginY:
		case kScaleX:
		case kScaleY:
		case kRotation:
			return fTransform.GetProperty(kind);
		case kWidth:
		case kHeight:
		{
			Rect bounds;
			GetSelfBounds(bounds);
			if (bounds.IsEmpty())
			{
				return 0.0f;
			}
			return kind == kWidth ? bounds.Width() : bounds.Height();
		}
		case kStageWidth:
		case kStageHeight:
		{
			const Rect& bounds = const_cast<DisplayObject*>(this)->GetStageBounds();
			if (bounds.IsEmpty())
			{
				return 0.0f;
			}
			return kind == kStageWidth ? bounds.Width() : bounds.Height();
		}
		default:
			return 0.0f;
	}
}

void
DisplayObject::SetGeometricProperty(int kind, float value)
{
	if (kind <= kRotation && value == fTransform.GetProperty(kind))
	{
		return;
	}
	switch (kind)
	{
		case kOriginX:
			Translate(value - fTransform.GetX(), 0.0f);
			break;
		case kOriginY:
			Translate(0.0f, value - fTransform.GetY());
			break;
		case kScaleX:
		case kScaleY:
			fTransform.SetProperty(kind, value);
			Invalidate(kGeometryFlag | kTransformFlag | kMaskUniformFlag);
			break;
		case kRotation:
			Rotate(value - fTransform.GetRotation());
			break;
		case kWidth:
			SetSelfBounds(value, -1.0f);
			break;
		case kHeight:
			SetSelfBounds(-1.0f, value);
			break;
		default:
			break;
	}
}

// ----------------------------------------------------------------------------

const Matrix&
DisplayObject::GetLocalMatrix() const
{
	if (ShouldOffsetWithAnchor())
	{
		Vertex2 offset = GetAnchorOffset();
		return fTransform.GetMatrix(&offset);
	}
	return fTransform.GetMatrix(nullptr);
}

void
DisplayObject::LocalToContent(Vertex2& point) const
{
	GetLocalMatrix().Apply(point);
	if (IsOffscreenRoot())
	{
		return;
	}
	for (const DisplayObject* ancestor = fParent; ancestor; ancestor = ancestor->fParent)
	{
		ancestor->GetLocalMatrix().Apply(point);
		if (ancestor->IsOffscreenRoot())
		{
			return;
		}
	}
}

void
DisplayObject::ContentToLocal(Vertex2& point) const
{
	Matrix toContent = GetLocalMatrix();
	if (!IsOffscreenRoot())
	{
		for (const DisplayObject* ancestor = fParent; ancestor; ancestor = ancestor->fParent)
		{
			toContent.Concat(ancestor->GetLocalMatrix());
			if (ancestor->IsOffscreenRoot())
			{
				break;
			}
		}
	}
	Matrix inverse;
	toContent.Invert(inverse);
	inverse.Apply(point);
}

// ----------------------------------------------------------------------------

bool
DisplayObject::IsStageBoundsValid() const
{
	if (IsDirty(kStageBoundsFlag))
	{
		return false;
	}
	if (IsOffscreenRoot())
	{
		return true;
	}
	for (const DisplayObject* ancestor = fParent; ancestor; ancestor = ancestor->fParent)
	{
		if (ancestor->IsDirty(kTransformFlag))
		{
			return false;
		}
		if (ancestor->IsOffscreenRoot())
		{
			break;
		}
	}
	return true;
}

// Top-down, so that each object sees its parent's pushed-down flag.
static void
PushDownStaleTransforms(DisplayObject& object)
{
	GroupObject* parent = object.GetParent();
	if (object.IsOffscreenRoot() || !parent)
	{
		return;
	}
	PushDownStaleTransforms(*parent);
	if (parent->IsDirty(DisplayObject::kTransformFlag))
	{
		object.Invalidate(DisplayObject::kTransformFlag);
	}
}

const Rect&
DisplayObject::GetStageBounds()
{
	if (IsStageBoundsValid())
	{
		return fStageBounds;
	}
	Rect bounds;
	GetMaskedSelfBounds(bounds);
	PushDownStaleTransforms(*this);
	if (IsDirty(kTransformFlag))
	{
		GetLocalMatrix().Apply(bounds);
		for (const DisplayObject* ancestor = IsOffscreenRoot() ? nullptr : fParent; ancestor; ancestor = ancestor->fParent)
		{
			if (ancestor->IsOffscreenRoot())
			{
				break;
			}
			if (!ancestor->IsDirty(kTransformFlag))
			{
				ancestor->fContentMatrix.Apply(bounds);
				break;
			}
			ancestor->GetLocalMatrix().Apply(bounds);
		}
	}
	else
	{
		fContentMatrix.Apply(bounds);
	}
	fDirtyFlags &= ~kStageBoundsFlag;
	fStageBounds = bounds;
	return fStageBounds;
}

void
DisplayObject::BuildStageBounds()
{
	if (!IsDirty(kStageBoundsFlag))
	{
		return;
	}
	Rect bounds;
	GetMaskedSelfBounds(bounds);
	fContentMatrix.Apply(bounds);
	fStageBounds = bounds;
	fDirtyFlags &= ~kStageBoundsFlag;
}

void
DisplayObject::Cull(const Rect& screenBounds)
{
	if (!IsVisible() || fAlpha == 0)
	{
		return;
	}
	bool isCulled = IsCulled();
	if (screenBounds.IsEmpty())
	{
		if (isCulled)
		{
			WillMoveOnscreen();
			SetProperty(kIsCulled, false);
		}
		return;
	}
	// The group's transform pass culls a child right after BuildStageBounds,
	// top down: clean bounds are fresh, so no walk up the ancestors.
	bool intersects = screenBounds.Intersects(IsDirty(kStageBoundsFlag) ? GetStageBounds() : fStageBounds);
	if (isCulled && intersects)
	{
		WillMoveOnscreen();
		SetProperty(kIsCulled, false);
	}
	else if (!isCulled && !intersects)
	{
		SetProperty(kIsCulled, true);
		DidMoveOffscreen();
	}
}

void
DisplayObject::CopyTransform(const Transform& source)
{
	fTransform.SetIdentity();
	fTransform.Translate(source.GetX(), source.GetY());
	fTransform.Rotate(source.GetRotation());
	fTransform.Scale(true, source.GetXScale(), source.GetYScale());
	fTransform.SetPositionRelativeToAnchor(source.IsPositionRelativeToAnchor());
	const Matrix* extra = source.GetExtraMatrix();
	fTransform.SetExtraMatrix(extra ? new Matrix(*extra) : nullptr);
	fTransform.Invalidate();
	Invalidate(kTransformFlag);
}

void
DisplayObject::QueueRelease(CPUResource* resource) const
{
	if (!resource)
	{
		return;
	}
	StageObject* stage = GetStage();
	if (!stage)
	{
		// Nothing drew with it in a frame still in flight: no queue to wait in.
		delete resource;
		return;
	}
	stage->GetScene().QueueRelease(resource);
}

void
DisplayObject::GetMaskedSelfBounds(Rect& out) const
{
	GetSelfBounds(out);
	if (GetMask() && IsProperty(kIsHitTestMasked))
	{
		Rect maskBounds;
		GetMask()->GetSelfBounds(maskBounds);
		out.Intersect(maskBounds);
	}
}

// ----------------------------------------------------------------------------
// Masks

void
DisplayObject::DidSetMask(BitmapMask* mask, Uniform* uniform)
{
}

void
DisplayObject::SetMask(Kav_Allocator* allocator, BitmapMask* mask)
{
	if (mask == GetMask())
	{
		return;
	}
	RareFields& rare = Rare();
	delete rare.fMask;
	rare.fMask = mask;
	if (mask)
	{
		if (!rare.fMaskUniform)
		{
			rare.fMaskUniform = new Uniform(allocator, Uniform::kMat3);
		}
		DidSetMask(mask, rare.fMaskUniform);
	}
	else if (rare.fMaskUniform)
	{
		QueueRelease(rare.fMaskUniform);
		rare.fMaskUniform = nullptr;
		DidSetMask(nullptr, nullptr);
	}
	Invalidate(kMaskUniformFlag | kStageBoundsFlag);
}

void
DisplayObject::SetMaskGeometricProperty(int kind, float value)
{
	if (!GetMask() || value == GetMaskGeometricProperty(kind))
	{
		return;
	}
	GetMask()->GetTransform().SetProperty(kind, value);
	Invalidate(kMaskUniformFlag | kStageBoundsFlag);
}

float
DisplayObject::GetMaskGeometricProperty(int kind) const
{
	return GetMask() ? GetMask()->GetTransform().GetProperty(kind) : 0.0f;
}

void
DisplayObject::ComputeMaskMatrix(Matrix& out, const Matrix& content, const BitmapMask& mask)
{
	Matrix toMask(content);
	toMask.Prepend(mask.GetTransform().GetMatrix(nullptr));
	toMask.Invert(out);
	float w = 0.0f;
	float h = 0.0f;
	mask.GetContentSize(w, h);
	out.Translate(0.5f * w, 0.5f * h);
	out.Scale(w > 0.0f ? 1.0f / w : 0.0f, h > 0.0f ? 1.0f / h : 0.0f);
}

// The mask's origin is its bitmap's centre.
bool
DisplayObject::HitTestMask(const Matrix& matrix, float x, float y) const
{
	if (!GetMask())
	{
		return true;
	}
	Matrix toMask(matrix);
	toMask.Prepend(GetMask()->GetTransform().GetMatrix(nullptr));
	Matrix inverse;
	toMask.Invert(inverse);
	Vertex2 point = { x, y };
	inverse.Apply(point);
	const PlatformBitmap* bitmap = GetMask()->GetPaint()->GetBitmap();
	if (!bitmap)
	{
		return false;
	}
	float maskX = bitmap->Width() * 0.5f + point.x;
	float maskY = point.y + bitmap->Height() * 0.5f;
	// A degenerate matrix (an object scaled to 0) maps to no finite point.
	if (!(fabsf(maskX) < 1.0e9f && fabsf(maskY) < 1.0e9f))
	{
		return false;
	}
	int column = (int)maskX;
	int row = (int)maskY;
	const StageObject* stage = GetStage();
	Kav_Allocator* allocator = stage ? stage->GetScene().GetDisplay().GetAllocator() : nullptr;
	return GetMask()->HitTest(allocator, column, row);
}

void
DisplayObject::SetPaintColor(Paint* paint, uint32_t color)
{
	if (paint)
	{
		paint->SetColor(color);
		Invalidate(kGeometryFlag | kColorFlag);
	}
}

void
DisplayObject::SetHasListener(uint8_t mask, bool value)
{
	if (value)
	{
		fListenerMask |= mask;
	}
	else
	{
		fListenerMask &= ~mask;
	}
}

uint8_t
DisplayObject::ListenerMaskForName(const char* name)
{
	static const struct
	{
			const char* name;
			uint8_t mask;
	} kMasks[] = {
		{ "touch", kTouchListener },
		{ "tap", kTapListener },
		{ "sprite", kSpriteListener },
		{ "mouse", kMouseListener },
		{ "finalize", kFinalizeListener },
	};
	if (!name)
	{
		return 0;
	}
	for (const auto& entry : kMasks)
	{
		if (0 == strcmp(entry.name, name))
		{
			return entry.mask;
		}
	}
	return 0;
}

int
DisplayObject::GeometricPropertyForName(Kav_Allocator* allocator, const char* name)
{
	static const char* kKeys[kNumGeometricProperties] = {
		"xOrigin#", "yOrigin#", "xScale", "yScale", "rotation", "width", "height", "stageWidth#", "stageHeight#"
	};
	static StringHash* sHash = new StringHash(allocator, kKeys, kNumGeometricProperties, 0, 0, 1, __FILE__, __LINE__);
	int index = sHash->Lookup(name);
	return index < 0 ? kNumGeometricProperties : index;
}

} // namespace Kav
