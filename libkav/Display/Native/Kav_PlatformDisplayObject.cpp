/*
 * Keeps a native view in step with its display object. Changes of visibility read IsViewShown
 * before touching the state and compare it afterwards in ChangeViewShown, so DidChangeViewShown
 * runs only on a real flip. Placement takes the stage bounds through the display's origin and
 * scale to a screen rectangle. Preinitialize seeds the inverse scale that GetScreenBounds falls
 * back on while the object has no stage.
 */
#include "Kav_PlatformDisplayObject.h"

#include "Kav_Display.h"
#include "Kav_LuaProxy.h"
#include "Kav_LuaProxyVTable.h"
#include "Kav_LuaStateHandle.h"
#include "Kav_StageObject.h"

namespace Kav
{

PlatformDisplayObject::PlatformDisplayObject() :
	fLuaState(nullptr),
	fInverseScaleX(1.0f),
	fInverseScaleY(1.0f),
	fOffscreenMoves(0),
	fIsHiddenByGame(false),
	fIsRemoved(false),
	fPlacedBounds(),
	fIsPlacedShown(false),
	fIsPlaced(false)
{
}

PlatformDisplayObject::~PlatformDisplayObject()
{
	delete fLuaState;
}

void
PlatformDisplayObject::Draw(Renderer& renderer) const
{
}

bool
PlatformDisplayObject::HitTest(float x, float y)
{
	return false;
}

// A culled object can also be removed from the stage: the moves nest, and
// the view comes back with the last return.
void
PlatformDisplayObject::DidMoveOffscreen()
{
	bool wasShown = IsViewShown();
	++fOffscreenMoves;
	ChangeViewShown(wasShown);
}

void
PlatformDisplayObject::WillMoveOnscreen()
{
	// A return with no move off-screen pending is ignored, which keeps the count from going below
	// zero.
	if (0 == fOffscreenMoves)
	{
		return;
	}
	// Back from the removed objects: inserted again.
	fIsRemoved = false;
	bool wasShown = IsViewShown();
	// From 2 the count drops to 1 and the view stays hidden; only the step from 1 to 0 can show
	// it, and only if the game has not hidden it.
	--fOffscreenMoves;
	ChangeViewShown(wasShown);
}

void
PlatformDisplayObject::DidRemoveFromParent(lua_State* L, GroupObject& parent)
{
	DisplayObject::DidRemoveFromParent(L, parent);
	fIsRemoved = true;
}

bool
PlatformDisplayObject::IsNewPlacement(const Rect& screenBounds, bool isShown)
{
	// fIsPlaced makes the first call return true even if the rectangle and state equal the
	// constructor's initial values.
	if (fIsPlaced && screenBounds == fPlacedBounds && isShown == fIsPlacedShown)
	{
		return false;
	}
	fPlacedBounds = screenBounds;
	fIsPlacedShown = isShown;
	fIsPlaced = true;
	return true;
}

void
PlatformDisplayObject::SetViewShown(bool isShown)
{
	bool wasShown = IsViewShown();
	// Only the game's flag changes here, so with moves pending the view stays hidden before and
	// after and no notice is sent.
	fIsHiddenByGame = !isShown;
	ChangeViewShown(wasShown);
}

void
PlatformDisplayObject::ChangeViewShown(bool wasShown)
{
	if (wasShown != IsViewShown())
	{
		DidChangeViewShown();
	}
}

void
PlatformDisplayObject::Preinitialize(const Display& display)
{
	CalculateInverseScale(display, fInverseScaleX, fInverseScaleY);
}

void
PlatformDisplayObject::SetLuaStateHandle(const LuaStateHandle& handle)
{
	delete fLuaState;
	// The object owns this copy of the handle; the one from an earlier call has just been freed.
	fLuaState = new LuaStateHandle(handle);
}

lua_State*
PlatformDisplayObject::GetLuaState() const
{
	return fLuaState ? fLuaState->GetLuaState() : nullptr;
}

const Display*
PlatformDisplayObject::GetDisplay() const
{
	StageObject* stage = GetStage();
	return stage ? &stage->GetDisplay() : nullptr;
}

bool
PlatformDisplayObject::ScreenToLocal(float x, float y, Vertex2& out) const
{
	StageObject* stage = GetStage();
	if (!stage)
	{
		return false;
	}
	// x and y are converted in place to content coordinates first, because the inverted matrix
	// below maps from content space to the object's own.
	stage->GetDisplay().ScreenToContent(x, y);
	Matrix inverse;
	GetContentMatrix().Invert(inverse);
	out = { x, y };
	inverse.Apply(out);
	return true;
}

void
PlatformDisplayObject::GetScreenBounds(Rect& out)
{
	out = GetStageBounds();
	const Display* display = GetDisplay();
	if (!display)
	{
		// Without a stage there is no display to ask for an origin, so only the last known scale
		// is applied.
		out.Scale(fInverseScaleX, fInverseScaleY);
		return;
	}
	// The window may have changed size since the last rectangle.
	CalculateInverseScale(*display, fInverseScaleX, fInverseScaleY);
	CalculateScreenBounds(*display, out, fInverseScaleX, fInverseScaleY);
}

void
PlatformDisplayObject::GetScreenOffsets(float& x, float& y) const
{
	const Display* display = GetDisplay();
	x = display ? display->GetXOriginOffset() : 0.0f;
	y = display ? display->GetYOriginOffset() : 0.0f;
}

void
PlatformDisplayObject::CalculateScreenBounds(const Display& display, Rect& bounds, float sx, float sy)
{
	// The offsets are in content units, so they are added before scaling: x = 10 with offset 5 and
	// scale 2 gives 30, while the other order would give 25.
	bounds.Translate(display.GetXOriginOffset(), display.GetYOriginOffset());
	bounds.Scale(sx, sy);
}

void
PlatformDisplayObject::CalculateInverseScale(const Display& display, float& ix, float& iy)
{
	float sx = 1.0f;
	float sy = 1.0f;
	display.CalculateContentToScreenScale(sx, sy);
	// A content-to-screen scale of 0.5 gives an inverse of 2; the display's scale must not be zero
	// on either axis.
	ix = 1.0f / sx;
	iy = 1.0f / sy;
}

const LuaProxyVTable&
PlatformDisplayObject::GetTextFieldObjectProxyVTable()
{
	return LuaPlatformTextFieldObjectProxyVTable::Instance();
}

const LuaProxyVTable&
PlatformDisplayObject::GetTextBoxObjectProxyVTable()
{
	return LuaPlatformTextBoxObjectProxyVTable::Instance();
}

const LuaProxyVTable&
PlatformDisplayObject::GetMapViewObjectProxyVTable()
{
	return LuaPlatformMapViewObjectProxyVTable::Instance();
}

const LuaProxyVTable&
PlatformDisplayObject::GetWebViewObjectProxyVTable()
{
	return LuaPlatformWebViewObjectProxyVTable::Instance();
}

const LuaProxyVTable&
PlatformDisplayObject::GetVideoObjectProxyVTable()
{
	return LuaPlatformVideoObjectProxyVTable::Instance();
}

} // namespace Kav
