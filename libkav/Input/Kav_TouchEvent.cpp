#include "Kav_TouchEvent.h"

#include "Kav_Display.h"
#include "Kav_DisplayObject.h"
#include "Kav_EventFields.h"
#include "Kav_MEventSink.h"

#include "lua.h"

namespace Kav
{

using namespace EventFields;

const char*
TouchEvent::StringForPhase(int phase)
{
	static const char* const kNames[] = { "began", "moved", "stationary", "ended", "cancelled" };
	return NameForCode(kNames, kNumPhases, phase);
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

int
TouchEvent::Push(lua_State* L) const
{
	HitEvent::Push(L);
	SetString(L, "phase", StringForPhase(fPhase));
	SetNumber(L, "xStart", fXStart);
	SetNumber(L, "yStart", fYStart);
	// Truncated toward zero, as the C conversion does.
	SetInteger(L, "xDelta", (int)fXDelta);
	SetInteger(L, "yDelta", (int)fYDelta);
	if (fPressure >= 0.0f)
	{
		SetNumber(L, "pressure", fPressure);
	}
	if (GetId())
	{
		lua_pushlightuserdata(L, const_cast<void*>(GetId()));
		lua_setfield(L, -2, "id");
	}
	return 1;
}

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
