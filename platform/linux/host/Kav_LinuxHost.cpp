// The orvane host's run of one game: it finds the game, builds the platform,
// the runtime and their delegates, drives the frames and ends the app.
//
// State kept across calls: what Start makes and Shutdown ends (the window,
// the platform, the runtime delegate, the app delegate, the runtime, the
// touch, key and controller inputs), the input state of the window event
// being handled, the run's watchdog, the virtual clock, the window's
// activity flags and size, and one process-wide value: the path of the
// temporary sandbox. Owner: main() makes one host and calls Run once.
//
// Between calls: what Start made lives until Shutdown deletes it in the
// platform's order (inputs, runtime, controllers, delegates, platform,
// window) and clears the pointer. While time is virtual the engine's clock
// reads fClock, which only moves forward: each frame starts at its offset
// from the first, later by any blocking wait. The window holds exactly one
// suspension of the runtime while fIsWindowInactive.

#include "Kav_LinuxHost.h"

#include "Kav_Display.h"
#include "Kav_Event.h"
#include "Kav_LinuxAppDelegate.h"
#include "Kav_File.h"
#include "Kav_LinuxControllerInput.h"
#include "Kav_LinuxDisplayLoss.h"
#include "Kav_LinuxKeyInput.h"
#include "Kav_LinuxKeyServices.h"
#include "Kav_LinuxMediaPicker.h"
#include "Kav_LinuxPlatform.h"
#include "Kav_LinuxPNG.h"
#include "Kav_LinuxRunLoop.h"
#include "Kav_LinuxRunWatchdog.h"
#include "Kav_LinuxRuntimeDelegate.h"
#include "Kav_LinuxScreenLayout.h"
#include "Kav_LinuxScreenSurface.h"
#include "Kav_LinuxTimer.h"
#include "Kav_LinuxTouchInput.h"
#include "Kav_Log.h"
#include "Kav_Lua.h"
#include "Kav_MouseEvent.h"
#include "Kav_PathKind.h"
#include "Kav_TouchEvent.h"
#include "Kav_Runtime.h"
#include "Kav_SDLWindow.h"
#include "Kav_String.h"
#include "Kav_Time.h"

#include "lua.h"

#include <SDL.h>

#include <algorithm>
#include <ctype.h>
#include <chrono>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace Kav
{

namespace
{

const char kArchiveName[] = "resource.orvane-archive";
const uint64_t kTicksPerSecond = 1000000000;

// SIGINT and SIGTERM end the run after the current frame, as a normal end
// (the watchdog stops a frame that will not end).
void
InstallSignalHandlers()
{
	LinuxRunWatchdog::InstallSignalHandlers();
	// The watchdog ends the run on SIGINT; a Lua call must not take it over.
	Lua::SetCallInterrupts(false);

	// A closed pipe or socket is an error to report, not the end of the game.
	signal(SIGPIPE, SIG_IGN);
}

// The temporary sandbox of this process, removed at exit also when the game
// ends the process itself (os.exit).
std::string sTemporarySandbox;

void
RemoveTemporarySandbox()
{
	if (sTemporarySandbox.empty()) { return; }
	Kav_DeleteDirectory(sTemporarySandbox.c_str());
	sTemporarySandbox.clear();
}

std::string
AbsolutePath(const std::string& path)
{
	char resolved[PATH_MAX];
	return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

std::string
ParentDirectory(const std::string& path)
{
	size_t slash = path.rfind('/');
	if (slash == std::string::npos) { return "."; }
	return slash == 0 ? "/" : path.substr(0, slash);
}

void
Fail(const std::string& message)
{
	fprintf(stderr, "orvane: %s\n", message.c_str());
}

} // namespace

bool
LinuxHost::LocateGame(const std::string& game, GameLocation& location, std::string& error)
{
	struct stat info;
	if (stat(game.c_str(), &info) != 0)
	{
		error = "cannot load '" + game + "': no such file or folder";
		return false;
	}

	std::string path = AbsolutePath(game);
	location.archivePath.clear();
	location.useLuaFiles = false;
	if (!S_ISDIR(info.st_mode))
	{
		if (!S_ISREG(info.st_mode))
		{
			error = "cannot load '" + game + "': not a regular file or folder";
			return false;
		}
		location.resourceDirectory = ParentDirectory(path);
		location.archivePath = path;
		return true;
	}

	location.resourceDirectory = path;
	if (PathKind::IsRegularFile((path + "/main.lua").c_str()))
	{
		location.useLuaFiles = true;
		return true;
	}
	if (PathKind::IsRegularFile((path + "/" + kArchiveName).c_str())) { return true; }

	error = "cannot load '" + game + "': the folder has neither main.lua nor " + kArchiveName;
	return false;
}

std::string
LinuxHost::DefaultAppId(const std::string& resourceDirectory)
{
	std::string name = resourceDirectory.substr(resourceDirectory.rfind('/') + 1);
	std::string id = "com.orvane.";
	for (char c : name)
	{
		bool allowed = isalnum((unsigned char)c) || c == '-' || c == '.';
		id += allowed ? c : '-';
	}
	return name.empty() ? id + "app" : id;
}

int
LinuxHost::OrientationForName(const char* name)
{
	struct
	{
			const char* name;
			int orientation;
	} const kNames[] = {
		{ "UIInterfaceOrientationPortrait", 1 },
		{ "UIInterfaceOrientationPortraitUpsideDown", 3 },
		{ "UIInterfaceOrientationLandscapeRight", 2 },
		{ "UIInterfaceOrientationLandscapeLeft", 4 },
	};
	for (const auto& entry : kNames)
	{
		if (name && strcmp(name, entry.name) == 0) { return entry.orientation; }
	}
	return 0;
}

LinuxHost::LinuxHost(const LinuxHostOptions& options) :
	fOptions(options),
	fOwnsSandbox(false),
	fWindow(nullptr),
	fPlatform(nullptr),
	fDelegate(nullptr),
	fApp(nullptr),
	fRuntime(nullptr),
	fTouchInput(nullptr),
	fKeyInput(nullptr),
	fControllers(nullptr),
	fClock(0),
	fOrientation(1),
	fSupportedOrientations(0),
	fScreenWidth(options.fWidth),
	fScreenHeight(options.fHeight),
	fIgnoresOrientationChanges(false),
	fHasWindowFocus(true),
	fIsWindowMinimized(false),
	fWasWindowShown(false),
	fIsWindowInactive(false),
	fIsInBackground(false),
	fWindowWidth(0),
	fWindowHeight(0)
{
}

LinuxHost::~LinuxHost()
{
	Shutdown();
}

int
LinuxHost::Run()
{
	InstallSignalHandlers();

	int status = kExitNormal;
	if (!Start(status))
	{
		Shutdown();
		return status;
	}

	RunFrames();
	fWatchdog.NoteProgress();
	WriteScreenshot();
	status = fPlatform->IsExitRequested() ? fPlatform->GetExitStatus() : kExitNormal;
	// The game could not run on: a failure, however it ends.
	if (LinuxDisplayLoss::IsLost()) { status = kExitFailure; }
	Shutdown();
	return status;
}

bool
LinuxHost::Start(int& status)
{
	std::string error;
	status = kExitCannotLoad;
	if (!LocateGame(fOptions.fGame, fLocation, error))
	{
		Fail(error);
		return false;
	}
	ReadAppInfo();
	if (!fOptions.fFeed.empty() && !fFeed.Load(fOptions.fFeed, error))
	{
		Fail(error);
		return false;
	}

	status = kExitFailure;
	if (!PrepareSandbox(error))
	{
		Fail(error);
		return false;
	}
	LinuxPlatform::Settings settings = MakeSettings();
	if (fOptions.fWindow && !OpenWindow(settings, error))
	{
		Fail("cannot open a window: " + error);
		return false;
	}
	fWatchdog.Start(fWindow ? fWindow->GetWindow() : nullptr);

	if (IsVirtualTime())
	{
		fClock = Kav_GetAbsoluteTime();
		Kav_SetAbsoluteTimeSource(VirtualClock, this);
		Kav_SetAbsoluteTimeSleeper(VirtualSleep, this);
	}
	LinuxCamera::Configure(fOptions.fTestCamera, !IsVirtualTime());
	fPlatform = new LinuxPlatform(settings);
	if (fWindow) { fPlatform->SetWindow(fWindow->GetWindow()); }
	fDelegate = new LinuxRuntimeDelegate(settings.appId.c_str());
	fApp = new LinuxAppDelegate(fInfo, fOptions.fUrl, fPlatform->GetPluginsDirectory(),
		fWindow ? fWindow->GetWindow() : nullptr);
	fDelegate->SetAppDelegate(fApp);

	status = kExitCannotLoad;
	if (!LoadApplication()) { return false; }

	status = kExitFailure;
	if (!StartInput()) { return false; }
	StartScreenLayout();

	status = kExitNormal;
	return true;
}

bool
LinuxHost::StartInput()
{
	fKeyInput = new LinuxKeyInput(*fRuntime, *fPlatform);
	if (fWindow)
	{
		// Where SDL stands before the first event the host follows.
		int width = 0;
		int height = 0;
		SDL_GetWindowSize(fWindow->GetWindow(), &width, &height);
		fInputState.Reset(width, height, SDL_GetMouseState(nullptr, nullptr), (uint16_t)SDL_GetModState());
	}

	LinuxDevice& device = static_cast<LinuxDevice&>(fPlatform->GetDevice());
	static const struct
	{
			const char* kind;
			int key;
	} kSensorKinds[] = {
		{ "accelerometer", LinuxSensorManager::kAccelerometer },
		{ "gyroscope", LinuxSensorManager::kGyroscope },
		{ "location", LinuxSensorManager::kLocation },
		{ "locationError", LinuxSensorManager::kLocation },
		{ "heading", LinuxSensorManager::kHeading },
	};
	for (const auto& entry : kSensorKinds)
	{
		if (fFeed.HasKind(entry.kind)) { device.GetSensors().SetFedKey(entry.key); }
	}

	// Headless runs follow controllers only when the feed plugs some in, so
	// that a pad on the test machine changes nothing.
	if (!fWindow && !fFeed.HasKindStartingWith("controller")) { return true; }
	fControllers = new LinuxControllerInput(*fRuntime, device);
	std::string error;
	if (fControllers->Start(!fWindow, error)) { return true; }

	delete fControllers;
	fControllers = nullptr;
	// A window runs on without controllers; a feed that plugs some in cannot.
	if (fWindow)
	{
		Kav_Log("WARNING: game controllers are not available: %s", error.c_str());
		return true;
	}
	Fail("cannot follow game controllers: " + error);
	return false;
}

void
LinuxHost::StartScreenLayout()
{
	LinuxScreenLayout& layout = static_cast<LinuxDevice&>(fPlatform->GetDevice()).GetScreenLayout();
	layout.SetSupportedOrientations(fSupportedOrientations);
	layout.SetFixedOrientation(fIgnoresOrientationChanges);
	layout.Start(*fRuntime);
}

void
LinuxHost::PollMemoryPressure(int slot)
{
	// About once a second at 30 frames per second: the counters are files.
	const int kSlotsPerPoll = 30;
	if (slot % kSlotsPerPoll != 1) { return; }
	if (fMemoryPressure.Poll()) { LinuxMemoryPressure::Warn(*fRuntime); }
}

void
LinuxHost::ReadAppInfo()
{
	std::string path = fLocation.resourceDirectory + "/Info.json";
	std::string error;
	if (!fInfo.Load(path.c_str(), error))
	{
		Kav_Log("WARNING: %s is ignored: %s", path.c_str(), error.c_str());
	}

	ChooseLaunchOrientation();
}

void
LinuxHost::ChooseLaunchOrientation()
{
	// Unknown names count as portrait; none at all means all four.
	fSupportedOrientations = 0;
	int firstListed = 0;
	for (const std::string& name : fInfo.GetStringArray("OrvaneViewSupportedInterfaceOrientations"))
	{
		int orientation = OrientationForName(name.c_str());
		if (!orientation) { orientation = 1; }
		if (!firstListed) { firstListed = orientation; }
		fSupportedOrientations |= 1u << orientation;
	}

	// A fixed content orientation also means the content never rotates.
	int fixed = OrientationForName(fInfo.GetString("ContentOrientation"));
	fIgnoresOrientationChanges = fixed != 0;
	fScreenWidth = fOptions.fWidth;
	fScreenHeight = fOptions.fHeight;
	fOrientation = fixed;
	if (!fixed)
	{
		fOrientation = LinuxScreenLayout::LaunchOrientation(fSupportedOrientations, firstListed, fScreenWidth,
			fScreenHeight);
	}
	// The window opens, and the headless screen stands, in that shape.
	LinuxScreenLayout::TurnToLaunchOrientation(fOrientation, fScreenWidth, fScreenHeight);
}

LinuxPlatform::Settings
LinuxHost::MakeSettings() const
{
	LinuxPlatform::Settings settings;
	settings.resourceDirectory = fLocation.resourceDirectory;
	settings.archivePath = fLocation.archivePath;
	settings.sandboxDirectory = fSandbox;
	const char* appId = fInfo.GetString("CFBundleIdentifier");
	settings.appId = appId ? appId : DefaultAppId(fLocation.resourceDirectory);
	const char* appName = fInfo.GetString("CFBundleDisplayName");
	settings.appName = appName ? appName : "";
	const char* appVersion = fInfo.GetString("CFBundleVersion");
	settings.appVersion = appVersion ? appVersion : "";
	// The stand-in store's catalogue, a file of the game.
	const char* catalogue = fInfo.GetString("OrvaneStoreCatalogue");
	if (catalogue && *catalogue) { settings.storeCataloguePath = fLocation.resourceDirectory + "/" + catalogue; }
	settings.screenWidth = fScreenWidth;
	settings.screenHeight = fScreenHeight;
	settings.orientation = fOrientation;
	settings.isWindowed = fOptions.fWindow;
	settings.backgroundModes = fInfo.GetStringArray("UIBackgroundModes");
	settings.exitsOnSuspend = fInfo.GetBool("UIApplicationExitsOnSuspend", false);
	return settings;
}

bool
LinuxHost::OpenWindow(const LinuxPlatform::Settings& settings, std::string& error)
{
	const std::string& folder = settings.resourceDirectory;
	std::string title = settings.appName.empty() ? folder.substr(folder.rfind('/') + 1) : settings.appName;
	fWindow = new SDLWindow();
	return fWindow->Open(title.c_str(), settings.screenWidth, settings.screenHeight, error);
}

bool
LinuxHost::PrepareSandbox(std::string& error)
{
	if (!fOptions.fSandbox.empty())
	{
		fSandbox = AbsolutePath(fOptions.fSandbox);
		if (!Kav_MakeDirectory(fSandbox.c_str()) || !Kav_IsDirectory(fSandbox.c_str()))
		{
			error = "cannot use '" + fOptions.fSandbox + "' as the sandbox";
			return false;
		}
		return true;
	}

	const char* tmp = getenv("TMPDIR");
	std::string nameTemplate = std::string(Kav_StringIsEmpty(tmp) ? "/tmp" : tmp) + "/orvane-XXXXXX";
	std::vector<char> name(nameTemplate.begin(), nameTemplate.end());
	name.push_back('\0');
	if (!Kav_MakeTempDirectory(name.data()))
	{
		error = "cannot make a sandbox in " + nameTemplate;
		return false;
	}

	fSandbox = name.data();
	fOwnsSandbox = true;
	static bool sIsCleanupRegistered = false;
	if (!sIsCleanupRegistered)
	{
		atexit(RemoveTemporarySandbox);
		sIsCleanupRegistered = true;
	}
	sTemporarySandbox = fSandbox;
	LinuxRunWatchdog::SetTemporaryDirectory(fSandbox);
	return true;
}

bool
LinuxHost::LoadApplication()
{
	fRuntime = new Runtime(*fPlatform);
	fApp->SetRuntime(fRuntime);
	if (fPlatform->DidRaiseError() || !fPlatform->GetFrameTimer())
	{
		Fail("the runtime could not be created");
		return false;
	}

	LinuxScreenSurface* screen = fPlatform->GetScreenSurface();
	if (screen && !fOptions.fScreenshot.empty()) { screen->KeepLastFrame(); }

	fRuntime->SetDelegate(fDelegate);
	// Frames come from the host only, numbered from the first; the Lua parser
	// goes after start-up as on a device.
	fRuntime->SetProperty(Runtime::kNoImmediateFrame, true);
	fRuntime->SetProperty(Runtime::kKeepLuaParser, false);
	fRuntime->SetProperty(Runtime::kUseLuaFiles, fLocation.useLuaFiles);
	fRuntime->SetProperty(Runtime::kIgnoreOrientationChanges, fIgnoresOrientationChanges);

	Runtime::LoadParameters parameters;
	parameters.orientation = fOrientation;
	int result = fRuntime->LoadApplication(parameters);
	if (result != Runtime::kLoadSuccess)
	{
		Fail("cannot load the application in '" + fLocation.resourceDirectory + "' (code " + std::to_string(result) + ")");
		return false;
	}

	// The plugin list of build.settings, for this platform's name, before
	// main.lua runs.
	fRuntime->ReadPlugins(fPlatform->GetDevice().GetPlatform());

	// main.lua always receives a launch-arguments table.
	lua_State* L = fRuntime->GetL();
	fRuntime->PushLaunchArgs(true);
	lua_pop(L, 1);
	fApp->SetLaunchArgs();
	fApp->ShowSplashScreen(fLocation.resourceDirectory);

	fRuntime->BeginRunLoop();
	return true;
}

uint32_t
LinuxHost::FrameRate() const
{
	return fRuntime && fRuntime->GetFPS() > 0 ? fRuntime->GetFPS() : 30;
}

// Frame `slot` starts (slot - 1) x 1000/fps ms after the first: computed from
// the slot each time, not summed, so 60 fps keeps its thirds of a millisecond
// and frame 61 starts at exactly 1 s.
uint64_t
LinuxHost::FrameOffset(int slot) const
{
	return (uint64_t)(slot - 1) * kTicksPerSecond / FrameRate();
}

uint64_t
LinuxHost::VirtualClock(void* context)
{
	return static_cast<LinuxHost*>(context)->fClock;
}

// A blocking wait inside a frame moves the virtual clock: the frames after it
// start that much later, as they would in real time.
void
LinuxHost::VirtualSleep(void* context, uint64_t ticks)
{
	static_cast<LinuxHost*>(context)->fClock += ticks;
}

void
LinuxHost::RunFrames()
{
	using Clock = std::chrono::steady_clock;
	// Real-time frames keep to the same exact schedule, from an origin that
	// moves only when a frame is late.
	Clock::time_point origin = Clock::now();
	int originSlot = 1;

	for (int slot = 1; fOptions.fFrames < 0 || slot <= fOptions.fFrames; slot++)
	{
		if (slot > 1)
		{
			// A blocking wait (VirtualSleep) in the last frame moved the clock
			// past that frame's time: it moves every later frame too.
			uint64_t start = fClock - FrameOffset(slot - 1);
			fClock = start + FrameOffset(slot);
			if (!IsVirtualTime() && !fOptions.fUnpaced)
			{
				Clock::time_point deadline = origin
					+ std::chrono::nanoseconds(FrameOffset(slot - originSlot + 1));
				// A late frame starts at once; the missed ones are dropped.
				Clock::time_point now = Clock::now();
				if (deadline < now)
				{
					origin = now;
					originSlot = slot;
				}
				else
				{
					std::this_thread::sleep_until(deadline);
				}
			}
		}

		if (LinuxRunWatchdog::IsEndRequested() || !BeginSlot(slot)) { return; }
		DrawSplashScreen();

		// Transfers and reachability go on while the runtime is suspended.
		LinuxRunLoop::Main().Pump();
		if (fRuntime)
		{
			fCamera.Update(*fRuntime, LinuxMediaPicker::WantsCamera());
			LinuxMediaPicker::UpdateCamera(fCamera);
		}

		LinuxTimer* timer = fPlatform->GetFrameTimer();
		if (timer) { timer->Fire(); }
		// main.lua ran in the first frame.
		if (slot == 1) { fApp->DidFinishLaunching(); }
		// A window without a screen surface is kept cleared by hand.
		if (fWindow && !fPlatform->GetScreenSurface()) { fWindow->Clear(); }
		if (fPlatform->IsExitRequested()) { return; }
	}
}

bool
LinuxHost::BeginSlot(int slot)
{
	if (fWindow && !PumpWindowEvents()) { return false; }
	ApplyControls(slot);
	return !fPlatform->IsExitRequested();
}

void
LinuxHost::ApplyControls(int slot)
{
	// One count for every caller: a suspension nests in another. The
	// delegate plugins hear the app resign and become active once each.
	for (int frame : fOptions.fSuspendAt)
	{
		if (frame != slot) { continue; }
		if (fRuntime->GetSuspendCount() == 0)
		{
			fApp->GetPlugins().WillResignActive();
			fPlatform->WillResignActive(*fRuntime, false);
		}
		fRuntime->SuspendCounted(true);
	}
	for (int frame : fOptions.fResumeAt)
	{
		if (frame != slot) { continue; }
		bool resumes = fRuntime->GetSuspendCount() == 1;
		fRuntime->ResumeCounted(true);
		if (resumes) { fApp->GetPlugins().DidBecomeActive(); }
	}

	const LinuxKeyInput::Modifiers kNoModifiers = { false, false, false, false };
	for (const LinuxHostOptions::KeyPress& key : fOptions.fKeys)
	{
		if (key.frame == slot) { fKeyInput->Press(key.name.c_str(), kNoModifiers); }
	}

	for (const LinuxHostOptions::TouchInjection& touch : fOptions.fTouches)
	{
		if (touch.frame != slot) { continue; }
		TouchInput().Touch(touch.phase, touch.x, touch.y, touch.finger);
	}

	ApplyFeed(slot);
	// A window draws the open dialog over the game; the feed may answer it.
	fPlatform->GetDialogs().Pump(fRuntime, fWindow != nullptr);
	// Likewise a picker shows its list of files.
	LinuxMediaPicker::UpdateList(&fRuntime->GetDisplay(), fPlatform->GetPicturesDirectory(),
		fWindow && !fFeed.HasKind("mediaPicker"));
	PollMemoryPressure(slot);
	double now = fRuntime->GetElapsedMS() / 1000.0;
	if (fTouchInput) { fTouchInput->DeliverDueTaps(); }
	static_cast<LinuxDevice&>(fPlatform->GetDevice()).GetSensors().Poll(*fRuntime, now);
}

void
LinuxHost::ApplyFeed(int slot)
{
	if (fFeed.IsEmpty() && !fControllers) { return; }

	LinuxDevice& device = static_cast<LinuxDevice&>(fPlatform->GetDevice());
	LinuxFeedContext context = { *fRuntime, device, fControllers, *fKeyInput, fRuntime->GetElapsedMS() / 1000.0 };
	fFeed.Apply(slot, context);
	// What the feed did to controllers reaches the game before the frame.
	if (fControllers && !fWindow) { fControllers->Pump(); }
}

void
LinuxHost::DrawSplashScreen()
{
	if (fApp->UpdateSplashScreen() && fRuntime->IsSuspended()) { fRuntime->Render(); }
}

LinuxTouchInput&
LinuxHost::TouchInput()
{
	if (!fTouchInput)
	{
		fTouchInput = new LinuxTouchInput(*fRuntime, *fPlatform);
		fPlatform->AddTouchTakers(*fTouchInput);
	}
	return *fTouchInput;
}

namespace
{

// SDL's fingers get numbers of their own, apart from the mouse (finger 0).
const int64_t kSDLFingerBase = (int64_t)1 << 32;

// The buttons and modifiers are those of the event's own time.
void
DispatchMouse(Runtime& runtime, const LinuxInputState& state, int type, float x, float y, float scrollX, float scrollY, int clickCount)
{
	MouseEvent event(type, x, y, state.MouseButtons(), scrollX, scrollY, state.MouseModifiers(), clickCount);
	runtime.DispatchEvent(event);
}

// The mouse is a mouse and, with its left button, finger 0; SDL's touch
// fingers are fingers. Window coordinates are screen pixels (the window is
// not high-density). Every point is the one the event carries, never where
// the pointer is when it is handled. False for any other event.
bool
DispatchPointer(const SDL_Event& event, Runtime& runtime, LinuxTouchInput& touches, const LinuxInputState& state)
{
	switch (event.type)
	{
		case SDL_MOUSEBUTTONDOWN:
		case SDL_MOUSEBUTTONUP:
		{
			const SDL_MouseButtonEvent& button = event.button;
			if (button.which == SDL_TOUCH_MOUSEID) { return true; }
			bool isDown = event.type == SDL_MOUSEBUTTONDOWN;
			float x = (float)button.x;
			float y = (float)button.y;
			DispatchMouse(runtime, state, isDown ? MouseEvent::kDown : MouseEvent::kUp, x, y, 0.0f, 0.0f, button.clicks);
			if (button.button == SDL_BUTTON_LEFT)
			{
				touches.Touch(isDown ? TouchEvent::kBegan : TouchEvent::kEnded, x, y, 0);
			}
			return true;
		}
		case SDL_MOUSEMOTION:
		{
			const SDL_MouseMotionEvent& motion = event.motion;
			if (motion.which == SDL_TOUCH_MOUSEID) { return true; }
			float x = (float)motion.x;
			float y = (float)motion.y;
			bool isDragging = (motion.state & SDL_BUTTON_LMASK) != 0;
			DispatchMouse(runtime, state, motion.state ? MouseEvent::kDrag : MouseEvent::kMove, x, y, 0.0f, 0.0f, 0);
			if (isDragging && touches.IsDown(0)) { touches.Touch(TouchEvent::kMoved, x, y, 0); }
			return true;
		}
		case SDL_MOUSEWHEEL:
		{
			if (event.wheel.which == SDL_TOUCH_MOUSEID) { return true; }
			if (LinuxMediaPicker::TakesWheel(event.wheel.y)) { return true; }
			// Where the pointer was at the notch.
			float x = (float)event.wheel.mouseX;
			float y = (float)event.wheel.mouseY;
			// A map under the pointer zooms, as a pinch would (ctrl or not).
			if (touches.Wheel(x, y, event.wheel.preciseY)) { return true; }
			DispatchMouse(runtime, state, MouseEvent::kScroll, x, y, (float)event.wheel.x, (float)event.wheel.y, 0);
			return true;
		}
		case SDL_FINGERDOWN:
		case SDL_FINGERMOTION:
		case SDL_FINGERUP:
		{
			const SDL_TouchFingerEvent& finger = event.tfinger;
			float x = 0.0f;
			float y = 0.0f;
			state.FingerPoint(finger, x, y);
			int phase = event.type == SDL_FINGERDOWN ? TouchEvent::kBegan
				: event.type == SDL_FINGERUP         ? TouchEvent::kEnded
													 : TouchEvent::kMoved;
			int64_t id = kSDLFingerBase + (int64_t)(finger.fingerId & 0xffffffff);
			touches.Touch(phase, x, y, id, finger.pressure);
			return true;
		}
		default:
			return false;
	}
}

} // namespace

bool
LinuxHost::PumpWindowEvents()
{
	fWatchdog.NoteWindowPump();
	SDL_Event event;
	while (SDL_PollEvent(&event))
	{
		fInputState.Follow(event);
		if (fPlatform->GetDialogs().TakesWindowEvent(event, fInputState)) { continue; }
		if (LinuxMediaPicker::TakesWindowEvent(event)) { continue; }
		if (event.type == SDL_QUIT)
		{
			LinuxRunWatchdog::RequestEnd();
			return false;
		}
		if (event.type == SDL_WINDOWEVENT)
		{
			HandleWindowEvent(event);
			continue;
		}
		if (DispatchPointer(event, *fRuntime, TouchInput(), fInputState)) { continue; }
		if (fControllers && fControllers->HandleEvent(event)) { continue; }
		if (event.type == SDL_TEXTINPUT)
		{
			fKeyInput->Character(event.text.text);
			continue;
		}
		DispatchWindowKey(event);
	}
	UpdateWindowActivity();
	if (fWindowWidth > 0 && fWindowHeight > 0)
	{
		std::string error;
		LinuxScreenLayout& layout = static_cast<LinuxDevice&>(fPlatform->GetDevice()).GetScreenLayout();
		if (layout.Resize(*fRuntime, fWindowWidth, fWindowHeight, error))
		{
			Kav_Log("The window is resized to %dx%d", fWindowWidth, fWindowHeight);
		}
		else
		{
			Kav_Log("WARNING: the window's new size is not taken: %s", error.c_str());
		}
		fWindowWidth = 0;
		fWindowHeight = 0;
	}
	return true;
}

// The window's changes of state are logged as the host sees them, so that
// whoever drives the window (a person, a test script) knows what it took.
void
LinuxHost::HandleWindowEvent(const SDL_Event& event)
{
	switch (event.window.event)
	{
		case SDL_WINDOWEVENT_FOCUS_GAINED:
			fHasWindowFocus = true;
			Kav_Log("The window has the focus");
			break;
		case SDL_WINDOWEVENT_FOCUS_LOST:
			// The game's own web views taking the focus are part of the
			// game (its dialogs are drawn in the window and take none).
			fHasWindowFocus = fWindow->IsFocusInProcess();
			if (!fHasWindowFocus) { Kav_Log("The window lost the focus"); }
			break;
		case SDL_WINDOWEVENT_MINIMIZED:
		case SDL_WINDOWEVENT_HIDDEN:
			if (!fIsWindowMinimized) { Kav_Log("The window is iconified"); }
			fIsWindowMinimized = true;
			break;
		case SDL_WINDOWEVENT_RESTORED:
		case SDL_WINDOWEVENT_MAXIMIZED:
		case SDL_WINDOWEVENT_SHOWN:
			if (!fWasWindowShown) { Kav_Log("The window is shown at %dx%d", fWindow->Width(), fWindow->Height()); }
			else if (fIsWindowMinimized) { Kav_Log("The window is restored"); }
			fWasWindowShown = true;
			fIsWindowMinimized = false;
			break;
		case SDL_WINDOWEVENT_SIZE_CHANGED:
			fWindowWidth = event.window.data1;
			fWindowHeight = event.window.data2;
			break;
		case SDL_WINDOWEVENT_EXPOSED:
			// Uncovered (a web page over it moved away): drawn again, as the
			// window system keeps no copy of what it showed.
			fRuntime->GetDisplay().Invalidate();
			break;
		default:
			break;
	}
}

void
LinuxHost::UpdateWindowActivity()
{
	if (fOptions.fKeepsRunning) { return; }

	bool isInactive = !fHasWindowFocus || fIsWindowMinimized;
	if (isInactive == fIsWindowInactive) { return; }
	fIsWindowInactive = isInactive;
	OrvaneAppDelegate& plugins = fApp->GetPlugins();
	if (isInactive)
	{
		plugins.WillResignActive();
		// Minimised is the app in the background.
		if (fIsWindowMinimized)
		{
			plugins.DidEnterBackground();
			fIsInBackground = true;
		}
		fPlatform->WillResignActive(*fRuntime, fIsWindowMinimized);
		fRuntime->SuspendCounted(true);
		return;
	}
	fRuntime->ResumeCounted(true);
	if (fIsInBackground)
	{
		plugins.WillEnterForeground();
		fIsInBackground = false;
	}
	plugins.DidBecomeActive();
}

void
LinuxHost::DispatchWindowKey(const SDL_Event& event)
{
	if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) { return; }
	// A held key repeats in a text control only; caps lock counts as shift
	// for the game's key events, not for stretching a selection.
	bool isEditing = fPlatform->GetFocusedTextField() != nullptr;
	if (event.key.repeat && !isEditing) { return; }

	// SDL's scancodes are the HID usages the key names follow.
	int usage = event.key.keysym.scancode;
	Uint16 mod = event.key.keysym.mod;
	Uint16 shiftMask = isEditing ? KMOD_SHIFT : (KMOD_SHIFT | KMOD_CAPS);
	LinuxKeyInput::Modifiers modifiers = {
		(mod & shiftMask) != 0, (mod & KMOD_ALT) != 0, (mod & KMOD_CTRL) != 0, (mod & KMOD_GUI) != 0
	};
	fKeyInput->Key(event.type == SDL_KEYDOWN ? KeyEvent::kDown : KeyEvent::kUp,
		LinuxKeyServices::NameForUsage(usage), usage, modifiers);
}

void
LinuxHost::WriteScreenshot() const
{
	if (fOptions.fScreenshot.empty()) { return; }

	LinuxScreenSurface* screen = fPlatform->GetScreenSurface();
	if (!screen)
	{
		Fail("no screenshot: there is no screen surface");
		return;
	}
	std::vector<uint8_t> pixels;
	screen->ReadPixels(pixels);
	int width = screen->Width();
	Kav_WritePNG(fOptions.fScreenshot.c_str(), width, screen->Height(), pixels.data(), width * 4);
}

void
LinuxHost::Shutdown()
{
	// The platform's order: the runtime (which sends applicationExit), its
	// delegate, then the platform.
	delete fTouchInput;
	fTouchInput = nullptr;
	delete fKeyInput;
	fKeyInput = nullptr;
	// The dialogs' box lives on the display.
	if (fPlatform) { fPlatform->GetDialogs().HideBox(); }
	// The picker's list or camera lives on the display.
	LinuxMediaPicker::UpdateList(nullptr, std::string(), false);
	// The plugins hear of the end while the runtime still exists.
	if (fApp) { fApp->WillTerminate(); }
	delete fRuntime;
	fRuntime = nullptr;
	// No Lua is left to stop; the watchdog lets go of the window's display.
	fWatchdog.LetGoOfWindow();
	if (fApp) { fApp->SetRuntime(nullptr); }
	// After the runtime: its last events may still name controllers.
	delete fControllers;
	fControllers = nullptr;
	delete fDelegate;
	fDelegate = nullptr;
	delete fApp;
	fApp = nullptr;
	delete fPlatform;
	fPlatform = nullptr;

	if (IsVirtualTime())
	{
		Kav_SetAbsoluteTimeSource(nullptr, nullptr);
		Kav_SetAbsoluteTimeSleeper(nullptr, nullptr);
	}
	delete fWindow;
	fWindow = nullptr;

	if (fOwnsSandbox)
	{
		RemoveTemporarySandbox();
		fOwnsSandbox = false;
	}
	// What is left of the ending could still be asked to end at once.
	fWatchdog.Finish();
}

} // namespace Kav
