#ifndef Kav_LinuxBackgroundActivity_H
#define Kav_LinuxBackgroundActivity_H

#include <stdint.h>

namespace Kav
{

// What an app goes on doing while it is not active, as the runtime's
// background-activity mask (Runtime::kBackgroundAudio, Location, VoIP): from
// Info.json (UIBackgroundModes "audio", "location", "voip";
// UIApplicationExitsOnSuspend) and the audio session's answers, taken when
// the app resigns active.
class LinuxBackgroundActivity
{
	public:
		struct Answers
		{
				bool exitsOnSuspend;
				// The session supports background audio ("audio" listed).
				bool backgroundAudio;
				// The session's category plays on while the app is inactive.
				bool screenLockAudio;
				// A sound interruption is under way.
				bool interrupted;
				bool location;
				bool voip;
		};

	public:
		// The mask of an app resigning active: into the background (its window
		// minimised) or still in the foreground (the focus lost, a suspension
		// asked for headless). False when the mask is to stay as it is.
		static bool MaskFor(const Answers& answers, bool isInBackground, uint32_t& mask);
};

} // namespace Kav

#endif
