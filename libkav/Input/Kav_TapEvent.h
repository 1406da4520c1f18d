#ifndef Kav_TapEvent_H
#define Kav_TapEvent_H

#include "Kav_HitEvent.h"

namespace Kav
{

// One or more quick touches at the same place, delivered after the last one
// lifts.
class TapEvent : public HitEvent
{
	public:
		// The point in screen pixels.
		TapEvent(int numTaps, float x, float y);

	public:
		virtual const char* Name() const override;
		virtual int Push(lua_State* L) const override;
		virtual int GetListenerMask() const override;

	public:
		int GetNumTaps() const { return fNumTaps; }

	private:
		int fNumTaps;
};

} // namespace Kav

#endif
