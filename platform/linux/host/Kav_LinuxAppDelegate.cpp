/*
 * Takes the application through launch, incoming URLs, suspension and exit, passing these steps on
 * to the plugins. ShowSplashScreen must come before DidLoadMain for a fade to happen: DidLoadMain
 * then suspends the runtime and sets the start of the fade, UpdateSplashScreen lowers the
 * picture's alpha frame by frame, and HideSplashScreen resumes the game. Fade times are
 * microseconds since this object was constructed.
 */
#include "Kav_LinuxAppDelegate.h"

#include "Kav_Display.h"
#include "Kav_Event.h"
#include "Kav_LinuxAppInfo.h"
#include "Kav_LinuxSplashScreen.h"
#include "Kav_Runtime.h"
#include "Kav_Time.h"

#include "lua.h"

#include <algorithm>

namespace Kav
{

const char LinuxAppDelegate::kSplashFileName[] = "_OrvaneSplashScreen.png";
const uint64_t LinuxAppDelegate::kSplashMicroseconds = 2500000;
const uint64_t LinuxAppDelegate::kFadeMicroseconds = 400000;

LinuxAppDelegate::LinuxAppDelegate(const LinuxAppInfo& info, const std::string& launchUrl,
	const std::string& pluginsDirectory, void* window) :
	fInfo(info),
	fLaunchUrl(launchUrl),
	fWindow(window),
	fRuntime(nullptr),
	fPlugins(*this, info.GetStringArray("OrvaneDelegates"), pluginsDirectory),
	fSplash(nullptr),
	fLaunchTime(0),
	fFadeStart(0),
	fIsFading(false),
	fSuspendCount(0)
{
	fLaunchTime = Kav_AbsoluteToMicroseconds(Kav_GetAbsoluteTime());
}

LinuxAppDelegate::~LinuxAppDelegate()
{
	delete fSplash;
}

uint64_t
LinuxAppDelegate::Now() const
{
	return Kav_AbsoluteToMicroseconds(Kav_GetAbsoluteTime()) - fLaunchTime;
}

double
LinuxAppDelegate::EaseIn(double t)
{
	// The cubic Bezier curve (0, 0), (0.42, 0), (1, 1), (1, 1): find the
	// curve's parameter for t along x, then answer y there.
	if (t <= 0.0) { return 0.0; }
	if (t >= 1.0) { return 1.0; }
	double low = 0.0;
	double high = 1.0;
	double s = t;
	// x grows with s, so 40 halvings close in on the parameter to about 2^-40. For t = 0.6575 they
	// arrive at s = 0.5, and the answer is 0.5.
	for (int i = 0; i < 40; i++)
	{
		s = 0.5 * (low + high);
		double x = 3.0 * (1.0 - s) * (1.0 - s) * s * 0.42 + 3.0 * (1.0 - s) * s * s + s * s * s;
		if (x < t) { low = s; }
		else { high = s; }
	}
	return 3.0 * s * s - 2.0 * s * s * s;
}

void
LinuxAppDelegate::ShowSplashScreen(const std::string& resourceDirectory)
{
	if (!fRuntime || fSplash) { return; }
	fSplash = LinuxSplashScreen::Show(fRuntime->GetDisplay(), resourceDirectory + "/" + kSplashFileName);
}

void
LinuxAppDelegate::SetLaunchArgs()
{
	lua_State* L = fRuntime ? fRuntime->GetL() : nullptr;
	if (!L) { return; }
	fRuntime->PushLaunchArgs(true);
	if (!fLaunchUrl.empty())
	{
		// The string sits above the launch table, which is therefore at -2. lua_setfield pops the
		// string, leaving just the table for the lua_pop below.
		lua_pushstring(L, fLaunchUrl.c_str());
		lua_setfield(L, -2, "url");
	}
	lua_pop(L, 1);

	OrvaneLaunchOptions options = { fLaunchUrl.empty() ? nullptr : fLaunchUrl.c_str() };
	fPlugins.PushLaunchArgs(*fRuntime, options);
}

void
LinuxAppDelegate::WillLoadMain()
{
	fPlugins.WillLoadMain();
}

void
LinuxAppDelegate::DidLoadMain()
{
	if (fSplash && fRuntime && !fIsFading)
	{
		// The game waits for the splash: the fade ends kSplashMicroseconds after
		// launch, or starts at once when main.lua took longer than that
		// allows.
		fRuntime->SuspendCounted(true);
		// Set even when the fade lies ahead, so that a second call neither suspends again nor
		// moves the start.
		fIsFading = true;
		// The usual start is 2500000 - 400000 = 2100000. A game loaded at 800000 waits until then;
		// one loaded at 3000000 starts fading at once and ends at 3400000.
		fFadeStart = std::max(Now(), kSplashMicroseconds - kFadeMicroseconds);
	}
	fPlugins.DidLoadMain();
}

void
LinuxAppDelegate::DidFinishLaunching()
{
	OrvaneLaunchOptions options = { fLaunchUrl.empty() ? nullptr : fLaunchUrl.c_str() };
	fPlugins.DidFinishLaunching(options);
	// As the system does with a URL the app says it takes.
	if (!fLaunchUrl.empty() && OrvaneAppDelegate::HandlesUrl(fInfo, fLaunchUrl.c_str())) { OpenURL(fLaunchUrl.c_str()); }
}

void
LinuxAppDelegate::OpenURL(const char* url)
{
	// A plugin that takes the URL ends the matter; otherwise the game receives it as an event.
	if (!url || fPlugins.OpenURL(url)) { return; }
	if (fRuntime) { fRuntime->DispatchEvent(SystemOpenEvent(url)); }
}

bool
LinuxAppDelegate::UpdateSplashScreen()
{
	if (!fSplash || !fIsFading) { return false; }
	// The fade ends after the frame whose time reaches its end: that frame
	// draws the last, fully faded step, and the game resumes on the next.
	uint64_t now = Now();
	// Before the start the unsigned difference would wrap to a huge value and end the fade at
	// once. Zero keeps the picture opaque.
	uint64_t elapsed = now > fFadeStart ? now - fFadeStart : 0;
	if (elapsed > kFadeMicroseconds)
	{
		HideSplashScreen();
		return false;
	}
	fSplash->SetImageAlpha((float)(1.0 - EaseIn((double)elapsed / kFadeMicroseconds)));
	return true;
}

void
LinuxAppDelegate::HideSplashScreen()
{
	delete fSplash;
	fSplash = nullptr;
	fIsFading = false;
	if (fRuntime)
	{
		// Pairs with the suspension taken in DidLoadMain.
		fRuntime->ResumeCounted(true);
		fRuntime->GetDisplay().Invalidate();
	}
}

void
LinuxAppDelegate::WillTerminate()
{
	fPlugins.WillTerminate();
	// Unlike HideSplashScreen, this does not resume the runtime, so no game code is set going
	// again during exit.
	delete fSplash;
	fSplash = nullptr;
	fIsFading = false;
}

lua_State*
LinuxAppDelegate::L()
{
	return fRuntime ? fRuntime->GetL() : nullptr;
}

void
LinuxAppDelegate::OrvanePointToWindowPoint(float& x, float& y)
{
	if (!fRuntime) { return; }
	const Display& display = fRuntime->GetDisplay();
	float sx = 1.0f;
	float sy = 1.0f;
	display.CalculateContentToScreenScale(sx, sy);
	// The offset is in content units, so it is added before the division: x = 100 with an offset
	// of 20 and a scale of 0.5 gives 240.
	x = (x + display.GetXOriginOffset()) / sx;
	y = (y + display.GetYOriginOffset()) / sy;
}

void
LinuxAppDelegate::Suspend()
{
	if (!fRuntime) { return; }
	// Calls nest, and only the first reaches the runtime. After two Suspend calls, one Resume
	// leaves the count at 1 and the game still suspended.
	if (++fSuspendCount == 1) { fRuntime->SuspendCounted(true); }
}

void
LinuxAppDelegate::Resume()
{
	// A Resume without a matching Suspend is ignored, so the count stays at 0 or above.
	if (!fRuntime || fSuspendCount <= 0) { return; }
	if (--fSuspendCount == 0) { fRuntime->ResumeCounted(true); }
}

} // namespace Kav
