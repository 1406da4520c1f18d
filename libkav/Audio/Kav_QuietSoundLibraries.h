#ifndef Kav_QuietSoundLibraries_H
#define Kav_QuietSoundLibraries_H

namespace Kav
{

// Without a sound card the sound libraries (OpenAL and the ALSA under it)
// each print their failures on standard error when a device is opened, the
// playback device as well as the capture device. While this scope lives they
// are kept quiet, and the runtime says what it means once in its own log;
// ORVANE_DEBUG_AUDIO=1 leaves their details on.
//
// ALSA's error handler is the library's own global, set once for the
// process. OpenAL reads its log level once, when it is first used: the
// variable is set for the scope only, and only when the user did not set it,
// so the first scope fixes OpenAL's level for the process.
class QuietSoundLibraries
{
	public:
		QuietSoundLibraries();
		~QuietSoundLibraries();

		QuietSoundLibraries(const QuietSoundLibraries&) = delete;
		QuietSoundLibraries& operator=(const QuietSoundLibraries&) = delete;

	public:
		// ORVANE_DEBUG_AUDIO is set (and not "0").
		static bool IsAudioDebug();

	private:
		bool fDidSetLogLevel;
};

} // namespace Kav

#endif
