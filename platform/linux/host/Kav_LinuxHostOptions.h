#ifndef Kav_LinuxHostOptions_H
#define Kav_LinuxHostOptions_H

#include <string>
#include <vector>

namespace Kav
{

// The command line of the orvane host.
class LinuxHostOptions
{
	public:
		struct KeyPress
		{
				std::string name;
				int frame;
		};

		// --touch PHASE:X,Y[#FINGER]@K
		struct TouchInjection
		{
				// A TouchEvent phase: began, moved, ended or cancelled.
				int phase;
				// Screen pixels.
				float x;
				float y;
				int finger;
				int frame;
		};

		// Fingers are numbered from 0 (the mouse in a window) to this.
		static const int kMaxFinger = 9;

	public:
		LinuxHostOptions();

	public:
		// False with a message in error when the command line is not usable.
		bool Parse(int argc, const char* const argv[], std::string& error);

		static const char* Usage();
		// A URL as --url and the feed take it: a scheme (a letter, then
		// letters, digits, '+', '-' or '.'), ':', and no control characters.
		static bool IsURL(const std::string& text);

	private:
		// The phases of Parse: an option without a value (false for any
		// other argument), an option's value (false when it is not usable,
		// with the reason when there is more to say than that) and the game.
		bool SetFlag(const std::string& arg);
		static bool TakesValue(const std::string& arg);
		bool SetValue(const std::string& arg, const std::string& value, std::string& reason);
		bool SetGame(const std::string& arg, std::string& error);

	public:
		std::string fGame;
		// -1: no limit.
		int fFrames;
		int fWidth;
		int fHeight;
		std::string fScreenshot;
		bool fWindow;
		bool fRealtime;
		// --unpaced: real-time frames start as soon as the last one ends.
		bool fUnpaced;
		// --keep-running: a window that loses focus or is minimised leaves
		// the game running instead of suspending it.
		bool fKeepsRunning;
		// --test-camera: the camera is a test pattern.
		bool fTestCamera;
		std::string fSandbox;
		std::vector<int> fSuspendAt;
		std::vector<int> fResumeAt;
		std::vector<KeyPress> fKeys;
		std::vector<TouchInjection> fTouches;
		// --feed FILE: timed input entries (see LinuxFeed).
		std::string fFeed;
		// --url URL: the launch URL, empty for none.
		std::string fUrl;
		bool fHelp;
};

} // namespace Kav

#endif
