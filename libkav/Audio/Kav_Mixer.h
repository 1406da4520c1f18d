#ifndef Kav_Mixer_H
#define Kav_Mixer_H

#include <stddef.h>
#include <stdint.h>

#include "Kav_MMixerOutput.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Kav
{

class MixerData;

// The engine's channel mixer: a fixed set of channels, each one source of its
// output, playing sounds decoded whole at load (predecoded) or streamed from
// their file while they play. Whoever builds the mixer chooses its output
// (MMixerOutput: an OpenAL device or loopback, or the null output).
//
// Channels are numbered from 0. Where a call takes a channel, -1 means every
// channel (halt, pause, resume, volume, fades, expiry, seek, rewind) or, for
// the play calls, the first free unreserved channel. Calls that act on
// channels return how many they affected, or -1 on an error (a channel out of
// range, the mixer not started). Times are milliseconds ("ticks").
//
// - Loops are extra plays: 0 plays once, 2 plays three times, -1 forever.
//   Predecoded loops are gapless.
// - A play call on a busy channel halts what it plays first, with its finished
//   callback. A stream plays on one channel at a time; playing it on a second
//   channel fails. A stream starts where its decoder stands and is rewound
//   when it ends or is halted.
// - Expiry halts a channel after a time; a fade-out fades the gain to 0 and
//   then halts; a fade changes the gain and keeps playing. Pausing freezes
//   both clocks.
// - Volumes are the sources' gains (1 normal); a channel's volume lasts until
//   set again. Min and max gains clamp what the output applies. The master volume
//   is the listener's gain.
// - Reserved channels are the lowest ones; the -1 play and FindFreeChannel(-1)
//   never pick them.
// - The finished callback runs once for every play that ends: naturally
//   (finishedNaturally true, only for a natural end of the last loop), by
//   expiry, by the end of a fade-out, or by a halt (a halt call, a play on the
//   busy channel, freeing its data, Quit). It runs with the mixer's lock held,
//   on the update thread or inside the call that stopped the channel; the
//   channel is already free when it runs, so the callback may play on it.
//
// - A playback device that goes away (unplugged, its server gone) is noticed
//   by the next update: the mixer moves to its silent output at once and goes
//   back to the default device when one can be opened again (asked every
//   kDeviceRetryMS). Each move makes new sources and buffers and starts every
//   channel again where its clock says it is: plays, pauses, loops, volumes,
//   fades and expiry go on, and finished callbacks come as before.
//
// Threads: every call takes the mixer's one recursive lock. With a device
// output one background thread updates all channels every 10 ms under that
// lock (refills streams, applies fades and expiry, reports finished plays).
// With a loopback output there is no thread: Render() advances time by the
// samples it renders and updates every 10 ms of them, so a run is exactly
// reproducible. The thread that started the mixer quits it when it ends,
// exit() on it included (os.exit), before any exit handler runs: the sound
// library's own teardown at exit must not run under the open device and the
// update thread.
class Mixer
{
	public:
		// What the output is: a playback device (silent while it has none,
		// so that games still run), silent, or rendered by the caller.
		typedef MMixerOutput::Output Output;
		static constexpr Output kDeviceOutput = MMixerOutput::kDeviceOutput;
		static constexpr Output kSilentOutput = MMixerOutput::kSilentOutput;
		static constexpr Output kLoopbackOutput = MMixerOutput::kLoopbackOutput;

		enum
		{
			kDefaultChannels = 32,
			kDefaultFrequency = 44100,
			kUpdateIntervalMS = 10,
			kDeviceRetryMS = 1000
		};

		typedef void (*FinishedCallback)(int channel, unsigned source, MixerData* data, bool finishedNaturally, void* user);

	public:
		Mixer();
		~Mixer();

		Mixer(const Mixer&) = delete;
		Mixer& operator=(const Mixer&) = delete;

	public:
		// Takes the output and opens it. frequency 0 takes 44100. False when
		// nothing could be opened (the output is then dropped).
		bool Init(int frequency, int channels, std::unique_ptr<MMixerOutput> output);
		// Halts every channel (callbacks run), frees every data still loaded,
		// stops the thread and closes the output.
		void Quit();
		bool IsInitialized() const { return fInitialized; }
		// The output actually opened: kSilentOutput after a device fallback.
		Output GetOutput() const { return fKind; }
		int GetFrequency() const { return fFrequency; }

		// Loopback output only: renders frames of interleaved stereo floats into
		// buffer (may be null to discard them). In an interruption it writes
		// silence and time stands still. False for other outputs.
		bool Render(float* buffer, int frames);

		// Holds the lock across several calls, e.g. so that a play and the
		// bookkeeping after it are not split by an update.
		void Lock() { fLock.lock(); }
		void Unlock() { fLock.unlock(); }

		// Counts the moves to another device: OpenAL objects made by others
		// in the mixer's context (a video's sound) must be made again when it
		// changed.
		int GetOutputGeneration() const { return fOutputGeneration; }
		// Whether the mixer plays silently until the lost device is back.
		bool IsWaitingForDevice() const { return fIsWaitingForDevice; }

		// CPU seconds used by the update thread; 0 without one.
		double GetThreadCPUSeconds() const;

	public:
		// Loads a sound file. Predecoded data is decoded whole; bufferSize is
		// then only the decode step. A stream keeps its file open and plays
		// through maxQueueBuffers buffers of bufferSize bytes, startupBuffers of
		// them filled at play, buffersQueuedPerUpdate refilled per update. Null
		// when the file cannot be read or decoded.
		MixerData* LoadSample(const char* path, size_t bufferSize, bool predecoded,
			int maxQueueBuffers, int startupBuffers, int buffersQueuedPerUpdate);
		// Halts the channels that play it (callbacks run), then frees it. Calls
		// with data that is not loaded (null, freed) do nothing and answer
		// false or -1: the mixer never reads through such a pointer.
		void FreeData(MixerData* data);
		bool IsPredecoded(const MixerData* data) const;
		// Milliseconds; -1 when unknown or for null.
		int64_t GetTotalTime(const MixerData* data) const;
		// Moves every channel playing the data, or an idle stream's start.
		bool RewindData(MixerData* data);
		bool SeekData(MixerData* data, int64_t ms);

		// The finished callback (one; the audio player's). Other users of the
		// mixer (e.g. one that plays on reserved channels) add observers, told
		// of every finished play after the callback, in the same way.
		void SetPlaybackFinishedCallback(FinishedCallback callback, void* user);
		void AddPlaybackFinishedObserver(FinishedCallback callback, void* user);
		void RemovePlaybackFinishedObserver(FinishedCallback callback, void* user);

	public:
		// ticks > 0 halts the channel after that many milliseconds; otherwise
		// no limit. Returns the channel used, -1 on failure.
		int PlayChannelTimed(int channel, MixerData* data, int loops, int ticks);
		// As PlayChannelTimed, starting at gain 0 and fading to the channel's
		// volume over fadeTicks.
		int FadeInChannelTimed(int channel, MixerData* data, int loops, int fadeTicks, int expireTicks);
		int HaltChannel(int channel);
		int PauseChannel(int channel);
		int ResumeChannel(int channel);
		int RewindChannel(int channel);
		int SeekChannel(int channel, int64_t ms);
		// ticks > 0 sets the expiry of playing channels; otherwise removes it.
		int ExpireChannel(int channel, int ticks);
		int FadeOutChannel(int channel, int ticks);
		int FadeChannel(int channel, int ticks, float volume);

		// For -1 the setters change every channel and the getters answer the
		// average over all channels. A getter answers -1 for a bad channel.
		bool SetVolumeChannel(int channel, float volume);
		float GetVolumeChannel(int channel) const;
		bool SetMaxVolumeChannel(int channel, float volume);
		float GetMaxVolumeChannel(int channel) const;
		bool SetMinVolumeChannel(int channel, float volume);
		float GetMinVolumeChannel(int channel) const;
		bool SetMasterVolume(float volume);
		float GetMasterVolume() const;

		// n < 0 asks; otherwise reserves the lowest n channels (clamped to the
		// total). Returns the number reserved.
		int ReserveChannels(int n);
		int GetTotalChannels() const;
		// The first free channel from start on (start < 0: from the first
		// unreserved channel); -1 when none is free.
		int FindFreeChannel(int start) const;

		// 0 when the channel is not valid.
		unsigned GetSource(int channel) const;
		// -1 when the source is not one of the mixer's.
		int GetChannel(unsigned source) const;

		// For one channel 1 or 0, for -1 the number of such channels, -1 for a
		// bad channel. Active means playing or paused.
		int IsActiveChannel(int channel) const;
		int IsPlayingChannel(int channel) const;
		int IsPausedChannel(int channel) const;
		int IsActiveSource(unsigned source) const;
		int IsPlayingSource(unsigned source) const;
		int IsPausedSource(unsigned source) const;

		int CountAllFreeChannels() const;
		int CountUnreservedFreeChannels() const;
		int CountAllUsedChannels() const;
		int CountUnreservedUsedChannels() const;

		// An interruption silences the output and stops updates; channels keep
		// their state. The caller pauses what should not go on by itself.
		bool BeginInterruption();
		bool EndInterruption();
		bool IsInInterruption() const { return fInInterruption; }

	private:
		struct Channel;

		static void QuitAtThreadEnd(void* mixer);
		int64_t Now() const;
		void RunThread();
		void WatchDevice(int64_t now);
		bool MoveOutput(bool toDevice);
		std::vector<std::vector<float>> ReleaseOutputObjects();
		bool ReopenOutput(bool toDevice, int64_t now);
		std::vector<MixerData*> RemakeAllData();
		bool RemakeData(MixerData& data);
		void RestoreSources(const std::vector<unsigned>& sources, const std::vector<std::vector<float>>& settings);
		void RestartChannels(const std::vector<MixerData*>& lost);
		bool RestartChannel(Channel& channel);
		int64_t PlayedMS(const Channel& channel) const;
		void RenderSilently();
		void Update();
		void UpdateChannel(int index);
		bool StepFade(int index, int64_t now);
		void RestartStoppedSource(int index);
		void RecycleProcessedBuffers(Channel& channel);

		bool IsValidChannel(int channel) const;
		bool IsLoaded(const MixerData* data) const;
		int Start(int channel, MixerData* data, int loops, int ticks, int fadeTicks);
		void Finish(int index, bool naturally);
		bool Halt(int index);
		bool Pause(int index);
		bool Resume(int index);
		bool Seek(int index, int64_t ms);
		void Unqueue(Channel& channel);
		void QueueCopies(Channel& channel, int count);
		int FillStream(Channel& channel, int count);
		void ApplyGain(Channel& channel);
		float ChannelGain(int channel, float Channel::*gain) const;
		bool SetGainLimit(int channel, float volume, float Channel::*limit, MMixerOutput::SourceValue sourceParameter);
		int ForChannels(int channel, bool (Mixer::*action)(int));
		// A channel's answer to a query from its data and pause flag.
		typedef bool (*ChannelAnswer)(const MixerData* data, bool paused);
		// The query of IsActiveChannel and its kin; QuerySource of the *Source ones.
		int QueryChannel(int channel, ChannelAnswer answers) const;
		int QuerySource(unsigned source, ChannelAnswer answers) const;

	private:
		mutable std::recursive_mutex fLock;
		std::unique_ptr<MMixerOutput> fOutput;
		Output fKind;
		// False after a move that found nothing at all to open.
		bool fIsOutputOpen;
		bool fInitialized;
		bool fInInterruption;
		int fFrequency;
		int fReserved;
		std::vector<Channel> fChannels;
		std::vector<MixerData*> fData;
		FinishedCallback fCallback;
		void* fCallbackUser;
		struct Observer
		{
				FinishedCallback callback;
				void* user;
		};
		std::vector<Observer> fObservers;

		// Loopback time: frames rendered so far.
		int64_t fRenderedFrames;
		int64_t fStartMS;
		// Mixer time when the output opened: Now() goes on across moves.
		int64_t fTimeBaseMS;

		int fOutputGeneration;
		bool fIsWaitingForDevice;
		int64_t fNextDeviceTryMS;
		std::vector<float> fScratch;

		std::thread fThread;
		std::mutex fWakeLock;
		std::condition_variable fWake;
		bool fStopThread;
};

} // namespace Kav

#endif
