#ifndef Kav_MouseEvent_H
#define Kav_MouseEvent_H

#include "Kav_HitEvent.h"

namespace Kav
{

// The pointer of a mouse: buttons, wheel and modifier keys at a point.
class MouseEvent : public HitEvent
{
	public:
		typedef enum _Type
		{
			kGeneric = 0,
			kUp,
			kDown,
			kDrag,
			kMove,
			kScroll,

			kNumTypes
		} Type;

		// "generic"... or null for a code outside the list.
		static const char* StringForType(int type);

		struct Buttons
		{
				bool fPrimary;
				bool fSecondary;
				bool fMiddle;
		};

		struct Modifiers
		{
				bool fShift;
				bool fAlt;
				bool fCtrl;
				bool fCommand;
		};

	public:
		// The point in screen pixels.
		MouseEvent(
			int type, float x, float y, const Buttons& buttons, float scrollX, float scrollY,
			const Modifiers& modifiers, int clickCount);

	public:
		virtual const char* Name() const override;
		virtual int Push(lua_State* L) const override;
		virtual int GetListenerMask() const override;

	private:
		int fType;
		Buttons fButtons;
		float fScrollX;
		float fScrollY;
		Modifiers fModifiers;
		int fClickCount;
};

} // namespace Kav

#endif
