/*
 * Holds a touch's phase and points and starts its dispatch. Both dispatch paths convert the start
 * point first, because Push reads the converted copy.
 */
#include "Kav_TouchEvent.h"

#include "Kav_Display.h"
#include "Kav_DisplayObject.h"
#include "Kav_EventNames.h"
#include "Kav_MEventSink.h"

namespace Kav
{

const char*
TouchEvent::StringForPhase(int phase)
{
	static const char* const kNames[] = { "began", "moved", "stationary", "ended", "cancelled" };
	return EventFields::NameForCode(kNames, kNumPhases, phase);
}

TouchEvent::TouchEvent(int phase, float x, float y, float xStart, float yStart, float pressure) :
	HitEvent(x, y),
	fPhase((uint16_t)phase),
	fScreenXStart(xStart),
	fScreenYStart(yStart),
	fXStart(xStart),
	fYStart(yStart),
	fPressure(pressure),
	fXDelta(x - xStart),
	fYDelta(y - yStart)
{
}

// Starts again from the saved screen point on each call, so dispatching one event twice does not
// convert it twice. The targets are mutable because dispatch is const.
void
TouchEvent::ConvertStart(const Display& display) const
{
	fXStart = fScreenXStart;
	fYStart = fScreenYStart;
	display.ScreenToContent(fXStart, fYStart);
}

int
TouchEvent::Dispatch(lua_State* L, MEventSink& sink) const
{
	ConvertStart(sink.GetDisplay());
	return HitEvent::Dispatch(L, sink);
}

int
TouchEvent::GetListenerMask() const
{
	return DisplayObject::kTouchListener;
}

bool
TouchEvent::DispatchFocused(lua_State* L, MEventSink& sink, StageObject& stage, DisplayObject& focus) const
{
	ConvertStart(sink.GetDisplay());
	return DispatchFocus(L, sink, focus);
}

} // namespace Kav
