#ifndef Kav_MixerPlayer_H
#define Kav_MixerPlayer_H

#include "Kav_Mixer.h"

#include <stdint.h>

#include <mutex>
#include <unordered_set>
#include <vector>

struct Kav_TableMap;
struct lua_State;

namespace Kav
{

class AudioCompletionListener;
class MMixerBackend;

// The engine's one sound and music player over the Mixer: a process-wide
// singleton whose life the runtimes control, a lazy start of the mixer on the
// first audio call, a cache of loaded sounds by path with use counts, one
// completion listener per channel, and suspension. Channels are the mixer's
// (0 to 31, -1 all or any free one); sounds are the mixer's data.
//
// Threads: plays finish on the mixer's thread or inside a mixer call. The
// finished report only moves the channel's listener, under the player's own
// lock, into a list that Pump() hands to the scheduler on the main thread.
// That lock is never held while calling into the mixer.
class MixerPlayer
{
	public:
		enum
		{
			kNumChannels = 32,
			kSoundBufferSize = 32768
		};

	public:
		static MixerPlayer* RetainInstance();
		static void ReleaseInstance();
		static MixerPlayer* SharedInstance();

		// Class-wide settings, used when the mixer starts: the frequency from
		// config.lua (0 for the mixer's default), and the backend and the
		// output the platform wants (without a backend the mixer plays
		// through the null output). A loopback output is rendered by Pump up
		// to the engine's clock, so that audio time follows the runtime's time.
		static void SetFrequency(int hertz);
		static int GetFrequency();
		static void SetMaxSources(int count);
		static void SetOutput(Mixer::Output output);
		// The backend is the caller's and outlives its registration.
		static void SetBackend(MMixerBackend* backend);
		static MMixerBackend* GetBackend();

	public:
		virtual ~MixerPlayer();

		// Stops the channels whose listeners belong to the ending runtime's Lua
		// state, without events, and drops their undelivered events.
		void RuntimeWillTerminate(lua_State* L);
		// Once per frame on the main thread, before the scheduler's pass.
		void Pump();
		// While the runtime is suspended and its sound plays on (background
		// audio): a loopback output goes on following the clock, through
		// PumpInBackground, which the platform calls while no frame runs.
		void SetPlaysInBackground(bool plays) { fPlaysInBackground = plays; }
		void PumpInBackground();

		// True while the sound is loaded and not freed: what a Lua handle must be.
		bool IsLiveSound(const MixerData* sound) const;
		Mixer& GetMixer() { return fMixer; }
		bool IsInitialized() const { return fInitialized; }
		// Starts the mixer when it has not started; false when it cannot.
		bool InitializeMixer();

	public:
		virtual MixerData* LoadSound(const char* path);
		virtual MixerData* LoadStream(const char* path, int bufferSize, int maxQueueBuffers, int startupBuffers, int buffersQueuedPerUpdate);
		virtual void Dispose(MixerData* sound);
		// Takes ownership of listener.
		virtual int PlayChannelTimed(int channel, MixerData* sound, int loops, int ticks, AudioCompletionListener* listener);
		virtual int PauseChannel(int channel);
		virtual int ResumeChannel(int channel);
		virtual int HaltChannel(int channel);
		virtual int ReserveChannels(int n);
		virtual unsigned GetSourceFromChannel(int channel);
		virtual int GetChannelFromSource(unsigned source);
		virtual int FindFreeChannel(int start);
		virtual int64_t GetTotalTime(MixerData* sound);
		virtual bool RewindData(MixerData* sound);
		virtual bool SeekData(MixerData* sound, int64_t ms);
		virtual int SeekChannel(int channel, int64_t ms);
		virtual int RewindChannel(int channel);
		virtual int IsActiveChannel(int channel);
		virtual int IsActiveSource(unsigned source);
		virtual int IsPlayingChannel(int channel);
		virtual int IsPlayingSource(unsigned source);
		virtual int IsPausedChannel(int channel);
		virtual int IsPausedSource(unsigned source);
		virtual int CountAllFreeChannels();
		virtual int CountUnreservedFreeChannels();
		virtual int CountAllUsedChannels();
		virtual int CountUnreservedUsedChannels();
		virtual int CountTotalChannels();
		virtual int CountReservedChannels();
		virtual int ExpireChannel(int channel, int ms);
		// Takes ownership of listener.
		virtual int FadeInChannelTimed(int channel, MixerData* sound, int loops, int fadeTicks, int expireTicks, AudioCompletionListener* listener);
		virtual int FadeOutChannel(int channel, int ticks);
		virtual int FadeChannel(int channel, int ticks, float volume);
		virtual bool SetVolumeChannel(int channel, float volume);
		virtual float GetVolumeChannel(int channel);
		virtual bool SetMaxVolumeChannel(int channel, float volume);
		virtual float GetMaxVolumeChannel(int channel);
		virtual bool SetMinVolumeChannel(int channel, float volume);
		virtual float GetMinVolumeChannel(int channel);
		virtual bool SetMasterVolume(float volume);
		virtual float GetMasterVolume();

		virtual void Suspend();
		virtual void Resume();
		virtual bool IsSuspended() const { return fSuspended; }
		virtual void BeginInterruption();
		virtual void EndInterruption();
		virtual bool IsInInterruption() const;
		virtual void NotifyPlaybackFinished(int channel, unsigned source, MixerData* sound, bool finishedNaturally);
		virtual void SetRequireActiveSessionOnResume(bool require) { fRequireActiveSessionOnResume = require; }
		virtual bool RequiresActiveSessionOnResume() const { return fRequireActiveSessionOnResume; }

	private:
		MixerPlayer();

		MixerPlayer(const MixerPlayer&) = delete;
		MixerPlayer& operator=(const MixerPlayer&) = delete;

		static void OnFinished(int channel, unsigned source, MixerData* data, bool naturally, void* user);

		AudioCompletionListener* TakeListener(int channel);
		int FileListener(int channel, AudioCompletionListener* listener, int used);
		void RecordSound(const char* path, MixerData* sound);
		void RenderToClock();
		void DeliverFinished();

	private:
		struct Finished
		{
				AudioCompletionListener* listener;
				int channel;
				unsigned source;
				MixerData* sound;
				bool completed;
		};

		Mixer fMixer;
		// Guards the listener slots and the finished list.
		std::mutex fSlotLock;
		AudioCompletionListener* fListeners[kNumChannels];
		std::vector<Finished> fFinished;

		bool fInitialized;
		bool fSuspended;
		bool fPlaysInBackground;
		Kav_TableMap* fSoundsByPath;
		Kav_TableMap* fPathsBySound;
		Kav_TableMap* fUseCounts;
		std::unordered_set<const MixerData*> fLiveSounds;
		int fSavedPlayingStates[kNumChannels];
		bool fRequireActiveSessionOnResume;

		// Loopback output: the clock time rendered up to, and the part of a frame
		// left over (in frames x 1e9).
		uint64_t fClock;
		uint64_t fClockRemainder;
};

} // namespace Kav

#endif
