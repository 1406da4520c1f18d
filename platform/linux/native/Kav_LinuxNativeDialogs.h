#ifndef Kav_LinuxNativeDialogs_H
#define Kav_LinuxNativeDialogs_H

union SDL_Event;

#include "Kav_LinuxTouchTaker.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Kav
{

class LinuxActivityIndicator;
class LinuxDialogBox;
class LinuxInputState;
class LuaResource;
class Runtime;

// The modal side of the platform: the one native alert at a time, the
// runtime-error box and the activity indicator. In a window the open dialog
// is a box the engine draws over the game (LinuxDialogBox): the frames go
// on, and a click on a button, Return (the first button) or Escape (cancel)
// answers it; the host's feed answers alerts too, headless or not. Answers
// reach Lua at the start of the next frame. The activity indicator is drawn
// over the game from the start of the next frame on, headless too
// (LinuxActivityIndicator). While a dialog or the indicator is up, touches
// are not delivered to the game.
class LinuxNativeDialogs : public LinuxTouchTaker
{
	public:
		// Called when the error box is closed by the user: true when that
		// ends the app.
		typedef std::function<bool(const std::string& title, const std::string& message)> ErrorClosedHandler;

	public:
		LinuxNativeDialogs();
		~LinuxNativeDialogs();

		LinuxNativeDialogs(const LinuxNativeDialogs&) = delete;
		LinuxNativeDialogs& operator=(const LinuxNativeDialogs&) = delete;

	public:
		// Takes the listener (may be null); null, keeping nothing, when an
		// alert is already open.
		void* ShowAlert(const char* title, const char* message, const char** labels, int count, LuaResource* listener);
		// Nothing for an alert that is no longer open.
		void CancelAlert(void* alert, int index);
		// The feed's answer to the open alert: button counted from 0.
		bool Answer(int buttonIndex, bool cancelled, std::string& error);

		// A script error in a window: a box with "OK" over the game, which is
		// suspended until the box closes. Nothing while one is open.
		void ShowErrorBox(const char* title, const char* message);
		void SetErrorClosedHandler(const ErrorClosedHandler& handler) { fOnErrorClosed = handler; }

		// Start of a frame: an answered dialog completes; with showsBox (a
		// window) the open one is drawn on the runtime's display; the
		// activity indicator shows, turns or goes.
		void Pump(Runtime* runtime, bool showsBox);
		// Takes the box and the activity indicator off the display, as the
		// host does before the display goes.
		void HideBox();

		// A window's input while a box shows: the box takes it all. The state
		// is the one the event happened in.
		bool TakesWindowEvent(const SDL_Event& event, const LinuxInputState& state);
		// A touch (screen pixels): true when a dialog takes it; a finger
		// lifted on a button presses it.
		bool TakesTouch(int phase, float x, float y);
		virtual bool TakeTouch(int phase, float x, float y, int64_t finger) override { return TakesTouch(phase, x, y); }
		virtual bool TakeWheel(float x, float y, float notches) override { return IsModal(); }

		void SetActivityIndicator(bool visible) { fIsActivityVisible = visible; }
		bool IsActivityIndicatorVisible() const { return fIsActivityVisible; }
		bool HasOpenAlert() const { return fAlert != nullptr; }
		// Touches wait while a dialog or the activity indicator is up.
		bool IsModal() const { return fAlert || fError || fIsActivityVisible; }

	private:
		struct Alert
		{
				std::string title;
				std::string message;
				std::vector<std::string> labels;
				LuaResource* listener;
				bool isAnswered;
				int index;
				bool isCancelled;
		};

		// The dialog on top: the error box before the game's alert.
		Alert* Shown() const;
		static void Press(Alert* alert, int index, bool cancelled);
		void CompleteAlert();
		void CompleteError(Runtime* runtime);
		void CloseBox();
		void UpdateActivityIndicator(Runtime* runtime);

	private:
		std::unique_ptr<Alert> fAlert;
		std::unique_ptr<Alert> fError;
		std::unique_ptr<LinuxDialogBox> fBox;
		std::unique_ptr<LinuxActivityIndicator> fActivity;
		// The dialog fBox draws.
		Alert* fBoxAlert;
		ErrorClosedHandler fOnErrorClosed;
		bool fDidSuspendForError;
		bool fIsActivityVisible;
};

} // namespace Kav

#endif
