#ifndef Kav_LinuxNativeDialogs_H
#define Kav_LinuxNativeDialogs_H

struct SDL_Window;

#include <memory>
#include <string>
#include <vector>

namespace Kav
{

class LuaResource;

// The modal side of the platform: the one native alert at a time and the
// activity indicator. An alert is answered by a message box in the window or
// by the host's feed; its completion reaches Lua at the start of the next
// frame. While either is up, touches are not delivered.
class LinuxNativeDialogs
{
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

		// Start of a frame: in a window (asked when the feed does not answer
		// alerts) the open alert's box is shown; an answered alert completes.
		void Pump(SDL_Window* window);

		void SetActivityIndicator(bool visible) { fIsActivityVisible = visible; }
		bool IsActivityIndicatorVisible() const { return fIsActivityVisible; }
		bool HasOpenAlert() const { return fAlert != nullptr; }
		// Touches wait while an alert or the activity indicator is up.
		bool IsModal() const { return fAlert || fIsActivityVisible; }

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

		void ShowMessageBox(SDL_Window* window);

	private:
		std::unique_ptr<Alert> fAlert;
		bool fIsActivityVisible;
};

} // namespace Kav

#endif
