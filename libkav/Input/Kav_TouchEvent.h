#ifndef Kav_TouchEvent_H
#define Kav_TouchEvent_H

#include "Kav_HitEvent.h"

#include <stdint.h>

namespace Kav
{

class StageObject;

// A finger going down, moving, resting, lifting or being cancelled. The
// deltas are taken from the screen points as produced and never converted.
class TouchEvent : public HitEvent
{
	public:
		typedef enum _Phase
		{
			kBegan = 0,
			kMoved,
			kStationary,
			kEnded,
			kCancelled,

			kNumPhases
		} Phase;

		// "began"... or null for a code outside the list.
		static const char* StringForPhase(int phase);

	public:
		// Points in screen pixels; pressure -1 when not known.
		TouchEvent(int phase, float x, float y, float xStart, float yStart, float pressure = -1.0f);

	public:
		virtual int Push(lua_State* L) const override;
		virtual int Dispatch(lua_State* L, MEventSink& sink) const override;
		virtual int GetListenerMask() const override;
		// Offers the event to focus and its ancestors only.
		virtual bool DispatchFocused(lua_State* L, MEventSink& sink, StageObject& stage, DisplayObject& focus) const;

	public:
		int GetPhase() const { return fPhase; }
		float XStart() const { return fXStart; }
		float YStart() const { return fYStart; }
		float XDelta() const { return fXDelta; }
		float YDelta() const { return fYDelta; }

	protected:
		void ConvertStart(const Display& display) const;

	private:
		uint16_t fPhase;
		float fScreenXStart;
		float fScreenYStart;
		mutable float fXStart;
		mutable float fYStart;
		float fPressure;
		float fXDelta;
		float fYDelta;
};

} // namespace Kav

#endif
