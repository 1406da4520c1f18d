#ifndef Kav_LinuxAppDelegate_H
#define Kav_LinuxAppDelegate_H

#include "Kav_OrvaneAppDelegate.h"
#include "OrvaneDelegate.h"

#include <stdint.h>
#include <string>

namespace Kav
{

class LinuxAppInfo;
class LinuxSplashScreen;
class Runtime;

// The application around the runtime: the launch URL and the URLs opened
// while it runs, the splash image and its fade, and the game's delegate
// plugins, to which it is the running app (OrvaneRuntime). The host calls it
// at the points of the life cycle.
class LinuxAppDelegate : public OrvaneRuntime
{
	public:
		// The splash image's name, beside main.lua.
		static const char kSplashFileName[];
		// The fade ends this long after launch, and lasts kFadeMicroseconds.
		static const uint64_t kSplashMicroseconds;
		static const uint64_t kFadeMicroseconds;

	public:
		// The launch time is now. An empty URL is none.
		LinuxAppDelegate(const LinuxAppInfo& info, const std::string& launchUrl, const std::string& pluginsDirectory,
			void* window);
		virtual ~LinuxAppDelegate();

		LinuxAppDelegate(const LinuxAppDelegate&) = delete;
		LinuxAppDelegate& operator=(const LinuxAppDelegate&) = delete;

	public:
		// Null before the runtime is made and once it is gone.
		void SetRuntime(Runtime* runtime) { fRuntime = runtime; }
		OrvaneAppDelegate& GetPlugins() { return fPlugins; }

		// Once the application is loaded, before main.lua runs.
		void ShowSplashScreen(const std::string& resourceDirectory);
		// launchArgs.url, then the plugins' launch arguments.
		void SetLaunchArgs();
		void WillLoadMain();
		// Starts the splash fade (the runtime pauses until it ends).
		void DidLoadMain();
		// After the first frame (main.lua): a launch URL the game takes is
		// then opened as any other.
		void DidFinishLaunching();
		// The plugins first, then the game's "applicationOpen" unless a
		// plugin took the URL.
		void OpenURL(const char* url);
		// Before each frame: moves the fade on; true while the splash is
		// drawn over a paused runtime, which the host then redraws.
		bool UpdateSplashScreen();
		// The plugins hear of the end, and the splash goes, while the runtime
		// still exists.
		void WillTerminate();

	public:
		// OrvaneRuntime
		virtual lua_State* L() override;
		virtual void* AppWindow() override { return fWindow; }
		virtual void OrvanePointToWindowPoint(float& x, float& y) override;
		virtual void Suspend() override;
		virtual void Resume() override;

	public:
		// The fade's curve: ease-in, 0 to 1 over t from 0 to 1.
		static double EaseIn(double t);

	private:
		void HideSplashScreen();
		// Microseconds since launch: whole numbers, so the fade ends on the
		// same frame whatever the absolute clock reads.
		uint64_t Now() const;

	private:
		const LinuxAppInfo& fInfo;
		std::string fLaunchUrl;
		void* fWindow;
		Runtime* fRuntime;
		OrvaneAppDelegate fPlugins;
		LinuxSplashScreen* fSplash;
		// Microseconds of the absolute clock at launch.
		uint64_t fLaunchTime;
		// Microseconds since launch.
		uint64_t fFadeStart;
		bool fIsFading;
		int fSuspendCount;
};

} // namespace Kav

#endif
