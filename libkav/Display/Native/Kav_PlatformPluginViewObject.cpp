/*
 * Puts a plugin's view, reached through a set of C callbacks, into the display tree. Its screen
 * rectangle and shown state are worked out at initialization, at each Prepare and when the shown
 * state changes, and go to the plugin when the placement is new. Property access is forwarded to
 * the plugin as well.
 */
#include "Kav_PlatformPluginViewObject.h"

#include "Kav_LuaProxyVTable.h"

namespace Kav
{

PlatformPluginViewObject::PlatformPluginViewObject(const Rect& bounds, const OrvaneNativeObjectCallbacks& callbacks) :
	fCallbacks(callbacks),
	fHalfWidth(0.5f * (bounds.xMax - bounds.xMin)),
	fHalfHeight(0.5f * (bounds.yMax - bounds.yMin))
{
	// The object sits at the centre of the rectangle: an x range of 10 to 50 gives position 30 and
	// half width 20.
	Translate(0.5f * (bounds.xMin + bounds.xMax), 0.5f * (bounds.yMin + bounds.yMax));
}

PlatformPluginViewObject::~PlatformPluginViewObject()
{
	if (fCallbacks.release)
	{
		fCallbacks.release(fCallbacks.userdata);
	}
}

bool
PlatformPluginViewObject::Initialize()
{
	PlaceView();
	return 0 != fCallbacks.hasView;
}

void
PlatformPluginViewObject::PlaceView()
{
	if (!fCallbacks.hasView || !fCallbacks.setFrame)
	{
		return;
	}
	Rect bounds;
	GetScreenBounds(bounds);
	bool isShown = IsVisible() && IsViewShown();
	if (IsNewPlacement(bounds, isShown))
	{
		fCallbacks.setFrame(fCallbacks.userdata, bounds.xMin, bounds.yMin,
			bounds.xMax - bounds.xMin, bounds.yMax - bounds.yMin, isShown ? 1 : 0);
	}
}

void
PlatformPluginViewObject::GetSelfBounds(Rect& out) const
{
	out.xMin = -fHalfWidth;
	out.yMin = -fHalfHeight;
	out.xMax = fHalfWidth;
	out.yMax = fHalfHeight;
}

const LuaProxyVTable&
PlatformPluginViewObject::ProxyVTable() const
{
	return LuaPlatformDisplayObjectProxyVTable::Instance();
}

void
PlatformPluginViewObject::Prepare(const Display& display)
{
	PlatformDisplayObject::Prepare(display);
	PlaceView();
}

int
PlatformPluginViewObject::ValueForKey(lua_State* L, const char* key) const
{
	// No callback means no value pushed, which leaves the key unanswered here.
	return fCallbacks.index ? fCallbacks.index(fCallbacks.userdata, L, key) : 0;
}

bool
PlatformPluginViewObject::SetValueForKey(lua_State* L, const char* key, int valueIndex)
{
	return fCallbacks.newIndex && 0 != fCallbacks.newIndex(fCallbacks.userdata, L, key, valueIndex);
}

} // namespace Kav
