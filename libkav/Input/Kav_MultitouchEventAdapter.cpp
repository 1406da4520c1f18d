/*
 * Delivers a batch touch by touch, to the focused object or through ordinary dispatch, and answers
 * 1 when any touch was handled.
 */
#include "Kav_MultitouchEvent.h"

#include "Kav_Display.h"
#include "Kav_MEventSink.h"
#include "Kav_StageObject.h"
#include "Kav_TouchEvent.h"

namespace Kav
{

int
MultitouchEvent::Dispatch(lua_State* L, MEventSink& sink) const
{
	if (fCount <= 0)
	{
		return 0;
	}
	int phase = fTouches[0].GetPhase();
	bool isLast = phase == TouchEvent::kEnded || phase == TouchEvent::kCancelled;
	bool handled = false;
	for (int i = 0; i < fCount; i++)
	{
		const TouchEvent& touch = fTouches[i];
		// Looked up per entry: a listener may have moved the stage or a focus.
		StageObject* stage = sink.GetDisplay().GetStage();
		DisplayObject* focus = stage ? stage->GetFocus(touch.GetId()) : nullptr;
		if (!focus)
		{
			// The call stands left of the || so that it runs even after an earlier touch was
			// handled.
			handled = touch.Dispatch(L, sink) != 0 || handled;
			continue;
		}
		handled = touch.DispatchFocused(L, sink, *stage, *focus) || handled;
		if (isLast)
		{
			// Comes after the dispatch, so the owner still receives its final touch.
			stage->SetFocus(focus, nullptr);
		}
	}
	return handled ? 1 : 0;
}

} // namespace Kav
