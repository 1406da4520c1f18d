#ifndef Kav_DragEvent_H
#define Kav_DragEvent_H

#include "Kav_HitEvent.h"

namespace Kav
{

// A moving finger seen from where it went down. No listener bit matches it,
// so hit leaves are never offered it; hit groups and the stage are.
class DragEvent : public HitEvent
{
	public:
		// Points in screen pixels.
		DragEvent(float xStart, float yStart, float x, float y);

	public:
		virtual const char* Name() const override;
		virtual int Push(lua_State* L) const override;

	private:
		float fXDelta;
		float fYDelta;
};

} // namespace Kav

#endif
