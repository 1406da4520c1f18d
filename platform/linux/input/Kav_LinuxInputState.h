#ifndef Kav_LinuxInputState_H
#define Kav_LinuxInputState_H

#include "Kav_MouseEvent.h"

#include <stdint.h>

union SDL_Event;
struct SDL_TouchFingerEvent;

namespace Kav
{

// The mouse buttons, the modifier keys and the window's size as they were
// when the window event being handled happened. SDL's own getters answer for
// the end of the queue: after a slow frame that is the state after its last
// event, not the one a notch or a click earlier in the frame was made in.
class LinuxInputState
{
	public:
		LinuxInputState();

	public:
		// Where SDL stands before the first event is followed: buttons as
		// SDL_BUTTON masks, modifiers as SDL key modifiers.
		void Reset(int width, int height, uint32_t buttons, uint16_t modifiers);
		// Every window event, in queue order, before anything handles it.
		void Follow(const SDL_Event& event);

		uint32_t Buttons() const { return fButtons; }
		uint16_t Modifiers() const { return fModifiers; }
		MouseEvent::Buttons MouseButtons() const;
		MouseEvent::Modifiers MouseModifiers() const;
		// A finger's point in window pixels: SDL gives it as a fraction of
		// the size the window had then.
		void FingerPoint(const SDL_TouchFingerEvent& finger, float& x, float& y) const;

	private:
		int fWidth;
		int fHeight;
		uint32_t fButtons;
		uint16_t fModifiers;
};

} // namespace Kav

#endif
