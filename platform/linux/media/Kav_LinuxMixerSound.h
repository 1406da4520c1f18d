#ifndef Kav_LinuxMixerSound_H
#define Kav_LinuxMixerSound_H

#include "Kav_LinuxRunLoop.h"

#include <atomic>
#include <string>

namespace Kav
{

class MixerData;

// One sound of the media library played on a free channel of the engine's
// mixer. The mixer reports finished plays on its own thread; a natural end is
// handed to OnFinished on the main thread at the next run-loop pump.
class LinuxMixerSound : public MRunLoopSource
{
	public:
		typedef void (*FinishedCallback)(void* user);

	public:
		LinuxMixerSound(FinishedCallback callback, void* user);
		virtual ~LinuxMixerSound();

		LinuxMixerSound(const LinuxMixerSound&) = delete;
		LinuxMixerSound& operator=(const LinuxMixerSound&) = delete;

	public:
		// Decoded whole when predecoded, else streamed from the file.
		bool Load(const char* path, bool predecoded);
		void Unload();
		bool IsLoaded() const { return nullptr != fData; }

		// loops -1 plays forever. A play of the busy sound starts it again
		// without a finished report.
		bool Play(int loops);
		void Stop();
		void Pause();
		void Resume();
		void SetVolume(float volume);
		bool IsPlaying() const { return fChannel >= 0; }
		bool IsPaused() const { return fIsPaused; }

	public:
		virtual void Pump() override;

	private:
		static void OnMixerFinished(int channel, unsigned source, MixerData* data, bool naturally, void* user);

	private:
		FinishedCallback fCallback;
		void* fUser;
		MixerData* fData;
		// Changed under the mixer's lock (plays, the finished observer).
		std::atomic<int> fChannel;
		std::atomic<bool> fHasFinished;
		bool fIsPaused;
		bool fIsObserving;
		float fVolume;
};

} // namespace Kav

#endif
