#include "Kav_LinuxInputState.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <string.h>

namespace
{

// An event of the type, every other field zero.
SDL_Event
Empty(Uint32 type)
{
	SDL_Event event;
	memset(&event, 0, sizeof(event));
	event.type = type;
	return event;
}

SDL_Event
Button(Uint32 type, Uint8 button, Uint32 which = 0)
{
	SDL_Event event = Empty(type);
	event.button.which = which;
	event.button.button = button;
	event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
	return event;
}

SDL_Event
Key(Uint32 type, Uint16 mod)
{
	SDL_Event event = Empty(type);
	event.key.keysym.mod = mod;
	return event;
}

SDL_Event
Motion(Uint32 buttons, Uint32 which = 0)
{
	SDL_Event event = Empty(SDL_MOUSEMOTION);
	event.motion.which = which;
	event.motion.state = buttons;
	return event;
}

SDL_Event
Resized(int width, int height)
{
	SDL_Event event = Empty(SDL_WINDOWEVENT);
	event.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
	event.window.data1 = width;
	event.window.data2 = height;
	return event;
}

} // namespace

// Each event's state is the one the events before it left, whatever SDL says
// at the end of the queue.
TEST(LinuxInputStateTest, FollowsTheQueueInOrder)
{
	Kav::LinuxInputState state;
	state.Reset(320, 480, 0, KMOD_NONE);

	struct
	{
			SDL_Event event;
			Uint32 buttons;
			Uint16 modifiers;
	} const kSteps[] = {
		{ Key(SDL_KEYDOWN, KMOD_LSHIFT), 0, KMOD_LSHIFT },
		{ Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT), SDL_BUTTON_RMASK, KMOD_LSHIFT },
		// A touch screen's doubles are not the mouse.
		{ Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), SDL_BUTTON_RMASK, KMOD_LSHIFT },
		{ Motion(SDL_BUTTON_LMASK, SDL_TOUCH_MOUSEID), SDL_BUTTON_RMASK, KMOD_LSHIFT },
		{ Key(SDL_KEYDOWN, KMOD_LSHIFT | KMOD_RCTRL), SDL_BUTTON_RMASK, KMOD_LSHIFT | KMOD_RCTRL },
		{ Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE), SDL_BUTTON_RMASK | SDL_BUTTON_MMASK, KMOD_LSHIFT | KMOD_RCTRL },
		{ Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT), SDL_BUTTON_MMASK, KMOD_LSHIFT | KMOD_RCTRL },
		{ Key(SDL_KEYUP, KMOD_RCTRL), SDL_BUTTON_MMASK, KMOD_RCTRL },
		// A motion says every button at once.
		{ Motion(SDL_BUTTON_LMASK), SDL_BUTTON_LMASK, KMOD_RCTRL },
		// Buttons the mask cannot hold change nothing.
		{ Button(SDL_MOUSEBUTTONDOWN, 0), SDL_BUTTON_LMASK, KMOD_RCTRL },
		{ Button(SDL_MOUSEBUTTONDOWN, 200), SDL_BUTTON_LMASK, KMOD_RCTRL },
		{ Key(SDL_KEYUP, KMOD_NONE), SDL_BUTTON_LMASK, KMOD_NONE },
	};
	int index = 0;
	for (const auto& step : kSteps)
	{
		state.Follow(step.event);
		EXPECT_EQ(step.buttons, state.Buttons()) << "step " << index;
		EXPECT_EQ(step.modifiers, state.Modifiers()) << "step " << index;
		index++;
	}

	state.Follow(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT));
	state.Follow(Key(SDL_KEYDOWN, KMOD_RSHIFT | KMOD_LALT | KMOD_LGUI));
	Kav::MouseEvent::Buttons buttons = state.MouseButtons();
	EXPECT_TRUE(buttons.fPrimary && buttons.fSecondary && !buttons.fMiddle);
	Kav::MouseEvent::Modifiers modifiers = state.MouseModifiers();
	EXPECT_TRUE(modifiers.fShift && modifiers.fAlt && !modifiers.fCtrl && modifiers.fCommand);
}

// A finger is a fraction of the size the window had when it moved: a resize
// later in the queue does not move it.
TEST(LinuxInputStateTest, FingersUseTheWindowSizeOfTheirTime)
{
	Kav::LinuxInputState state;
	state.Reset(320, 480, 0, KMOD_NONE);
	SDL_TouchFingerEvent finger;
	memset(&finger, 0, sizeof(finger));
	finger.x = 0.5f;
	finger.y = 0.25f;

	float x = 0.0f;
	float y = 0.0f;
	state.FingerPoint(finger, x, y);
	EXPECT_FLOAT_EQ(160.0f, x);
	EXPECT_FLOAT_EQ(120.0f, y);

	state.Follow(Resized(480, 320));
	state.FingerPoint(finger, x, y);
	EXPECT_FLOAT_EQ(240.0f, x);
	EXPECT_FLOAT_EQ(80.0f, y);
}
