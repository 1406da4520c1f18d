/*
 * Holds at most one alert and carries it from opening to its listener. ShowAlert stores and logs
 * it; then CancelAlert, Answer or a message box records a result, and the first result stands.
 * Nothing calls Lua at that moment: Pump delivers the result later and frees the listener. Without
 * a window, an alert stays open until one of the first two answers it.
 */
#include "Kav_LinuxNativeDialogs.h"

#include "Kav_Log.h"
#include "Kav_LuaLibNative.h"
#include "Kav_LuaResource.h"

#include <SDL.h>

namespace Kav
{

LinuxNativeDialogs::LinuxNativeDialogs()
:	fIsActivityVisible(false)
{
}

LinuxNativeDialogs::~LinuxNativeDialogs()
{
	// Alert holds the listener as a raw pointer, so resetting fAlert would not free it. The
	// listener of an unfinished alert is deleted without being called.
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
	// The handle is only compared, not read, so one from a finished alert can be passed.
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
	// A cancelled answer skips the range check, so its index may name no button.
	if (!cancelled && (buttonIndex < 0 || buttonIndex >= (int)fAlert->labels.size()))
	{
		// The message counts from 1: index 2 on an alert with two buttons gives "no button 3".
		error = "the alert has no button " + std::to_string(buttonIndex + 1);
		return false;
	}
	fAlert->isAnswered = true;
	fAlert->index = buttonIndex;
	fAlert->isCancelled = cancelled;
	return true;
}

void
LinuxNativeDialogs::ShowMessageBox(SDL_Window* window)
{
	std::vector<SDL_MessageBoxButtonData> buttons;
	for (size_t i = 0; i < fAlert->labels.size(); i++)
	{
		// The button's id is its label index, so the pressed id can be stored as the answer. The
		// text pointers borrow from fAlert, whose labels must stay unchanged while the box is up.
		SDL_MessageBoxButtonData button = { 0, (int)i, fAlert->labels[i].c_str() };
		buttons.push_back(button);
	}
	SDL_MessageBoxData box = {};
	box.flags = SDL_MESSAGEBOX_INFORMATION;
	box.window = window;
	box.title = fAlert->title.c_str();
	box.message = fAlert->message.c_str();
	box.numbuttons = (int)buttons.size();
	box.buttons = buttons.empty() ? nullptr : buttons.data();

	int pressed = -1;
	// A box that cannot be shown, or one closed without a button, cancels.
	bool isClicked = SDL_ShowMessageBox(&box, &pressed) == 0 && pressed >= 0;
	fAlert->isAnswered = true;
	fAlert->index = isClicked ? pressed : 0;
	fAlert->isCancelled = !isClicked;
}

void
LinuxNativeDialogs::Pump(SDL_Window* window)
{
	if (!fAlert) { return; }
	if (!fAlert->isAnswered && window) { ShowMessageBox(window); }
	if (!fAlert->isAnswered) { return; }

	// The alert is closed before its listener runs, so the listener may open
	// the next one.
	std::unique_ptr<Alert> alert(std::move(fAlert));
	// Takes over the raw pointer, so the listener is freed once the callback returns.
	std::unique_ptr<LuaResource> listener(alert->listener);
	if (listener) { LuaLibNative::AlertComplete(*listener, alert->index, alert->isCancelled); }
}

} // namespace Kav
