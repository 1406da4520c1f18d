#ifndef OrvaneDelegate_H
#define OrvaneDelegate_H

// App-delegate plugins: native code that takes part in the application's life
// cycle. A game names its delegate plugins in the Info.json array
// "OrvaneDelegates"; for each name the host looks for the entry point
// OrvaneDelegateCreate_<name> (dots as underscores), first in the running
// executable, then in the game's plugins folder, in the library
// orvane-plugins/Orvane_<name>.so (the library a Lua plugin of that name
// lives in). The entry point returns a new delegate; the host deletes it when
// the app ends. Names without an entry point are skipped.
//
// Every member is inline, so a plugin needs nothing from the host to link.

#include "lua.h"

// What the app was launched with.
struct OrvaneLaunchOptions
{
		// The launch URL (orvane --url), null when there is none.
		const char* url;
};

// The running app as delegate plugins see it.
class OrvaneRuntime
{
	public:
		// The runtime's Lua state; null before the runtime exists and after it
		// is gone.
		virtual lua_State* L() = 0;
		// The SDL_Window of a windowed run, null headless.
		virtual void* AppWindow() = 0;
		// Content coordinates to window pixels.
		virtual void OrvanePointToWindowPoint(float& x, float& y) = 0;
		// A counted pause of the app (applicationSuspend on the first) and its
		// end (applicationResume when the count returns to 0). These count
		// apart from the host's own pauses.
		virtual void Suspend() = 0;
		virtual void Resume() = 0;

	protected:
		virtual ~OrvaneRuntime() {}
};

// The application's life cycle. Every call does nothing by default, so a
// delegate overrides only what it needs. Delegates are called in the order
// the game lists them, on the game's thread. A delegate that throws a C++
// exception from its entry point is not used; one thrown from a call is
// reported in the log and the app goes on; a Lua error raised in a call is a
// runtime error of the game.
class OrvaneDelegate
{
	public:
		virtual ~OrvaneDelegate() {}

		// Around the run of main.lua.
		virtual void WillLoadMain(OrvaneRuntime& runtime) {}
		virtual void DidLoadMain(OrvaneRuntime& runtime) {}

		// Commands of the host; a command the delegate does not know is
		// answered 0, as the default does.
		// "pushLaunchArgKey" (options null): push a key for the launch
		// arguments and answer 1, or answer 0.
		// "pushLaunchArgValue": push that key's value and answer 1, or 0.
		// "openURL" (options->url, right after OpenURL): answer 1 to take the
		// URL, so that the game does not hear "applicationOpen"; 0 leaves it
		// to the game. Every delegate hears the URL either way.
		virtual int Execute(OrvaneRuntime& runtime, const char* command, const OrvaneLaunchOptions* options) { return 0; }

		// After main.lua ran at launch.
		virtual void DidFinishLaunching(const OrvaneLaunchOptions& options) {}
		// The app loses and regains the user's attention (it is paused while
		// inactive).
		virtual void WillResignActive() {}
		virtual void DidBecomeActive() {}
		// The app is hidden and shown again.
		virtual void DidEnterBackground() {}
		virtual void WillEnterForeground() {}
		// The app ends; the runtime still exists.
		virtual void WillTerminate() {}
		virtual void DidReceiveMemoryWarning() {}
		// A URL opened with the app, before the game hears "applicationOpen"
		// (see Execute "openURL" to take it).
		virtual void OpenURL(const char* url) {}
};

// The entry point's type.
typedef OrvaneDelegate* (*OrvaneDelegateCreator)(void);

#define ORVANE_DELEGATE_ENTRY_PREFIX "OrvaneDelegateCreate_"

#endif
