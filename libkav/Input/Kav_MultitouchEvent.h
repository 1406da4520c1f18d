#ifndef Kav_MultitouchEvent_H
#define Kav_MultitouchEvent_H

#include "Kav_Event.h"

namespace Kav
{

class TouchEvent;

// The fingers that changed in one platform callback, all in one phase. Each
// entry goes to the object that owns its touch id, else through the hit test;
// when the batch ends or is cancelled, those owners lose their focus.
class MultitouchEvent : public BaseEvent
{
	public:
		// The array is borrowed.
		MultitouchEvent(const TouchEvent* touches, int count);

	public:
		virtual const char* Name() const override;
		virtual int Dispatch(lua_State* L, MEventSink& sink) const override;

	private:
		const TouchEvent* fTouches;
		int fCount;
};

} // namespace Kav

#endif
