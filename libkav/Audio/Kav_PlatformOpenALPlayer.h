#ifndef Kav_PlatformOpenALPlayer_H
#define Kav_PlatformOpenALPlayer_H

namespace Kav
{

class Runtime;

// The audio player singleton that a runtime holds while it lives. This build
// keeps its use count and its suspend and interruption states; the mixer and
// its channels arrive with the audio library.
class PlatformOpenALPlayer
{
	public:
		static PlatformOpenALPlayer* RetainInstance();
		static void ReleaseInstance();
		static PlatformOpenALPlayer* SharedInstance();

		// Class-wide settings from config.lua, used when the mixer starts.
		static void SetFrequency(int hertz);
		static int GetFrequency();
		static void SetMaxSources(int count);

	public:
		void RuntimeWillTerminate(Runtime& runtime);

		void Suspend();
		void Resume();
		bool IsSuspended() const { return fIsSuspended; }
		bool IsInInterruption() const { return fIsInInterruption; }
		void EndInterruption();

	private:
		PlatformOpenALPlayer();

		PlatformOpenALPlayer(const PlatformOpenALPlayer&) = delete;
		PlatformOpenALPlayer& operator=(const PlatformOpenALPlayer&) = delete;

	private:
		bool fIsSuspended;
		bool fIsInInterruption;
};

} // namespace Kav

#endif
