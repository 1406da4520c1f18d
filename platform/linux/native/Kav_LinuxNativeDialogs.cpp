#include "Kav_LinuxNativeDialogs.h"

#include "Kav_LinuxActivityIndicator.h"
#include "Kav_LinuxDialogBox.h"
#include "Kav_LinuxInputState.h"
#include "Kav_Log.h"
#include "Kav_LuaLibNative.h"
#include "Kav_LuaResource.h"
#include "Kav_Runtime.h"
#include "Kav_Time.h"
#include "Kav_TouchEvent.h"

#include <SDL.h>

namespace Kav
{

LinuxNativeDialogs::LinuxNativeDialogs() :
	fBoxAlert(nullptr),
	fDidSuspendForError(false),
	fIsActivityVisible(false)
{
}

LinuxNativeDialogs::~LinuxNativeDialogs()
{
	if (fAlert) { delete fAlert->listener; }
}

void*
LinuxNativeDialogs::ShowAlert(const char* title, const char* message, const char** labels, int count, LuaResource* listener)
{
	if (fAlert) { return nullptr; }

	fAlert.reset(new Alert());
	fAlert->title = title ? title : "";
	fAlert->message = message ? message : "";
	std::string buttons;
	for (int i = 0; i < count; i++)
	{
		fAlert->labels.push_back(labels[i] ? labels[i] : "");
		buttons += (i ? " | " : "") + fAlert->labels.back();
	}
	fAlert->listener = listener;
	fAlert->isAnswered = false;
	fAlert->index = 0;
	fAlert->isCancelled = false;
	Kav_Log("ALERT: %s: %s [%s]", fAlert->title.c_str(), fAlert->message.c_str(), buttons.c_str());
	return fAlert.get();
}

void
LinuxNativeDialogs::CancelAlert(void* alert, int index)
{
	if (!fAlert || alert != fAlert.get() || fAlert->isAnswered) { return; }
	fAlert->isAnswered = true;
	fAlert->index = index;
	fAlert->isCancelled = true;
}

bool
LinuxNativeDialogs::Answer(int buttonIndex, bool cancelled, std::string& error)
{
	if (!fAlert || fAlert->isAnswered)
	{
		error = "no alert is open";
		return false;
	}
	if (!cancelled && (buttonIndex < 0 || buttonIndex >= (int)fAlert->labels.size()))
	{
		error = "the alert has no button " + std::to_string(buttonIndex + 1);
		return false;
	}
	fAlert->isAnswered = true;
	fAlert->index = buttonIndex;
	fAlert->isCancelled = cancelled;
	return true;
}

void
LinuxNativeDialogs::ShowErrorBox(const char* title, const char* message)
{
	// The first error is the one to read; later ones are in the log.
	if (fError) { return; }

	fError.reset(new Alert());
	fError->title = title ? title : "";
	fError->message = message ? message : "";
	fError->labels.push_back("OK");
	fError->listener = nullptr;
	fError->isAnswered = false;
	fError->index = 0;
	fError->isCancelled = false;
}

LinuxNativeDialogs::Alert*
LinuxNativeDialogs::Shown() const
{
	if (fError && !fError->isAnswered) { return fError.get(); }
	if (fAlert && !fAlert->isAnswered) { return fAlert.get(); }
	return nullptr;
}

void
LinuxNativeDialogs::Pump(Runtime* runtime, bool showsBox)
{
	// The game stops behind a script error's box; the window does not.
	if (fError && !fError->isAnswered && runtime && !fDidSuspendForError)
	{
		runtime->SuspendCounted();
		fDidSuspendForError = true;
	}
	if (fError && fError->isAnswered) { CompleteError(runtime); }
	if (fAlert && fAlert->isAnswered) { CompleteAlert(); }

	Alert* shown = showsBox && runtime ? Shown() : nullptr;
	if (shown != fBoxAlert)
	{
		CloseBox();
		if (shown)
		{
			fBox.reset(new LinuxDialogBox(runtime->GetDisplay(), shown->title, shown->message, shown->labels));
			fBoxAlert = shown;
			// From here on the box takes the window's keys and clicks: said,
			// so that whoever drives the window knows when to answer.
			const std::string& name = shown->title.empty() ? shown->message : shown->title;
			Kav_Log("The window shows the box \"%s\"", name.c_str());
		}
	}
	UpdateActivityIndicator(runtime);
	// A suspended runtime draws no frames of its own: the box and the
	// indicator still show.
	if ((fBox || fActivity) && runtime->IsSuspended()) { runtime->Render(); }
}

void
LinuxNativeDialogs::HideBox()
{
	CloseBox();
	fActivity.reset();
}

void
LinuxNativeDialogs::CloseBox()
{
	fBox.reset();
	fBoxAlert = nullptr;
}

// Shown, it goes to the top of the overlay: over the game and its native
// objects, under what opens over it later (an alert's box).
void
LinuxNativeDialogs::UpdateActivityIndicator(Runtime* runtime)
{
	if (!fIsActivityVisible || !runtime)
	{
		fActivity.reset();
		return;
	}
	uint64_t now = Kav_GetAbsoluteTime();
	if (!fActivity) { fActivity.reset(new LinuxActivityIndicator(runtime->GetDisplay(), now)); }
	else { fActivity->Update(now); }
}

void
LinuxNativeDialogs::CompleteAlert()
{
	// The alert is closed before its listener runs, so the listener may open
	// the next one; its box goes first, so a new alert gets a box of its own.
	if (fBoxAlert == fAlert.get()) { CloseBox(); }
	std::unique_ptr<Alert> alert(std::move(fAlert));
	std::unique_ptr<LuaResource> listener(alert->listener);
	if (listener) { LuaLibNative::AlertComplete(*listener, alert->index, alert->isCancelled); }
}

void
LinuxNativeDialogs::CompleteError(Runtime* runtime)
{
	if (fBoxAlert == fError.get()) { CloseBox(); }
	std::unique_ptr<Alert> error(std::move(fError));
	bool isEnding = fOnErrorClosed && fOnErrorClosed(error->title, error->message);
	// A box that does not end the app gives the game back.
	if (fDidSuspendForError && !isEnding && runtime) { runtime->ResumeCounted(); }
	fDidSuspendForError = false;
}

void
LinuxNativeDialogs::Press(Alert* alert, int index, bool cancelled)
{
	if (!alert || alert->isAnswered) { return; }
	alert->isAnswered = true;
	alert->index = index;
	alert->isCancelled = cancelled;
}

bool
LinuxNativeDialogs::TakesTouch(int phase, float x, float y)
{
	if (fBox && phase == TouchEvent::kEnded)
	{
		int button = fBox->ButtonAt(x, y);
		if (button >= 0) { Press(fBoxAlert, button, false); }
	}
	return IsModal();
}

bool
LinuxNativeDialogs::TakesWindowEvent(const SDL_Event& event, const LinuxInputState& state)
{
	if (!fBox) { return false; }

	switch (event.type)
	{
		case SDL_KEYDOWN:
		{
			SDL_Keycode key = event.key.keysym.sym;
			bool isEnter = key == SDLK_RETURN || key == SDLK_KP_ENTER;
			if (isEnter && !fBoxAlert->labels.empty()) { Press(fBoxAlert, 0, false); }
			else if (key == SDLK_ESCAPE) { Press(fBoxAlert, 0, true); }
			return true;
		}
		case SDL_MOUSEBUTTONUP:
		{
			// A touch screen's mouse events are its fingers' doubles.
			const SDL_MouseButtonEvent& button = event.button;
			if (button.which != SDL_TOUCH_MOUSEID && button.button == SDL_BUTTON_LEFT)
			{
				TakesTouch(TouchEvent::kEnded, (float)button.x, (float)button.y);
			}
			return true;
		}
		case SDL_FINGERUP:
		{
			float x = 0.0f;
			float y = 0.0f;
			state.FingerPoint(event.tfinger, x, y);
			TakesTouch(TouchEvent::kEnded, x, y);
			return true;
		}
		case SDL_KEYUP:
		case SDL_TEXTINPUT:
		case SDL_TEXTEDITING:
		case SDL_MOUSEMOTION:
		case SDL_MOUSEBUTTONDOWN:
		case SDL_MOUSEWHEEL:
		case SDL_FINGERDOWN:
		case SDL_FINGERMOTION:
			return true;
		default:
			return false;
	}
}

} // namespace Kav
