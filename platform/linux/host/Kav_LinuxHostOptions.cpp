/*
 * Turns the command line into the settings of one run and refuses anything malformed before the
 * run starts. Parse walks the arguments once, offering each to SetFlag, then TakesValue and
 * SetValue, and last to SetGame, so whatever is not an option ends up as the game. The small
 * parsers in the unnamed namespace check the text of a single value and answer only true or false;
 * Parse words the message, adding a reason where one was given. Members are filled as the walk
 * goes, so after a false return they may hold part of the command line.
 */
#include "Kav_LinuxHostOptions.h"

#include "Kav_LinuxFeed.h"
#include "Kav_LinuxKeyServices.h"
#include "Kav_TouchEvent.h"

#include <ctype.h>
#include <errno.h>
#include <limits.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

namespace Kav
{

namespace
{

// A whole decimal number in [minimum, INT_MAX], nothing else.
bool
ParseCount(const char* text, int minimum, int& result)
{
	// strtol would skip leading blanks and take a sign, so the first character must already be a
	// digit: "+5", " 5" and "" are refused, "007" is 7.
	if (!text || *text < '0' || *text > '9') { return false; }

	// strtol reports overflow through errno but never clears it, so an old error would make a good
	// number fail.
	errno = 0;
	char* end = nullptr;
	long value = strtol(text, &end, 10);
	// The INT_MAX test matters where long is wider than int: 3000000000 fits the long but not the
	// cast below. The result is untouched on failure.
	if (errno != 0 || *end != '\0' || value < minimum || value > INT_MAX) { return false; }

	result = (int)value;
	return true;
}

// Screens beyond this are a typo, not a request.
const int kMaxScreenSide = 16384;

bool
ParseSize(const std::string& text, int& width, int& height)
{
	// Splits at the first x, so "320x480x2" leaves "480x2" as the height, which ParseCount
	// refuses. The width may already be written when the height fails.
	size_t x = text.find('x');
	if (x == std::string::npos) { return false; }

	std::string w = text.substr(0, x);
	std::string h = text.substr(x + 1);
	return ParseCount(w.c_str(), 1, width) && ParseCount(h.c_str(), 1, height)
		&& width <= kMaxScreenSide && height <= kMaxScreenSide;
}

// A key name the feed's "key" entries take too, refused the same way.
bool
ParseKey(const std::string& text, LinuxHostOptions::KeyPress& key, std::string& reason)
{
	// The last @ splits the text, so a name may itself contain one; "space@3" gives the name space
	// and frame 3. An empty name is refused.
	size_t at = text.rfind('@');
	if (at == std::string::npos || at == 0) { return false; }

	key.name = text.substr(0, at);
	// Only an unknown name fills in the reason; a missing @ or a bad frame number leaves it empty,
	// and the message then ends after the option.
	if (!LinuxKeyServices::UsageForName(key.name.c_str()))
	{
		reason = "unknown key name \"" + key.name + "\"";
		return false;
	}
	return ParseCount(text.substr(at + 1).c_str(), 1, key.frame);
}

// A decimal coordinate (fractions and signs allowed) within reach of a screen.
bool
ParseCoordinate(const std::string& text, float& result)
{
	// strtod skips leading blanks, so they are turned away here.
	if (text.empty() || strchr(" \t\n", text[0])) { return false; }

	errno = 0;
	char* end = nullptr;
	double value = strtod(text.c_str(), &end);
	// strtod also reads "inf" and "nan", which isfinite refuses. The reach is 4 x 16384 = 65536
	// either side of zero, so points off the screen are still accepted.
	if (errno != 0 || *end != '\0' || !isfinite(value) || fabs(value) > 4.0 * kMaxScreenSide) { return false; }

	result = (float)value;
	return true;
}

// Names match in lower case only. ParseTouch takes a negative result as unknown, so the engine's
// phases must not be negative.
int
PhaseForName(const std::string& name)
{
	if (name == "began") { return TouchEvent::kBegan; }
	if (name == "moved") { return TouchEvent::kMoved; }
	if (name == "ended") { return TouchEvent::kEnded; }
	if (name == "cancelled") { return TouchEvent::kCancelled; }
	return -1;
}

// PHASE:X,Y@K or PHASE:X,Y#FINGER@K
bool
ParseTouch(const std::string& text, LinuxHostOptions::TouchInjection& touch)
{
	size_t colon = text.find(':');
	size_t at = text.rfind('@');
	// With the @ before the colon, the length at - colon - 1 below would wrap around, being
	// unsigned.
	if (colon == std::string::npos || at == std::string::npos || at < colon) { return false; }

	touch.phase = PhaseForName(text.substr(0, colon));
	if (touch.phase < 0 || !ParseCount(text.substr(at + 1).c_str(), 1, touch.frame)) { return false; }

	// For "began:10,20#1@3" the colon is at 5 and the @ at 13, so the point is the 7 characters
	// "10,20#1".
	std::string point = text.substr(colon + 1, at - colon - 1);
	touch.finger = 0;
	size_t hash = point.find('#');
	if (hash != std::string::npos)
	{
		if (!ParseCount(point.substr(hash + 1).c_str(), 0, touch.finger)
			|| touch.finger > LinuxHostOptions::kMaxFinger) { return false; }
		// Cuts the finger off, leaving "10,20"; otherwise the y coordinate would end in "#1" and
		// be refused.
		point.resize(hash);
	}
	size_t comma = point.find(',');
	if (comma == std::string::npos) { return false; }
	return ParseCoordinate(point.substr(0, comma), touch.x) && ParseCoordinate(point.substr(comma + 1), touch.y);
}

} // namespace

// No --frames value can be -1, since SetValue accepts 0 and up, so -1 marks a run without a frame
// count. The size is repeated in the text of Usage and has to change with it.
LinuxHostOptions::LinuxHostOptions() :
	fFrames(-1),
	fWidth(320),
	fHeight(480),
	fWindow(false),
	fRealtime(false),
	fUnpaced(false),
	fKeepsRunning(false),
	fTestCamera(false),
	fHelp(false)
{
}

// Starts at 1 because argv[0] is the program. The first error ends the walk, and error is set on
// each false return.
bool
LinuxHostOptions::Parse(int argc, const char* const argv[], std::string& error)
{
	for (int i = 1; i < argc; i++)
	{
		std::string arg = argv[i];

		if (arg == "--help" || arg == "-h")
		{
			// Help returns at once, before the check for a game, so a true result with fHelp set
			// does not promise a game name.
			fHelp = true;
			return true;
		}
		if (SetFlag(arg))
		{
			continue;
		}

		if (TakesValue(arg))
		{
			if (i + 1 >= argc)
			{
				error = "option " + arg + " needs a value";
				return false;
			}
			// The next argument is the value whatever it looks like: "--screenshot --window"
			// writes to a file named "--window" and opens no window.
			std::string value = argv[++i];
			std::string reason;
			if (!SetValue(arg, value, reason))
			{
				error = "invalid value '" + value + "' for " + arg + (reason.empty() ? "" : ": " + reason);
				return false;
			}
			continue;
		}

		if (!SetGame(arg, error))
		{
			return false;
		}
	}

	// Also reached when the only game argument was an empty string, which SetGame stores without
	// complaint.
	if (fGame.empty())
	{
		error = "no game given";
		return false;
	}
	return true;
}

// False means only that the argument is no flag; Parse then tries it as something else.
bool
LinuxHostOptions::SetFlag(const std::string& arg)
{
	if (arg == "--window")
	{
		fWindow = true;
		return true;
	}
	if (arg == "--realtime")
	{
		fRealtime = true;
		return true;
	}
	if (arg == "--unpaced")
	{
		fUnpaced = true;
		return true;
	}
	if (arg == "--keep-running")
	{
		fKeepsRunning = true;
		return true;
	}
	if (arg == "--test-camera")
	{
		fTestCamera = true;
		return true;
	}
	return false;
}

// Must agree with SetValue, whose last branch takes whatever is left as --key: an option added
// here alone would be parsed as a key press.
bool
LinuxHostOptions::TakesValue(const std::string& arg)
{
	return arg == "--frames" || arg == "--size" || arg == "--screenshot"
		|| arg == "--sandbox" || arg == "--suspend-at" || arg == "--resume-at" || arg == "--key"
		|| arg == "--touch" || arg == "--feed" || arg == "--url";
}

// A single-valued option given twice keeps the last value, while --suspend-at, --resume-at,
// --touch and --key add to their lists in command line order, not sorted by frame.
bool
LinuxHostOptions::SetValue(const std::string& arg, const std::string& value, std::string& reason)
{
	bool ok = true;
	if (arg == "--frames") { ok = ParseCount(value.c_str(), 0, fFrames); }
	else if (arg == "--size") { ok = ParseSize(value, fWidth, fHeight); }
	else if (arg == "--screenshot")
	{
		fScreenshot = value;
		ok = !value.empty();
	}
	else if (arg == "--sandbox")
	{
		fSandbox = value;
		ok = !value.empty();
	}
	else if (arg == "--feed")
	{
		fFeed = value;
		ok = !value.empty();
	}
	else if (arg == "--url")
	{
		fUrl = value;
		ok = IsURL(value);
	}
	else if (arg == "--suspend-at" || arg == "--resume-at")
	{
		int frame = 0;
		ok = ParseCount(value.c_str(), 1, frame);
		(arg == "--suspend-at" ? fSuspendAt : fResumeAt).push_back(frame);
	}
	else if (arg == "--touch")
	{
		TouchInjection touch;
		ok = ParseTouch(value, touch);
		fTouches.push_back(touch);
	}
	else
	{
		KeyPress key;
		ok = ParseKey(value, key, reason);
		fKeys.push_back(key);
	}
	return ok;
}

bool
LinuxHostOptions::SetGame(const std::string& arg, std::string& error)
{
	// A lone "-" is short enough to pass as a game name; anything longer with a leading dash is an
	// unknown option.
	if (arg.size() > 1 && arg[0] == '-')
	{
		error = "unknown option " + arg;
		return false;
	}
	if (!fGame.empty())
	{
		error = "more than one game given ('" + fGame + "' and '" + arg + "')";
		return false;
	}
	fGame = arg;
	return true;
}

bool
LinuxHostOptions::IsURL(const std::string& text)
{
	// Only the scheme before the first colon is checked for form: a letter, then letters, digits,
	// +, - or a dot. "mygame:" passes with nothing after the colon, "1game:x" does not.
	size_t colon = text.find(':');
	if (colon == std::string::npos || colon == 0 || !isalpha((unsigned char)text[0])) { return false; }
	for (size_t i = 1; i < colon; i++)
	{
		char c = text[i];
		if (!isalnum((unsigned char)c) && c != '+' && c != '-' && c != '.') { return false; }
	}
	for (char c : text)
	{
		// Control characters are refused anywhere in the text. The cast keeps UTF-8 bytes, which
		// are negative where char is signed, from counting as below 0x20.
		if ((unsigned char)c < 0x20 || c == 0x7f) { return false; }
	}
	return true;
}

const char*
LinuxHostOptions::Usage()
{
	// Static, so the returned pointer stays valid after the call; the text is built on the first
	// call. Wrapping the first literal in std::string lets + join the feed's own list of kinds
	// into the middle.
	static const std::string kText = std::string(
										 "usage: orvane [options] GAME\n"
										 "\n"
										 "  GAME            a folder with main.lua (config.lua and assets beside it),\n"
										 "                  a resource.orvane-archive, or a folder holding one\n"
										 "\n"
										 "options:\n"
										 "  --frames N      run N frames, then end the app (applicationExit) and exit\n"
										 "  --size WxH      screen size in pixels (default 320x480); the screen turns\n"
										 "                  to the game's launch orientation when it supports none of\n"
										 "                  that shape\n"
										 "  --screenshot F  after the last frame write the screen to F as PNG\n"
										 "  --window        an SDL2 window instead of the headless surface; runs until\n"
										 "                  closed or --frames\n"
										 "  --realtime      headless frames paced by the real clock (default: virtual\n"
										 "                  time, frame k starts at (k-1) x 1000/fps ms)\n"
										 "  --unpaced       with --window or --realtime, each frame starts as soon as\n"
										 "                  the last one is presented, not at the game's fps (for\n"
										 "                  benchmarks)\n"
										 "  --keep-running  a window that loses the focus or is minimised keeps the\n"
										 "                  game running (by default the game is suspended until the\n"
										 "                  window is restored and focused again)\n"
										 "  --test-camera   a camera that shows moving colour bars (without it only a\n"
										 "                  Video4Linux2 device is a camera, never on virtual time)\n"
										 "  --sandbox DIR   where Documents, tmp, caches and application support live\n"
										 "                  (default: a fresh temporary directory, removed at exit)\n"
										 "  --suspend-at K  suspend the app before frame K (repeatable)\n"
										 "  --resume-at K   resume the app before frame K (repeatable)\n"
										 "  --key NAME@K    a key press before frame K (down, the character it\n"
										 "                  types, up), e.g. --key space@3 (repeatable)\n"
										 "  --touch PHASE:X,Y@K\n"
										 "                  a touch before frame K at screen pixel X,Y; PHASE is\n"
										 "                  began, moved, ended or cancelled (repeatable, in order).\n"
										 "                  PHASE:X,Y#F@K names finger F (0 to 9, default 0) for\n"
										 "                  several fingers at once, e.g. --touch began:10,20#1@3\n"
										 "  --url URL       launch the game with a URL (launchArgs.url); a URL that\n"
										 "                  begins with one of the game's URL schemes (Info.json\n"
										 "                  CFBundleURLTypes) also reaches it as \"applicationOpen\"\n"
										 "  --feed FILE     timed input from a JSON list of entries\n"
										 "                  {\"frame\": K, \"kind\": \"...\", ...fields}, each applied\n"
										 "                  before frame K in file order; a feed that does not hold\n"
										 "                  up stops the run before it starts (status 2). Kinds\n"
										 "                  {fields, ? optional}:\n")
		+ LinuxFeed::Usage() + "  --help          this text\n"
							   "\n"
							   "exit status: 0 after a normal end, the code given to os.exit, 1 when the\n"
							   "app ends on a Lua error (exitOnError), 2 when it could not be loaded.\n"
							   "\n"
							   "environment: ORVANE_DEBUG_AUDIO=1 keeps the sound libraries' own messages\n"
							   "when a window's sound device cannot open (otherwise the log says once\n"
							   "\"no sound device: sound is silent\").\n";
	return kText.c_str();
}

} // namespace Kav
