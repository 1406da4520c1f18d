#ifndef Kav_LinuxHost_H
#define Kav_LinuxHost_H

#include "Kav_LinuxAppInfo.h"
#include "Kav_LinuxCamera.h"
#include "Kav_LinuxFeed.h"
#include "Kav_LinuxHostOptions.h"
#include "Kav_LinuxInputState.h"
#include "Kav_LinuxMemoryPressure.h"
#include "Kav_LinuxPlatform.h"
#include "Kav_LinuxRunWatchdog.h"

#include <stdint.h>
#include <string>

union SDL_Event;

namespace Kav
{

class LinuxAppDelegate;
class LinuxControllerInput;
class LinuxKeyInput;
class LinuxRuntimeDelegate;
class LinuxTouchInput;
class Runtime;
class SDLWindow;

// Runs one game: finds it, builds the platform, the runtime and its delegate,
// drives the frames (in virtual time, or paced by the real clock), injects the
// test controls of the command line, and ends the app as the platform would.
class LinuxHost
{
	public:
		enum ExitStatus
		{
			kExitNormal = 0,
			// A Lua error ended the app, the host could not start or the
			// game could not run on (its display was lost, it was ended by
			// force).
			kExitFailure = 1,
			kExitCannotLoad = 2
		};

	public:
		LinuxHost(const LinuxHostOptions& options);
		~LinuxHost();

		LinuxHost(const LinuxHost&) = delete;
		LinuxHost& operator=(const LinuxHost&) = delete;

	public:
		// The process exit status.
		int Run();

	public:
		// Where a game's files are: a folder with main.lua (files), a folder
		// holding resource.orvane-archive, or an archive file. False with a
		// message when the game cannot be found.
		struct GameLocation
		{
				std::string resourceDirectory;
				std::string archivePath;
				bool useLuaFiles;
		};
		static bool LocateGame(const std::string& game, GameLocation& location, std::string& error);

		// The app id of a game without CFBundleIdentifier.
		static std::string DefaultAppId(const std::string& resourceDirectory);
		// The engine orientation of an Info.json orientation name, 0 when unknown.
		static int OrientationForName(const char* name);

	private:
		bool Start(int& status);
		void ReadAppInfo();
		// From Info.json's orientations and the screen's size: the launch
		// orientation and the screen's size in its shape.
		void ChooseLaunchOrientation();
		LinuxPlatform::Settings MakeSettings() const;
		bool OpenWindow(const LinuxPlatform::Settings& settings, std::string& error);
		bool PrepareSandbox(std::string& error);
		bool LoadApplication();
		// Keys, game controllers and sensors, once the runtime exists.
		bool StartInput();
		// The orientations the game turns to, and the first content-height
		// check, once the app is loaded.
		void StartScreenLayout();
		// The kernel's memory pressure, read now and then, is a memory warning.
		void PollMemoryPressure(int slot);
		void RunFrames();
		bool BeginSlot(int slot);
		void ApplyControls(int slot);
		bool PumpWindowEvents();
		// Made on first use, once the runtime exists.
		LinuxTouchInput& TouchInput();
		void ApplyFeed(int slot);
		// While the splash fades over the paused game, only it is redrawn.
		void DrawSplashScreen();
		void DispatchWindowKey(const SDL_Event& event);
		// The window's part in the app's life cycle: losing the focus or being
		// minimised resigns being active, the focus back and a restore become
		// active again. Applied once per pump, so a loss and its return within
		// one pump change nothing.
		void HandleWindowEvent(const SDL_Event& event);
		void UpdateWindowActivity();
		void WriteScreenshot() const;
		void Shutdown();

		bool IsVirtualTime() const { return !fOptions.fWindow && !fOptions.fRealtime; }
		uint32_t FrameRate() const;
		uint64_t FrameOffset(int slot) const;
		static uint64_t VirtualClock(void* context);
		static void VirtualSleep(void* context, uint64_t ticks);

	private:
		const LinuxHostOptions& fOptions;
		GameLocation fLocation;
		LinuxAppInfo fInfo;
		std::string fSandbox;
		bool fOwnsSandbox;
		SDLWindow* fWindow;
		LinuxPlatform* fPlatform;
		LinuxRuntimeDelegate* fDelegate;
		// The launch URL, the splash and the delegate plugins.
		LinuxAppDelegate* fApp;
		Runtime* fRuntime;
		LinuxTouchInput* fTouchInput;
		LinuxKeyInput* fKeyInput;
		LinuxControllerInput* fControllers;
		// The mouse and the modifier keys as of the window event being handled.
		LinuxInputState fInputState;
		LinuxFeed fFeed;
		LinuxCamera fCamera;
		uint64_t fClock;
		// The launch orientation (screen, device and content).
		int fOrientation;
		// Bit (1 << o) for each orientation Info.json lists; 0 for none.
		unsigned int fSupportedOrientations;
		// The screen at launch: --size turned to the launch orientation.
		int fScreenWidth;
		int fScreenHeight;
		bool fIgnoresOrientationChanges;
		bool fHasWindowFocus;
		bool fIsWindowMinimized;
		// The first showing is logged apart from a restore.
		bool fWasWindowShown;
		// The window's inactivity holds one suspension of the runtime.
		bool fIsWindowInactive;
		// Minimised while inactive: the plugins heard it enter the background.
		bool fIsInBackground;
		// The window's new size, applied after the pump; 0 when unchanged.
		int fWindowWidth;
		int fWindowHeight;
		LinuxMemoryPressure fMemoryPressure;
		// Ends a frame that does not end when the run is asked to end.
		LinuxRunWatchdog fWatchdog;
};

} // namespace Kav

#endif
