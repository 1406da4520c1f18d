// The window's mouse buttons, modifier keys and size as of the event being
// handled.
//
// State kept across calls: the window's size, the buttons (an SDL button
// mask) and the modifiers (SDL key modifiers). Owner: the host, one for its
// window, which Resets it from SDL when the window opens.
//
// Between calls: they are what the last followed event left. The host
// follows every window event in queue order before handling it, so while it
// handles one they are that event's. Only the events that say a value change
// it (button and motion events, key events with SDL's modifier state after
// the key, size changes).

#include "Kav_LinuxInputState.h"

#include <SDL.h>

namespace Kav
{

LinuxInputState::LinuxInputState() :
	fWidth(0),
	fHeight(0),
	fButtons(0),
	fModifiers(0)
{
}

void
LinuxInputState::Reset(int width, int height, uint32_t buttons, uint16_t modifiers)
{
	fWidth = width;
	fHeight = height;
	fButtons = buttons;
	fModifiers = modifiers;
}

void
LinuxInputState::Follow(const SDL_Event& event)
{
	switch (event.type)
	{
		case SDL_MOUSEBUTTONDOWN:
		case SDL_MOUSEBUTTONUP:
		{
			// A touch screen's mouse events are its fingers' doubles, not the
			// mouse; buttons past the mask's 32 bits are not followed.
			if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button < 1 || event.button.button > 32) { break; }
			uint32_t mask = 1u << (event.button.button - 1);
			fButtons = event.button.state == SDL_PRESSED ? (fButtons | mask) : (fButtons & ~mask);
			break;
		}
		case SDL_MOUSEMOTION:
			if (event.motion.which != SDL_TOUCH_MOUSEID) { fButtons = event.motion.state; }
			break;
		case SDL_KEYDOWN:
		case SDL_KEYUP:
			// SDL's modifiers as this key left them, the key itself counted.
			fModifiers = event.key.keysym.mod;
			break;
		case SDL_WINDOWEVENT:
			if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
			{
				fWidth = event.window.data1;
				fHeight = event.window.data2;
			}
			break;
		default:
			break;
	}
}

MouseEvent::Buttons
LinuxInputState::MouseButtons() const
{
	MouseEvent::Buttons buttons = {
		(fButtons & SDL_BUTTON_LMASK) != 0, (fButtons & SDL_BUTTON_RMASK) != 0, (fButtons & SDL_BUTTON_MMASK) != 0
	};
	return buttons;
}

MouseEvent::Modifiers
LinuxInputState::MouseModifiers() const
{
	MouseEvent::Modifiers modifiers = {
		(fModifiers & KMOD_SHIFT) != 0, (fModifiers & KMOD_ALT) != 0, (fModifiers & KMOD_CTRL) != 0, (fModifiers & KMOD_GUI) != 0
	};
	return modifiers;
}

void
LinuxInputState::FingerPoint(const SDL_TouchFingerEvent& finger, float& x, float& y) const
{
	x = finger.x * (float)fWidth;
	y = finger.y * (float)fHeight;
}

} // namespace Kav
