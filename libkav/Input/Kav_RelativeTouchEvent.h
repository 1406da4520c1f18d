#ifndef Kav_RelativeTouchEvent_H
#define Kav_RelativeTouchEvent_H

#include "Kav_TouchEvent.h"

namespace Kav
{

// A movement on a touch surface that is not the screen: the point is the
// movement itself, so it is neither converted nor hit-tested and goes to
// Runtime only.
class RelativeTouchEvent : public TouchEvent
{
	public:
		RelativeTouchEvent(int phase, int tapCount, float x, float y);

	public:
		virtual const char* Name() const override;
		virtual int Push(lua_State* L) const override;
		virtual int Dispatch(lua_State* L, MEventSink& sink) const override;

	private:
		int fTapCount;
};

} // namespace Kav

#endif
