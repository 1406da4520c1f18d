/*
 * Keeps one shared player in front of a Mixer and opens the mixer's output only when a call first
 * needs it. A play files its completion listener in the slot of the channel the mixer chose; when
 * the play ends, the mixer's callback moves the listener to a list of finished plays, and Pump
 * later turns that list into events on the caller's thread. Predecoded sounds are shared by path
 * and counted, while a stream belongs to the one load that made it. Slots and finished list are
 * shared with the mixer's thread and need the slot lock; the sound maps have no lock here.
 */
#include "Kav_MixerPlayer.h"

#include "Kav_AudioCompletionListener.h"
#include "Kav_MMixerBackend.h"
#include "Kav_NullMixerOutput.h"
#include "Kav_ServiceEvent.h"
#include "Kav_PlatformAudioSessionManager.h"
#include "Kav_QuietSoundLibraries.h"
#include "Kav_TableMap.h"
#include "Kav_Log.h"
#include "Kav_Time.h"

#include <string.h>
#include <unistd.h>

#include <algorithm>

namespace Kav
{

namespace
{

MixerPlayer* sInstance = nullptr;
int sRetainCount = 0;
// The frequency, output kind and backend are read when InitializeMixer opens the mixer. Setting
// them later leaves an open mixer as it is and counts only for the next one opened.
int sFrequency = 0;
Mixer::Output sOutput = Mixer::kDeviceOutput;
MMixerBackend* sBackend = nullptr;

const int kStreamBufferSize = 8192;
const int kStreamMaxQueueBuffers = 12;
const int kStreamStartupBuffers = 4;
const int kStreamBuffersPerUpdate = 2;
// Lets the channels' pause fade out before the output stops.
const useconds_t kInterruptionPauseMicroseconds = 20000;
// A master volume of 0 is handed over as the smallest normal float, and read back as 0.
const float kSilentMasterVolume = 1.17549435e-38f;
// The longest stretch of the clock a loopback output renders at once; a
// longer stall is skipped.
const uint64_t kMaxRenderNanoseconds = 1000000000ull;

// Guards fListeners and fFinished. The lock order is the mixer's lock first, then this one,
// because the finished callback arrives with the mixer's lock held. So make no mixer call while
// holding it: a halt would run NotifyPlaybackFinished on the same thread, which takes this
// non-recursive mutex again.
typedef std::lock_guard<std::mutex> SlotGuard;

} // namespace

// ----------------------------------------------------------------------------
// Singleton

MixerPlayer*
MixerPlayer::RetainInstance()
{
	if (!sInstance)
	{
		sInstance = new MixerPlayer();
	}
	++sRetainCount;
	return sInstance;
}

void
MixerPlayer::ReleaseInstance()
{
	if (!sInstance)
	{
		return;
	}
	// The test sees the count before the decrement: with two users 2 becomes 1 and the player
	// stays, and the next release finds 1 and deletes it. Calls and count have no lock of their
	// own.
	if (sRetainCount-- <= 1)
	{
		delete sInstance;
		sInstance = nullptr;
		sRetainCount = 0;
	}
}

MixerPlayer*
MixerPlayer::SharedInstance()
{
	// Null until the first RetainInstance and after the last release; it adds no use, so the
	// pointer holds only as long as somebody else's retain.
	return sInstance;
}

void
MixerPlayer::SetFrequency(int hertz)
{
	// Negative values become 0, which Mixer::Init takes as its default of 44100.
	sFrequency = hertz > 0 ? hertz : 0;
}

int
MixerPlayer::GetFrequency()
{
	return sFrequency;
}

// Sources are not limited on this platform.
void
MixerPlayer::SetMaxSources(int count)
{
}

void
MixerPlayer::SetOutput(Mixer::Output output)
{
	sOutput = output;
}

void
MixerPlayer::SetBackend(MMixerBackend* backend)
{
	sBackend = backend;
}

MMixerBackend*
MixerPlayer::GetBackend()
{
	return sBackend;
}

// The platform's backend makes the output of the kind the platform set;
// without a backend nothing is heard.
static std::unique_ptr<MMixerOutput>
NewMixerOutput(Mixer::Output kind)
{
	if (sBackend)
	{
		return sBackend->NewOutput(kind);
	}
	return std::unique_ptr<MMixerOutput>(new NullMixerOutput());
}

// Opens nothing; the maps stay null until InitializeMixer succeeds, so code that touches them must
// come after it.
MixerPlayer::MixerPlayer() :
	fInitialized(false),
	fSuspended(false),
	fPlaysInBackground(false),
	fSoundsByPath(nullptr),
	fPathsBySound(nullptr),
	fUseCounts(nullptr),
	fRequireActiveSessionOnResume(true),
	fClock(0),
	fClockRemainder(0)
{
	memset(fListeners, 0, sizeof(fListeners));
	memset(fSavedPlayingStates, 0, sizeof(fSavedPlayingStates));
}

MixerPlayer::~MixerPlayer()
{
	if (!fInitialized)
	{
		return;
	}
	{
		// The listeners go before Quit. Quit halts the channels and runs the finished callback for
		// them, which then finds empty slots and adds nothing to fFinished. The guard's block ends
		// before Quit because that callback takes the same lock.
		SlotGuard guard(fSlotLock);
		for (AudioCompletionListener*& listener : fListeners)
		{
			delete listener;
			listener = nullptr;
		}
		for (Finished& finished : fFinished)
		{
			delete finished.listener;
		}
		fFinished.clear();
	}
	fMixer.Quit();
	// The two maps created from fSoundsByPath are released before that map itself is closed.
	Kav_TableMapReleaseSharing(fPathsBySound);
	Kav_TableMapReleaseSharing(fUseCounts);
	Kav_TableMapClose(fSoundsByPath);
	fInitialized = false;
}

// Does its work once; after a failure fInitialized stays false, so the next call tries again with
// the settings of that moment.
bool
MixerPlayer::InitializeMixer()
{
	if (fInitialized)
	{
		return true;
	}

	PlatformAudioSessionManager* session = PlatformAudioSessionManager::SharedInstance();
	session->SetPropertyFloat64(PlatformAudioSessionManager::kSampleRateProperty, sFrequency);
	session->SetAudioSessionActive(true);

	// Also for a loopback output, which never fails: the first use of the
	// sound libraries fixes their log level, and a recorder may open a
	// capture device later.
	{
		QuietSoundLibraries quiet;
		if (!fMixer.Init(sFrequency, kNumChannels, NewMixerOutput(sOutput)))
		{
			return false;
		}
	}
	// Static, so the message appears once per process even if the player is deleted and made anew.
	// GetOutput answers what was really opened, which is how a fallback from device to silence
	// shows.
	static bool sDidReportSilence = false;
	if (Mixer::kDeviceOutput == sOutput && Mixer::kSilentOutput == fMixer.GetOutput() && !sDidReportSilence)
	{
		Kav_Log("no sound device: sound is silent");
		sDidReportSilence = true;
	}
	fInitialized = true;
	fMixer.SetPlaybackFinishedCallback(&MixerPlayer::OnFinished, this);
	memset(fListeners, 0, sizeof(fListeners));
	memset(fSavedPlayingStates, 0, sizeof(fSavedPlayingStates));
	fSoundsByPath = Kav_TableMapNew();
	fPathsBySound = Kav_TableMapNewSharing(fSoundsByPath);
	fUseCounts = Kav_TableMapNewSharing(fSoundsByPath);
	// The clock starts with the output, so that the first RenderToClock does not count time from
	// before it was opened.
	fClock = Kav_GetAbsoluteTime();
	fClockRemainder = 0;
	return true;
}

void
MixerPlayer::RuntimeWillTerminate(lua_State* L)
{
	if (!fInitialized || !L)
	{
		return;
	}
	// The listener leaves its slot before the halt, so the callback inside HaltChannel finds
	// nothing to queue for the closing Lua state. Delete and halt both happen outside the slot
	// lock. Channels without a listener, or with one of another state, play on.
	for (int channel = 0; channel < kNumChannels; ++channel)
	{
		AudioCompletionListener* listener = nullptr;
		{
			SlotGuard guard(fSlotLock);
			if (fListeners[channel] && fListeners[channel]->GetLuaState() == L)
			{
				listener = fListeners[channel];
				fListeners[channel] = nullptr;
			}
		}
		if (listener)
		{
			delete listener;
			fMixer.HaltChannel(channel);
		}
	}

	// Plays that ended but were not delivered may also hold listeners of this state. The list is
	// swapped out so that listeners are deleted without the lock, and the entries of other states
	// are put back afterwards, behind plays that finished in between.
	std::vector<Finished> finished;
	{
		SlotGuard guard(fSlotLock);
		finished.swap(fFinished);
	}
	for (Finished& entry : finished)
	{
		if (entry.listener->GetLuaState() == L)
		{
			delete entry.listener;
			entry.listener = nullptr;
		}
	}
	SlotGuard guard(fSlotLock);
	for (Finished& entry : finished)
	{
		if (entry.listener) { fFinished.push_back(entry); }
	}
}

// ----------------------------------------------------------------------------
// Finished plays

void
MixerPlayer::OnFinished(int channel, unsigned source, MixerData* data, bool naturally, void* user)
{
	static_cast<MixerPlayer*>(user)->NotifyPlaybackFinished(channel, source, data, naturally);
}

// Runs on the mixer's thread or inside a mixer call: only moves the listener.
void
MixerPlayer::NotifyPlaybackFinished(int channel, unsigned source, MixerData* sound, bool finishedNaturally)
{
	if (channel < 0 || channel >= kNumChannels)
	{
		return;
	}
	SlotGuard guard(fSlotLock);
	// Emptying the slot passes ownership to fFinished and leaves the channel ready for the next
	// play's listener. A play without a listener leaves no entry, so its end goes unreported.
	AudioCompletionListener* listener = fListeners[channel];
	fListeners[channel] = nullptr;
	if (listener)
	{
		fFinished.push_back({ listener, channel, source, sound, finishedNaturally });
	}
}

void
MixerPlayer::Pump()
{
	if (!fInitialized)
	{
		return;
	}
	// Rendering comes first, so a play that ends within the rendered stretch is delivered by this
	// same call.
	RenderToClock();
	DeliverFinished();
}

// Finished plays wait for the next frame: no Lua runs while suspended.
void
MixerPlayer::PumpInBackground()
{
	if (fInitialized && fPlaysInBackground)
	{
		RenderToClock();
	}
}

void
MixerPlayer::RenderToClock()
{
	// Only a loopback output has its time advanced by the caller; Render refuses other kinds.
	if (Mixer::kLoopbackOutput != fMixer.GetOutput())
	{
		return;
	}
	uint64_t now = Kav_GetAbsoluteTime();
	// A clock that steps back counts as no time. fClock is moved on before the checks below, so a
	// skipped stretch is not made up by the next call.
	uint64_t elapsed = now > fClock ? now - fClock : 0;
	fClock = now;
	if (fMixer.IsInInterruption() || elapsed > kMaxRenderNanoseconds)
	{
		fClockRemainder = 0;
		return;
	}
	// The remainder carries fractions of a frame between calls, so rounding does not add up to
	// drift. At 44100 Hz, 16 ms give 705.6 frames: 705 are rendered and 600000000 is kept; the
	// next 16 ms give 706.2, so 706 are rendered and 200000000 is kept. With at most one second
	// elapsed, the product stays far inside 64 bits.
	uint64_t scaled = elapsed * (uint64_t)fMixer.GetFrequency() + fClockRemainder;
	fClockRemainder = scaled % 1000000000ull;
	fMixer.Render(nullptr, (int)(scaled / 1000000000ull));
}

void
MixerPlayer::DeliverFinished()
{
	// Swapping keeps the lock short, so the mixer's thread can go on filing ended plays while
	// events are made. What it adds meanwhile waits for the next call. Events number channels from
	// 1, so channel 0 is reported as 1.
	std::vector<Finished> finished;
	{
		SlotGuard guard(fSlotLock);
		finished.swap(fFinished);
	}
	for (Finished& entry : finished)
	{
		AudioCompletionListener* listener = entry.listener;
		// Without a Lua listener or state there is nobody to tell, so the entry's listener is
		// deleted here instead of passing to an event.
		if (!listener->HasListener() || !listener->GetLuaState())
		{
			delete listener;
			continue;
		}
		// The event owns the listener from here on, also when it cannot be queued.
		listener->ScheduleDispatch(new AudioEvent(entry.channel + 1, (int)entry.source, entry.sound, entry.completed, listener));
	}
}

AudioCompletionListener*
MixerPlayer::TakeListener(int channel)
{
	// The caller owns what is returned. A play on channel -1 gets null here, as the mixer will
	// pick a free channel and replaces no play.
	if (channel < 0 || channel >= kNumChannels)
	{
		return nullptr;
	}
	SlotGuard guard(fSlotLock);
	AudioCompletionListener* listener = fListeners[channel];
	fListeners[channel] = nullptr;
	return listener;
}

// Files the listener of a play that the mixer answered with used; returns used.
int
MixerPlayer::FileListener(int channel, AudioCompletionListener* listener, int used)
{
	AudioCompletionListener* previous = nullptr;
	// Takes ownership either way: a valid channel stores the listener and clears the local
	// pointer, so the last delete does nothing; a failed play (-1) leaves it set and it is
	// deleted. Both deletes run after the slot lock is released.
	if (used >= 0 && used < kNumChannels)
	{
		SlotGuard guard(fSlotLock);
		previous = fListeners[used];
		fListeners[used] = listener;
		listener = nullptr;
	}
	delete previous;
	delete listener;
	return used;
}

int
MixerPlayer::PlayChannelTimed(int channel, MixerData* sound, int loops, int ticks, AudioCompletionListener* listener)
{
	return FadeInChannelTimed(channel, sound, loops, 0, ticks, listener);
}

// Owns the listener from the call on, also when the mixer cannot be opened or the play fails, so
// the caller must not delete it.
int
MixerPlayer::FadeInChannelTimed(int channel, MixerData* sound, int loops, int fadeTicks, int expireTicks, AudioCompletionListener* listener)
{
	if (!InitializeMixer())
	{
		delete listener;
		return -1;
	}

	// The mixer's lock keeps its update from reporting the end of a very short
	// play before the listener is filed.
	fMixer.Lock();
	// A busy channel is halted by the play: its listener is dropped silently
	// first, so it is never called.
	AudioCompletionListener* replaced = TakeListener(channel);
	// PlayChannelTimed arrives here with a fade of 0 and so starts at the channel's full volume.
	int used = fadeTicks > 0
		? fMixer.FadeInChannelTimed(channel, sound, loops, fadeTicks, expireTicks)
		: fMixer.PlayChannelTimed(channel, sound, loops, expireTicks);
	used = FileListener(channel, listener, used);
	fMixer.Unlock();
	delete replaced;
	return used;
}

// ----------------------------------------------------------------------------
// Sounds

void
MixerPlayer::RecordSound(const char* path, MixerData* sound)
{
	// Paths and pointers are entered together on the first load only; later loads of the same
	// sound just raise its count.
	if (!Kav_TableMapExistsPointerKey(fPathsBySound, sound))
	{
		Kav_TableMapSetPointerForStringKey(fSoundsByPath, sound, path);
		Kav_TableMapSetStringForPointerKey(fPathsBySound, path, sound);
	}
	lua_Integer count = Kav_TableMapGetIntegerForPointerKey(fUseCounts, sound);
	Kav_TableMapSetIntegerForPointerKey(fUseCounts, count + 1, sound);
	fLiveSounds.insert(sound);
}

MixerData*
MixerPlayer::LoadSound(const char* path)
{
	if (!InitializeMixer() || !path)
	{
		return nullptr;
	}
	MixerData* sound = static_cast<MixerData*>(Kav_TableMapGetPointerForStringKey(fSoundsByPath, path));
	if (!sound)
	{
		// Decoded whole, so the three queue settings are 0 and do not matter.
		sound = fMixer.LoadSample(path, kSoundBufferSize, true, 0, 0, 0);
		if (!sound)
		{
			return nullptr;
		}
	}
	RecordSound(path, sound);
	return sound;
}

MixerData*
MixerPlayer::LoadStream(const char* path, int bufferSize, int maxQueueBuffers, int startupBuffers, int buffersQueuedPerUpdate)
{
	if (!InitializeMixer() || !path)
	{
		return nullptr;
	}
	// No lookup by path here: a stream has one decoder and plays on one channel at a time, so two
	// loads of the same path must give separate data.
	MixerData* sound = fMixer.LoadSample(path,
		bufferSize > 0 ? bufferSize : kStreamBufferSize, false,
		maxQueueBuffers > 0 ? maxQueueBuffers : kStreamMaxQueueBuffers,
		startupBuffers > 0 ? startupBuffers : kStreamStartupBuffers,
		buffersQueuedPerUpdate > 0 ? buffersQueuedPerUpdate : kStreamBuffersPerUpdate);
	if (!sound)
	{
		return nullptr;
	}
	// Asks the data, not the request, which kind it is. Dispose asks the same question, so a sound
	// is always entered the way it will later be removed.
	if (fMixer.IsPredecoded(sound))
	{
		RecordSound(path, sound);
	}
	else
	{
		fLiveSounds.insert(sound);
	}
	return sound;
}

void
MixerPlayer::Dispose(MixerData* sound)
{
	// A freed sound is not looked at: its memory is gone.
	if (!IsLiveSound(sound) || !InitializeMixer())
	{
		return;
	}
	if (fMixer.IsPredecoded(sound))
	{
		// A second dispose of a cached sound finds no entry and frees nothing.
		if (!Kav_TableMapExistsPointerKey(fPathsBySound, sound))
		{
			return;
		}
		// Frees only on the last use: a count of 2 is stored back as 1 and the sound stays, a
		// count of 1 drops to 0 and goes on to the removal.
		lua_Integer count = Kav_TableMapGetIntegerForPointerKey(fUseCounts, sound) - 1;
		if (count > 0)
		{
			Kav_TableMapSetIntegerForPointerKey(fUseCounts, count, sound);
			return;
		}
		// The path is read from fPathsBySound and used to clear fSoundsByPath before its own entry
		// is removed; the order matters if the text lives in that entry.
		const char* path = Kav_TableMapGetStringForPointerKey(fPathsBySound, sound);
		Kav_TableMapRemoveStringKey(fSoundsByPath, path);
		Kav_TableMapRemovePointerKey(fPathsBySound, sound);
		Kav_TableMapRemovePointerKey(fUseCounts, sound);
	}
	// Streams come straight here, as they have no count. Once erased, the pointer is turned away
	// by IsLiveSound. FreeData halts channels still playing the sound, so their listeners move to
	// fFinished and are handled by a later Pump.
	fLiveSounds.erase(sound);
	fMixer.FreeData(sound);
}

bool
MixerPlayer::IsLiveSound(const MixerData* sound) const
{
	// Compares addresses only and never reads through the pointer, so a pointer to freed data may
	// be asked about.
	return sound && fLiveSounds.count(sound) > 0;
}

// ----------------------------------------------------------------------------
// Forwarded calls

int
MixerPlayer::PauseChannel(int channel)
{
	// The forwarded calls open the mixer on first use, queries included. Their ignored result is
	// no loss: a mixer that did not start answers with its own error value.
	InitializeMixer();
	return fMixer.PauseChannel(channel);
}

int
MixerPlayer::ResumeChannel(int channel)
{
	InitializeMixer();
	return fMixer.ResumeChannel(channel);
}

int
MixerPlayer::HaltChannel(int channel)
{
	InitializeMixer();
	return fMixer.HaltChannel(channel);
}

int
MixerPlayer::ReserveChannels(int n)
{
	InitializeMixer();
	return fMixer.ReserveChannels(n);
}

int
MixerPlayer::FindFreeChannel(int start)
{
	InitializeMixer();
	return fMixer.FindFreeChannel(start);
}

int64_t
MixerPlayer::GetTotalTime(MixerData* sound)
{
	InitializeMixer();
	return fMixer.GetTotalTime(sound);
}

bool
MixerPlayer::RewindData(MixerData* sound)
{
	InitializeMixer();
	return fMixer.RewindData(sound);
}

bool
MixerPlayer::SeekData(MixerData* sound, int64_t ms)
{
	InitializeMixer();
	return fMixer.SeekData(sound, ms);
}

int
MixerPlayer::SeekChannel(int channel, int64_t ms)
{
	InitializeMixer();
	return fMixer.SeekChannel(channel, ms);
}

int
MixerPlayer::RewindChannel(int channel)
{
	InitializeMixer();
	return fMixer.RewindChannel(channel);
}

int
MixerPlayer::IsActiveChannel(int channel)
{
	InitializeMixer();
	return fMixer.IsActiveChannel(channel);
}

int
MixerPlayer::IsActiveSource(unsigned source)
{
	InitializeMixer();
	return fMixer.IsActiveSource(source);
}

int
MixerPlayer::IsPlayingChannel(int channel)
{
	InitializeMixer();
	return fMixer.IsPlayingChannel(channel);
}

int
MixerPlayer::IsPlayingSource(unsigned source)
{
	InitializeMixer();
	return fMixer.IsPlayingSource(source);
}

int
MixerPlayer::IsPausedChannel(int channel)
{
	InitializeMixer();
	return fMixer.IsPausedChannel(channel);
}

int
MixerPlayer::IsPausedSource(unsigned source)
{
	InitializeMixer();
	return fMixer.IsPausedSource(source);
}

int
MixerPlayer::CountAllFreeChannels()
{
	InitializeMixer();
	return fMixer.CountAllFreeChannels();
}

int
MixerPlayer::CountUnreservedFreeChannels()
{
	InitializeMixer();
	return fMixer.CountUnreservedFreeChannels();
}

int
MixerPlayer::CountAllUsedChannels()
{
	InitializeMixer();
	return fMixer.CountAllUsedChannels();
}

int
MixerPlayer::CountUnreservedUsedChannels()
{
	InitializeMixer();
	return fMixer.CountUnreservedUsedChannels();
}

int
MixerPlayer::CountTotalChannels()
{
	InitializeMixer();
	return fMixer.GetTotalChannels();
}

int
MixerPlayer::CountReservedChannels()
{
	InitializeMixer();
	// A negative number only asks; the reservation stays as it is.
	return fMixer.ReserveChannels(-1);
}

int
MixerPlayer::ExpireChannel(int channel, int ms)
{
	InitializeMixer();
	return fMixer.ExpireChannel(channel, ms);
}

int
MixerPlayer::FadeOutChannel(int channel, int ticks)
{
	InitializeMixer();
	return fMixer.FadeOutChannel(channel, ticks);
}

int
MixerPlayer::FadeChannel(int channel, int ticks, float volume)
{
	InitializeMixer();
	return fMixer.FadeChannel(channel, ticks, volume);
}

bool
MixerPlayer::SetVolumeChannel(int channel, float volume)
{
	InitializeMixer();
	return fMixer.SetVolumeChannel(channel, volume);
}

float
MixerPlayer::GetVolumeChannel(int channel)
{
	InitializeMixer();
	return fMixer.GetVolumeChannel(channel);
}

bool
MixerPlayer::SetMaxVolumeChannel(int channel, float volume)
{
	InitializeMixer();
	return fMixer.SetMaxVolumeChannel(channel, volume);
}

float
MixerPlayer::GetMaxVolumeChannel(int channel)
{
	InitializeMixer();
	return fMixer.GetMaxVolumeChannel(channel);
}

bool
MixerPlayer::SetMinVolumeChannel(int channel, float volume)
{
	InitializeMixer();
	return fMixer.SetMinVolumeChannel(channel, volume);
}

float
MixerPlayer::GetMinVolumeChannel(int channel)
{
	InitializeMixer();
	return fMixer.GetMinVolumeChannel(channel);
}

unsigned
MixerPlayer::GetSourceFromChannel(int channel)
{
	InitializeMixer();
	// Negative channels are answered here with 0, the value for no source, since -1 names no
	// single channel.
	return channel < 0 ? 0 : fMixer.GetSource(channel);
}

int
MixerPlayer::GetChannelFromSource(unsigned source)
{
	InitializeMixer();
	return 0 == source ? -1 : fMixer.GetChannel(source);
}

bool
MixerPlayer::SetMasterVolume(float volume)
{
	InitializeMixer();
	// The swap happens only for exactly 0; GetMasterVolume undoes it with an equally exact
	// comparison.
	return fMixer.SetMasterVolume(0.0f == volume ? kSilentMasterVolume : volume);
}

float
MixerPlayer::GetMasterVolume()
{
	InitializeMixer();
	float volume = fMixer.GetMasterVolume();
	return kSilentMasterVolume == volume ? 0.0f : volume;
}

// ----------------------------------------------------------------------------
// Suspension and interruptions

void
MixerPlayer::Suspend()
{
	// fSuspended is set even when an interruption was already running, so the matching Resume ends
	// that one too.
	BeginInterruption();
	fSuspended = true;
}

void
MixerPlayer::Resume()
{
	// Undoes only a Suspend; an interruption begun directly is left to its own EndInterruption.
	if (!fSuspended)
	{
		return;
	}
	EndInterruption();
	fSuspended = false;
}

bool
MixerPlayer::IsInInterruption() const
{
	return fInitialized && fMixer.IsInInterruption();
}

void
MixerPlayer::BeginInterruption()
{
	// A second begin must not reach the loop: the channels are paused by now, and saving their
	// states again would lose which ones to resume.
	if (!fInitialized || fMixer.IsInInterruption())
	{
		return;
	}
	for (int channel = 0; channel < kNumChannels; ++channel)
	{
		// Only channels answering 1 are paused and later resumed, so one that was already paused
		// before the interruption stays paused after it.
		fSavedPlayingStates[channel] = fMixer.IsPlayingChannel(channel);
		if (1 == fSavedPlayingStates[channel])
		{
			fMixer.PauseChannel(channel);
		}
	}
	// Blocks the caller for 20 ms, two of the mixer's 10 ms update intervals, before the output is
	// silenced.
	usleep(kInterruptionPauseMicroseconds);
	fMixer.BeginInterruption();
	PlatformAudioSessionManager::SharedInstance()->SetAudioSessionActive(false);
}

void
MixerPlayer::EndInterruption()
{
	if (!fInitialized)
	{
		return;
	}
	PlatformAudioSessionManager* session = PlatformAudioSessionManager::SharedInstance();
	// If the session must be active but cannot be, the interruption goes on and the saved states
	// are kept, so a later call can still resume the channels. When it is not required, a failed
	// activation is ignored.
	if (!session->SetAudioSessionActive(true) && RequiresActiveSessionOnResume())
	{
		session->SetAudioSessionActive(false);
		return;
	}
	fMixer.EndInterruption();
	for (int channel = 0; channel < kNumChannels; ++channel)
	{
		if (1 == fSavedPlayingStates[channel])
		{
			fMixer.ResumeChannel(channel);
		}
		// Resumed once: a later end without a new begin resumes nothing.
		fSavedPlayingStates[channel] = 0;
	}
	// Time spent interrupted is not rendered.
	fClock = Kav_GetAbsoluteTime();
}

} // namespace Kav
