// The mixer keeps one Channel per source of its output (fChannels, fixed from
// Init to Quit), every loaded MixerData (fData: the only data pointers it
// ever follows), the output and the clocks Now() reads. fLock guards all of
// it: every public call holds it throughout, as do the update thread and
// Render() while they update; only fStopThread lives under fWakeLock.
// Between calls a channel is free (no data, nothing queued, its gain at its
// volume) or plays or pauses data that is in fData, a stream on that channel
// alone; startedAt and plays say where its play is, so that a move to another
// output can start it again. A channel becomes free only through Finish(), so
// every play that ends has its finished callbacks once. While no output is
// open the sources are 0 and only the clocks go on.

#include "Kav_Mixer.h"

#include "Kav_MixerData.h"
#include "Kav_SoundDecoder.h"
#include "Kav_ThreadEndHooks.h"

#include <limits.h>
#include <pthread.h>
#include <string.h>
#include <time.h>

#include <algorithm>
#include <chrono>

namespace Kav
{

struct Mixer::Channel
{
		unsigned source = 0;
		MixerData* data = nullptr;
		bool paused = false;
		int64_t pausedAt = 0;
		// Predecoded: plays not yet queued (a play loops forever through
		// a looping source instead). Streamed: plays left after the current one.
		int loops = 0;
		bool forever = false;
		bool streamEnded = false;
		int64_t expireAt = -1;
		// The play's clock: Now() at its start (moved by pauses and seeks), and
		// how many plays it has in all (-1 forever). A move to another output
		// starts the play again from them.
		int64_t startedAt = 0;
		int64_t plays = 0;

		bool fading = false;
		bool haltAfterFade = false;
		int64_t fadeStart = 0;
		int64_t fadeLength = 0;
		float fadeFrom = 0.0f;
		float fadeTo = 0.0f;

		// The gain a play starts at, and the gain applied now.
		float volume = 1.0f;
		float gain = 1.0f;
		float minGain = 0.0f;
		float maxGain = 1.0f;
};

namespace
{

typedef std::lock_guard<std::recursive_mutex> Guard;

int64_t
SteadyMS()
{
	using namespace std::chrono;
	return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Predecoded loops are queued as copies of the one buffer: enough to cover a
// few updates, so that short sounds loop without gaps.
int
CopiesFor(const MixerData& data)
{
	if (data.fDurationMS <= 0)
	{
		return 4;
	}
	int copies = (int)(4 * Mixer::kUpdateIntervalMS / data.fDurationMS) + 2;
	return std::min(copies, 64);
}

// Caps the catch-up of the silent output after a stall.
const int64_t kMaxSilentStepMS = 100;

// The whole sound; empty when it has none.
void
DecodeWhole(SoundDecoder& decoder, size_t step, std::vector<char>& whole)
{
	for (;;)
	{
		size_t at = whole.size();
		whole.resize(at + step);
		size_t got = decoder.Read(whole.data() + at, step);
		whole.resize(at + got);
		if (0 == got)
		{
			break;
		}
	}
}

} // namespace

Mixer::Mixer() :
	fKind(kDeviceOutput),
	fIsOutputOpen(false),
	fInitialized(false),
	fInInterruption(false),
	fFrequency(0),
	fReserved(0),
	fCallback(nullptr),
	fCallbackUser(nullptr),
	fRenderedFrames(0),
	fStartMS(0),
	fTimeBaseMS(0),
	fOutputGeneration(0),
	fIsWaitingForDevice(false),
	fNextDeviceTryMS(0),
	fStopThread(false)
{
}

Mixer::~Mixer()
{
	Quit();
}

// ----------------------------------------------------------------------------
// Output

bool
Mixer::Init(int frequency, int channels, std::unique_ptr<MMixerOutput> output)
{
	Guard guard(fLock);
	if (fInitialized)
	{
		return true;
	}

	int rate = frequency > 0 ? frequency : kDefaultFrequency;
	int count = channels > 0 ? channels : kDefaultChannels;
	if (!output || !output->Open(rate, true))
	{
		return false;
	}

	std::vector<unsigned> sources(count);
	output->ClearError();
	output->GenSources(count, sources.data());
	if (output->HadError())
	{
		output->Close();
		return false;
	}

	fChannels.assign(count, Channel());
	for (int i = 0; i < count; ++i)
	{
		fChannels[i].source = sources[i];
	}
	fOutput = std::move(output);
	fIsOutputOpen = true;
	fKind = fOutput->GetKind();
	fFrequency = fOutput->GetFrequency();
	fReserved = 0;
	fRenderedFrames = 0;
	fStartMS = SteadyMS();
	fTimeBaseMS = 0;
	// A device plugged in later is taken, as one that comes back is.
	fIsWaitingForDevice = fOutput->WantsDevice() && kSilentOutput == fKind;
	fNextDeviceTryMS = fStartMS + kDeviceRetryMS;
	fInInterruption = false;
	fInitialized = true;

	if (kLoopbackOutput != fKind)
	{
		fStopThread = false;
		fThread = std::thread(&Mixer::RunThread, this);
	}
	ThreadEndHooks::Add(&Mixer::QuitAtThreadEnd, this);
	return true;
}

void
Mixer::QuitAtThreadEnd(void* mixer)
{
	static_cast<Mixer*>(mixer)->Quit();
}

void
Mixer::Quit()
{
	ThreadEndHooks::Remove(&Mixer::QuitAtThreadEnd, this);
	if (fThread.joinable())
	{
		{
			std::lock_guard<std::mutex> wake(fWakeLock);
			fStopThread = true;
		}
		fWake.notify_all();
		fThread.join();
	}

	Guard guard(fLock);
	if (!fInitialized)
	{
		return;
	}
	for (int i = 0; i < (int)fChannels.size(); ++i)
	{
		Halt(i);
	}
	while (!fData.empty())
	{
		FreeData(fData.back());
	}
	for (Channel& channel : fChannels)
	{
		fOutput->DeleteSource(channel.source);
	}
	fChannels.clear();
	fOutput->Close();
	fInitialized = false;
	fInInterruption = false;
	fReserved = 0;
}

bool
Mixer::IsValidChannel(int channel) const
{
	return channel >= 0 && channel < (int)fChannels.size();
}

int64_t
Mixer::Now() const
{
	if (kDeviceOutput == fKind)
	{
		return fTimeBaseMS + SteadyMS() - fStartMS;
	}
	return fTimeBaseMS + (fFrequency > 0 ? fRenderedFrames * 1000 / fFrequency : 0);
}

void
Mixer::RunThread()
{
	int64_t last = SteadyMS();
	for (;;)
	{
		{
			std::unique_lock<std::mutex> wake(fWakeLock);
			fWake.wait_for(wake, std::chrono::milliseconds(kUpdateIntervalMS), [this]
				{ return fStopThread; });
			if (fStopThread)
			{
				return;
			}
		}

		Guard guard(fLock);
		int64_t now = SteadyMS();
		int64_t step = std::min(now - last, kMaxSilentStepMS);
		last = now;
		if (fInInterruption)
		{
			continue;
		}
		WatchDevice(now);
		if (kSilentOutput == fKind && fIsOutputOpen)
		{
			int frames = (int)(step * fFrequency / 1000);
			fScratch.resize((size_t)frames * 2);
			fOutput->Render(fScratch.data(), frames);
			fRenderedFrames += frames;
		}
		Update();
	}
}

// ----------------------------------------------------------------------------
// Device loss

void
Mixer::WatchDevice(int64_t now)
{
	if (kDeviceOutput == fKind)
	{
		if (!fOutput->IsConnected())
		{
			// Sources on a lost device stop as if they had ended: move before
			// the update takes them for finished plays.
			MoveOutput(false);
			fNextDeviceTryMS = now + kDeviceRetryMS;
		}
		return;
	}
	if (fIsWaitingForDevice && now >= fNextDeviceTryMS)
	{
		fNextDeviceTryMS = now + kDeviceRetryMS;
		if (fOutput->CanOpenDevice()) { MoveOutput(true); }
	}
}

// Closes the output with every source and buffer made on it, opens the
// default device (or, failing that or asked, the silent output) and makes
// them again there; the channels go on where their clocks are.
bool
Mixer::MoveOutput(bool toDevice)
{
	int64_t now = Now();
	// A lost device's context still answers for its objects' settings.
	std::vector<float> listener = fOutput->SaveListener();
	std::vector<std::vector<float>> settings = ReleaseOutputObjects();
	if (!ReopenOutput(toDevice, now))
	{
		// Nothing at all to play on: the channels keep their clocks until a
		// device opens.
		return false;
	}

	std::vector<unsigned> sources(fChannels.size());
	fOutput->GenSources((int)sources.size(), sources.data());
	fOutput->RestoreListener(listener);
	std::vector<MixerData*> lost = RemakeAllData();
	RestoreSources(sources, settings);
	RestartChannels(lost);
	return true;
}

// Deletes every source and buffer and closes the output; returns each
// channel's source settings.
std::vector<std::vector<float>>
Mixer::ReleaseOutputObjects()
{
	std::vector<std::vector<float>> settings;
	for (Channel& channel : fChannels)
	{
		settings.push_back(fOutput->SaveSource(channel.source));
		fOutput->DeleteSource(channel.source);
		channel.source = 0;
	}
	for (MixerData* data : fData)
	{
		if (data->fBuffer) { fOutput->DeleteBuffers(1, &data->fBuffer); }
		data->fBuffer = 0;
		if (!data->fBuffers.empty()) { fOutput->DeleteBuffers((int)data->fBuffers.size(), data->fBuffers.data()); }
	}
	fOutput->Close();
	return settings;
}

// Opens the output again and starts its clock at now; false when nothing
// opened.
bool
Mixer::ReopenOutput(bool toDevice, int64_t now)
{
	fIsOutputOpen = fOutput->Open(fFrequency, toDevice);
	fKind = fIsOutputOpen ? fOutput->GetKind() : kSilentOutput;
	if (fIsOutputOpen) { fFrequency = fOutput->GetFrequency(); }
	fTimeBaseMS = now;
	fStartMS = SteadyMS();
	fRenderedFrames = 0;
	fIsWaitingForDevice = kDeviceOutput != fKind;
	++fOutputGeneration;
	return fIsOutputOpen;
}

// The data that could not be made again.
std::vector<MixerData*>
Mixer::RemakeAllData()
{
	std::vector<MixerData*> lost;
	for (MixerData* data : fData)
	{
		if (!RemakeData(*data)) { lost.push_back(data); }
	}
	return lost;
}

void
Mixer::RestoreSources(const std::vector<unsigned>& sources, const std::vector<std::vector<float>>& settings)
{
	for (size_t i = 0; i < fChannels.size(); ++i)
	{
		Channel& channel = fChannels[i];
		channel.source = sources[i];
		fOutput->RestoreSource(channel.source, settings[i]);
		fOutput->SetSourceValue(channel.source, MMixerOutput::kMinGain, channel.minGain);
		fOutput->SetSourceValue(channel.source, MMixerOutput::kMaxGain, channel.maxGain);
		ApplyGain(channel);
	}
}

// Plays that ended on the lost device before the update saw it end as they
// would have; a sound that could not be made again (its file went) ends as
// halted. The callbacks come last, once every channel is sound, and a play a
// callback started is left alone.
void
Mixer::RestartChannels(const std::vector<MixerData*>& lost)
{
	struct Ending
	{
			int index;
			MixerData* data;
			int64_t startedAt;
			bool naturally;
	};
	std::vector<Ending> endings;
	for (size_t i = 0; i < fChannels.size(); ++i)
	{
		Channel& channel = fChannels[i];
		if (!channel.data) { continue; }
		bool isLost = std::find(lost.begin(), lost.end(), channel.data) != lost.end();
		if (isLost || !RestartChannel(channel)) { endings.push_back({ (int)i, channel.data, channel.startedAt, !isLost }); }
	}
	for (const Ending& ending : endings)
	{
		const Channel& channel = fChannels[ending.index];
		if (channel.data == ending.data && channel.startedAt == ending.startedAt) { Finish(ending.index, ending.naturally); }
	}
}

bool
Mixer::RemakeData(MixerData& data)
{
	fOutput->ClearError();
	if (data.fPredecoded)
	{
		SoundDecoder* decoder = SoundDecoder::Open(data.fPath.c_str());
		if (!decoder) { return false; }
		std::vector<char> whole;
		DecodeWhole(*decoder, 32768 / decoder->GetBytesPerFrame() * decoder->GetBytesPerFrame(), whole);
		delete decoder;
		if (whole.empty()) { return false; }
		fOutput->GenBuffers(1, &data.fBuffer);
		fOutput->BufferData(data.fBuffer, data.fChannels, whole.data(), (int)whole.size(), data.fFrequency);
	}
	else
	{
		fOutput->GenBuffers((int)data.fBuffers.size(), data.fBuffers.data());
		data.fFreeBuffers = data.fBuffers;
	}
	return !fOutput->HadError();
}

int64_t
Mixer::PlayedMS(const Channel& channel) const
{
	return (channel.paused ? channel.pausedAt : Now()) - channel.startedAt;
}

// A channel on a new source: the play where its clock is, the plays left.
// False when its clock says it has played them all: it has ended.
bool
Mixer::RestartChannel(Channel& channel)
{
	MixerData& data = *channel.data;
	int64_t played = std::max<int64_t>(0, PlayedMS(channel));
	int64_t playsDone = 0;
	if (data.fDurationMS > 0)
	{
		playsDone = played / data.fDurationMS;
		played %= data.fDurationMS;
	}
	if (!channel.forever && playsDone >= channel.plays)
	{
		return false;
	}
	channel.streamEnded = false;
	Unqueue(channel);
	if (data.fPredecoded)
	{
		if (channel.forever)
		{
			fOutput->SetSourceBuffer(channel.source, data.fBuffer);
			fOutput->SetSourceLooping(channel.source, true);
		}
		else
		{
			channel.loops = (int)std::min<int64_t>(INT_MAX, std::max<int64_t>(1, channel.plays - playsDone));
			QueueCopies(channel, std::min(channel.loops, CopiesFor(data)));
		}
		fOutput->SetSourceValue(channel.source, MMixerOutput::kSecondsOffset, played / 1000.0f);
	}
	else
	{
		if (!channel.forever) { channel.loops = (int)std::min<int64_t>(INT_MAX, std::max<int64_t>(0, channel.plays - 1 - playsDone)); }
		data.fDecoder->Seek(played);
		FillStream(channel, data.fStartupBuffers);
	}
	// A paused channel keeps its position for the resume.
	if (!channel.paused)
	{
		fOutput->PlaySource(channel.source);
	}
	return true;
}

// ----------------------------------------------------------------------------

bool
Mixer::Render(float* buffer, int frames)
{
	Guard guard(fLock);
	if (!fInitialized || kLoopbackOutput != fKind || frames < 0)
	{
		return false;
	}
	if (fInInterruption)
	{
		if (buffer) { memset(buffer, 0, sizeof(float) * 2 * frames); }
		return true;
	}

	int slice = std::max(1, fFrequency * kUpdateIntervalMS / 1000);
	if (!buffer)
	{
		fScratch.resize((size_t)slice * 2);
	}
	while (frames > 0)
	{
		int n = std::min(frames, slice);
		float* out = buffer ? buffer : fScratch.data();
		fOutput->Render(out, n);
		fRenderedFrames += n;
		if (buffer) { buffer += 2 * n; }
		frames -= n;
		Update();
	}
	return true;
}

double
Mixer::GetThreadCPUSeconds() const
{
	if (!fThread.joinable())
	{
		return 0.0;
	}
	clockid_t clock;
	std::thread& thread = const_cast<std::thread&>(fThread);
	if (0 != pthread_getcpuclockid(thread.native_handle(), &clock))
	{
		return 0.0;
	}
	struct timespec spent;
	clock_gettime(clock, &spent);
	return spent.tv_sec + spent.tv_nsec / 1e9;
}

// ----------------------------------------------------------------------------
// Data

MixerData*
Mixer::LoadSample(const char* path, size_t bufferSize, bool predecoded,
	int maxQueueBuffers, int startupBuffers, int buffersQueuedPerUpdate)
{
	SoundDecoder* decoder = SoundDecoder::Open(path);
	if (!decoder)
	{
		return nullptr;
	}

	size_t frameBytes = decoder->GetBytesPerFrame();
	size_t step = std::max<size_t>(bufferSize, 4096) / frameBytes * frameBytes;
	std::vector<char> whole;
	if (predecoded)
	{
		// Decoded before taking the lock: a long file must not hold up updates.
		DecodeWhole(*decoder, step, whole);
	}

	Guard guard(fLock);
	if (!fInitialized || (predecoded && whole.empty()))
	{
		delete decoder;
		return nullptr;
	}

	MixerData* data = new MixerData();
	data->fPredecoded = predecoded;
	data->fChannels = 1 == decoder->GetChannels() ? 1 : 2;
	data->fFrequency = decoder->GetFrequency();
	fOutput->ClearError();
	if (predecoded)
	{
		data->fDurationMS = (int64_t)(whole.size() / frameBytes) * 1000 / data->fFrequency;
		data->fPath = path;
		fOutput->GenBuffers(1, &data->fBuffer);
		fOutput->BufferData(data->fBuffer, data->fChannels, whole.data(), (int)whole.size(), data->fFrequency);
		delete decoder;
	}
	else
	{
		int count = std::max(1, maxQueueBuffers);
		data->fDecoder = decoder;
		data->fDurationMS = decoder->GetDurationMS();
		data->fBytes.resize(std::max(bufferSize, frameBytes) / frameBytes * frameBytes);
		data->fBuffers.resize(count);
		fOutput->GenBuffers(count, data->fBuffers.data());
		data->fFreeBuffers = data->fBuffers;
		data->fStartupBuffers = std::min(std::max(1, startupBuffers), count);
		data->fBuffersPerUpdate = std::max(1, buffersQueuedPerUpdate);
	}
	fData.push_back(data);
	if (fOutput->HadError())
	{
		FreeData(data);
		return nullptr;
	}
	return data;
}

void
Mixer::FreeData(MixerData* data)
{
	Guard guard(fLock);
	std::vector<MixerData*>::iterator it = std::find(fData.begin(), fData.end(), data);
	if (it == fData.end())
	{
		return;
	}
	for (int i = 0; i < (int)fChannels.size(); ++i)
	{
		if (fChannels[i].data == data)
		{
			Halt(i);
		}
	}

	// The callbacks above may have changed the list.
	fData.erase(std::find(fData.begin(), fData.end(), data));
	if (data->fBuffer)
	{
		fOutput->DeleteBuffers(1, &data->fBuffer);
	}
	if (!data->fBuffers.empty())
	{
		fOutput->DeleteBuffers((int)data->fBuffers.size(), data->fBuffers.data());
	}
	delete data->fDecoder;
	delete data;
}

bool
Mixer::IsLoaded(const MixerData* data) const
{
	return data && std::find(fData.begin(), fData.end(), data) != fData.end();
}

bool
Mixer::IsPredecoded(const MixerData* data) const
{
	Guard guard(fLock);
	return IsLoaded(data) && data->fPredecoded;
}

int64_t
Mixer::GetTotalTime(const MixerData* data) const
{
	Guard guard(fLock);
	return IsLoaded(data) ? data->fDurationMS : -1;
}

bool
Mixer::SeekData(MixerData* data, int64_t ms)
{
	Guard guard(fLock);
	if (!fInitialized || !IsLoaded(data))
	{
		return false;
	}
	if (!data->fPredecoded && data->fChannel < 0)
	{
		return data->fDecoder->Seek(ms);
	}
	for (int i = 0; i < (int)fChannels.size(); ++i)
	{
		if (fChannels[i].data == data)
		{
			Seek(i, ms);
		}
	}
	return true;
}

bool
Mixer::RewindData(MixerData* data)
{
	return SeekData(data, 0);
}

void
Mixer::SetPlaybackFinishedCallback(FinishedCallback callback, void* user)
{
	Guard guard(fLock);
	fCallback = callback;
	fCallbackUser = user;
}

void
Mixer::AddPlaybackFinishedObserver(FinishedCallback callback, void* user)
{
	Guard guard(fLock);
	if (callback)
	{
		fObservers.push_back({ callback, user });
	}
}

void
Mixer::RemovePlaybackFinishedObserver(FinishedCallback callback, void* user)
{
	Guard guard(fLock);
	for (size_t i = 0; i < fObservers.size(); ++i)
	{
		if (fObservers[i].callback == callback && fObservers[i].user == user)
		{
			fObservers.erase(fObservers.begin() + i);
			return;
		}
	}
}

// ----------------------------------------------------------------------------
// Channels

void
Mixer::ApplyGain(Channel& channel)
{
	fOutput->SetSourceValue(channel.source, MMixerOutput::kGain, channel.gain);
}

void
Mixer::QueueCopies(Channel& channel, int count)
{
	for (int i = 0; i < count; ++i)
	{
		fOutput->QueueBuffer(channel.source, channel.data->fBuffer);
	}
	channel.loops -= count;
}

// Queues up to count decoded buffers; returns how many.
int
Mixer::FillStream(Channel& channel, int count)
{
	MixerData& data = *channel.data;
	int queued = 0;
	while (queued < count && !data.fFreeBuffers.empty() && !channel.streamEnded)
	{
		size_t got = data.fDecoder->Read(data.fBytes.data(), data.fBytes.size());
		if (0 == got)
		{
			if (0 == channel.loops || !data.fDecoder->Rewind())
			{
				channel.streamEnded = true;
				break;
			}
			if (channel.loops > 0) { --channel.loops; }
			got = data.fDecoder->Read(data.fBytes.data(), data.fBytes.size());
			if (0 == got)
			{
				channel.streamEnded = true;
				break;
			}
		}
		unsigned buffer = data.fFreeBuffers.back();
		data.fFreeBuffers.pop_back();
		fOutput->BufferData(buffer, data.fChannels, data.fBytes.data(), (int)got, data.fFrequency);
		fOutput->QueueBuffer(channel.source, buffer);
		++queued;
	}
	return queued;
}

// Empties the source's queue; a stream gets all its buffers back.
void
Mixer::Unqueue(Channel& channel)
{
	fOutput->RewindSource(channel.source);
	fOutput->SetSourceBuffer(channel.source, 0);
	fOutput->SetSourceLooping(channel.source, false);
	if (channel.data && !channel.data->fPredecoded)
	{
		channel.data->fFreeBuffers = channel.data->fBuffers;
	}
}

int
Mixer::Start(int index, MixerData* data, int loops, int ticks, int fadeTicks)
{
	Guard guard(fLock);
	if (!fInitialized || !IsLoaded(data) || index < -1 || index >= (int)fChannels.size())
	{
		return -1;
	}
	if (index < 0)
	{
		index = FindFreeChannel(-1);
		if (index < 0)
		{
			return -1;
		}
	}
	if (!data->fPredecoded && data->fChannel >= 0 && data->fChannel != index)
	{
		return -1;
	}

	Halt(index);
	Channel& channel = fChannels[index];
	// A finished callback that started something new on it keeps that.
	if (channel.data)
	{
		return -1;
	}

	channel.data = data;
	channel.paused = false;
	channel.fading = false;
	channel.haltAfterFade = false;
	channel.streamEnded = false;
	channel.expireAt = ticks > 0 ? Now() + ticks : -1;
	channel.forever = loops < 0;
	channel.startedAt = Now();
	channel.plays = loops < 0 ? -1 : (int64_t)loops + 1;
	Unqueue(channel);

	if (data->fPredecoded)
	{
		if (channel.forever)
		{
			channel.loops = 0;
			fOutput->SetSourceBuffer(channel.source, data->fBuffer);
			fOutput->SetSourceLooping(channel.source, true);
		}
		else
		{
			channel.loops = loops < INT_MAX ? loops + 1 : INT_MAX;
			QueueCopies(channel, std::min(channel.loops, CopiesFor(*data)));
		}
	}
	else
	{
		data->fChannel = index;
		channel.loops = loops;
		FillStream(channel, data->fStartupBuffers);
	}

	channel.gain = channel.volume;
	if (fadeTicks > 0)
	{
		channel.gain = 0.0f;
		channel.fading = true;
		channel.fadeStart = Now();
		channel.fadeLength = fadeTicks;
		channel.fadeFrom = 0.0f;
		channel.fadeTo = channel.volume;
	}
	ApplyGain(channel);
	fOutput->PlaySource(channel.source);
	return index;
}

int
Mixer::PlayChannelTimed(int channel, MixerData* data, int loops, int ticks)
{
	return Start(channel, data, loops, ticks, 0);
}

int
Mixer::FadeInChannelTimed(int channel, MixerData* data, int loops, int fadeTicks, int expireTicks)
{
	return Start(channel, data, loops, expireTicks, fadeTicks);
}

void
Mixer::Finish(int index, bool naturally)
{
	Channel& channel = fChannels[index];
	MixerData* data = channel.data;
	if (!data)
	{
		return;
	}
	Unqueue(channel);
	if (!data->fPredecoded)
	{
		data->fChannel = -1;
		data->fDecoder->Rewind();
	}
	channel.data = nullptr;
	channel.paused = false;
	channel.fading = false;
	channel.haltAfterFade = false;
	channel.expireAt = -1;
	channel.gain = channel.volume;
	ApplyGain(channel);

	if (fCallback)
	{
		fCallback(index, channel.source, data, naturally, fCallbackUser);
	}
	// A copy: an observer may remove itself while it is told.
	std::vector<Observer> observers = fObservers;
	for (const Observer& observer : observers)
	{
		observer.callback(index, channel.source, data, naturally, observer.user);
	}
}

bool
Mixer::Halt(int index)
{
	if (!fChannels[index].data)
	{
		return false;
	}
	Finish(index, false);
	return true;
}

bool
Mixer::Pause(int index)
{
	Channel& channel = fChannels[index];
	if (!channel.data || channel.paused)
	{
		return false;
	}
	fOutput->PauseSource(channel.source);
	channel.paused = true;
	channel.pausedAt = Now();
	return true;
}

bool
Mixer::Resume(int index)
{
	Channel& channel = fChannels[index];
	if (!channel.data || !channel.paused)
	{
		return false;
	}
	// Expiry and fades do not run while paused.
	int64_t paused = Now() - channel.pausedAt;
	if (channel.expireAt >= 0) { channel.expireAt += paused; }
	channel.fadeStart += paused;
	channel.startedAt += paused;
	channel.paused = false;

	// A source that ran out just before the pause is finished by the next update.
	if (MMixerOutput::kStopped != fOutput->GetSourceState(channel.source))
	{
		fOutput->PlaySource(channel.source);
	}
	return true;
}

bool
Mixer::Seek(int index, int64_t ms)
{
	Channel& channel = fChannels[index];
	MixerData* data = channel.data;
	if (!data)
	{
		return false;
	}
	if (ms < 0)
	{
		ms = 0;
	}
	int64_t clock = channel.paused ? channel.pausedAt : Now();

	if (!data->fPredecoded)
	{
		Unqueue(channel);
		data->fDecoder->Seek(ms);
		channel.streamEnded = false;
		FillStream(channel, data->fStartupBuffers);
		channel.startedAt = clock - ms;
		channel.plays = channel.forever ? -1 : (int64_t)channel.loops + 1;
	}
	else if (channel.forever)
	{
		ms = data->fDurationMS > 0 ? std::min(ms, data->fDurationMS - 1) : 0;
		fOutput->SetSourceValue(channel.source, MMixerOutput::kSecondsOffset, ms / 1000.0f);
		channel.startedAt = clock - ms;
		return true;
	}
	else
	{
		int queued = fOutput->GetQueuedBuffers(channel.source);
		int processed = fOutput->GetProcessedBuffers(channel.source);
		// The play in progress starts again at ms; the plays after it stay.
		int unplayed = std::max(1, queued - processed);
		channel.loops = channel.loops > INT_MAX - unplayed ? INT_MAX : channel.loops + unplayed;
		Unqueue(channel);
		channel.plays = channel.loops;
		QueueCopies(channel, std::min(channel.loops, CopiesFor(*data)));
		ms = data->fDurationMS > 0 ? std::min(ms, data->fDurationMS - 1) : 0;
		fOutput->SetSourceValue(channel.source, MMixerOutput::kSecondsOffset, ms / 1000.0f);
		channel.startedAt = clock - ms;
	}

	// A paused channel keeps the position for its resume.
	if (!channel.paused)
	{
		fOutput->PlaySource(channel.source);
	}
	return true;
}

int
Mixer::ForChannels(int channel, bool (Mixer::*action)(int))
{
	Guard guard(fLock);
	if (!fInitialized || channel < -1 || channel >= (int)fChannels.size())
	{
		return -1;
	}
	if (channel >= 0)
	{
		return (this->*action)(channel) ? 1 : 0;
	}
	int count = 0;
	for (int i = 0; i < (int)fChannels.size(); ++i)
	{
		count += (this->*action)(i) ? 1 : 0;
	}
	return count;
}

int
Mixer::HaltChannel(int channel)
{
	return ForChannels(channel, &Mixer::Halt);
}

int
Mixer::PauseChannel(int channel)
{
	return ForChannels(channel, &Mixer::Pause);
}

int
Mixer::ResumeChannel(int channel)
{
	return ForChannels(channel, &Mixer::Resume);
}

int
Mixer::SeekChannel(int channel, int64_t ms)
{
	Guard guard(fLock);
	if (!fInitialized || channel < -1 || channel >= (int)fChannels.size())
	{
		return -1;
	}
	int count = 0;
	for (int i = 0; i < (int)fChannels.size(); ++i)
	{
		if ((channel < 0 || i == channel) && Seek(i, ms))
		{
			++count;
		}
	}
	return count;
}

int
Mixer::RewindChannel(int channel)
{
	return SeekChannel(channel, 0);
}

int
Mixer::ExpireChannel(int channel, int ticks)
{
	Guard guard(fLock);
	if (!fInitialized || channel < -1 || channel >= (int)fChannels.size())
	{
		return -1;
	}
	int count = 0;
	for (int i = 0; i < (int)fChannels.size(); ++i)
	{
		Channel& c = fChannels[i];
		if ((channel < 0 || i == channel) && c.data)
		{
			// A paused channel's clock stands still: count from its pause.
			int64_t now = c.paused ? c.pausedAt : Now();
			c.expireAt = ticks > 0 ? now + ticks : -1;
			++count;
		}
	}
	return count;
}

int
Mixer::FadeChannel(int channel, int ticks, float volume)
{
	Guard guard(fLock);
	if (!fInitialized || channel < -1 || channel >= (int)fChannels.size() || !(volume >= 0.0f))
	{
		return -1;
	}
	int count = 0;
	for (int i = 0; i < (int)fChannels.size(); ++i)
	{
		Channel& c = fChannels[i];
		if ((channel >= 0 && i != channel) || !c.data)
		{
			continue;
		}
		c.volume = volume;
		c.haltAfterFade = false;
		if (ticks > 0)
		{
			c.fading = true;
			c.fadeStart = c.paused ? c.pausedAt : Now();
			c.fadeLength = ticks;
			c.fadeFrom = c.gain;
			c.fadeTo = volume;
		}
		else
		{
			c.fading = false;
			c.gain = volume;
			ApplyGain(c);
		}
		++count;
	}
	return count;
}

int
Mixer::FadeOutChannel(int channel, int ticks)
{
	Guard guard(fLock);
	if (!fInitialized || channel < -1 || channel >= (int)fChannels.size())
	{
		return -1;
	}
	if (ticks <= 0)
	{
		return HaltChannel(channel);
	}
	int count = 0;
	for (int i = 0; i < (int)fChannels.size(); ++i)
	{
		Channel& c = fChannels[i];
		if ((channel >= 0 && i != channel) || !c.data)
		{
			continue;
		}
		c.fading = true;
		c.haltAfterFade = true;
		c.fadeStart = c.paused ? c.pausedAt : Now();
		c.fadeLength = ticks;
		c.fadeFrom = c.gain;
		c.fadeTo = 0.0f;
		++count;
	}
	return count;
}

// ----------------------------------------------------------------------------
// Volumes

// One channel's gain of that kind, or (channel -1) the average over all
// channels; -1 when there is no such channel.
float
Mixer::ChannelGain(int channel, float Channel::*gain) const
{
	Guard guard(fLock);
	if (!fInitialized || channel < -1 || channel >= (int)fChannels.size())
	{
		return -1.0f;
	}
	if (channel >= 0)
	{
		return fChannels[channel].*gain;
	}
	float sum = 0.0f;
	for (const Channel& c : fChannels) { sum += c.*gain; }
	return sum / fChannels.size();
}

// Sets the lower or upper gain bound of one channel or (channel -1) of all,
// in the channel and in its source.
bool
Mixer::SetGainLimit(int channel, float volume, float Channel::*limit, MMixerOutput::SourceValue sourceParameter)
{
	Guard guard(fLock);
	if (!fInitialized || channel < -1 || channel >= (int)fChannels.size() || !(volume >= 0.0f))
	{
		return false;
	}
	for (int i = 0; i < (int)fChannels.size(); ++i)
	{
		if (channel < 0 || i == channel)
		{
			fChannels[i].*limit = volume;
			fOutput->SetSourceValue(fChannels[i].source, sourceParameter, volume);
		}
	}
	return true;
}

bool
Mixer::SetVolumeChannel(int channel, float volume)
{
	Guard guard(fLock);
	if (!fInitialized || channel < -1 || channel >= (int)fChannels.size() || !(volume >= 0.0f))
	{
		return false;
	}
	for (int i = 0; i < (int)fChannels.size(); ++i)
	{
		if (channel < 0 || i == channel)
		{
			Channel& c = fChannels[i];
			c.volume = volume;
			c.gain = volume;
			c.fading = c.fading && c.haltAfterFade;
			if (c.fading) { c.fadeFrom = volume; }
			ApplyGain(c);
		}
	}
	return true;
}

float
Mixer::GetVolumeChannel(int channel) const
{
	return ChannelGain(channel, &Channel::gain);
}

bool
Mixer::SetMaxVolumeChannel(int channel, float volume)
{
	return SetGainLimit(channel, volume, &Channel::maxGain, MMixerOutput::kMaxGain);
}

float
Mixer::GetMaxVolumeChannel(int channel) const
{
	return ChannelGain(channel, &Channel::maxGain);
}

bool
Mixer::SetMinVolumeChannel(int channel, float volume)
{
	return SetGainLimit(channel, volume, &Channel::minGain, MMixerOutput::kMinGain);
}

float
Mixer::GetMinVolumeChannel(int channel) const
{
	return ChannelGain(channel, &Channel::minGain);
}

bool
Mixer::SetMasterVolume(float volume)
{
	Guard guard(fLock);
	if (!fInitialized || !(volume >= 0.0f))
	{
		return false;
	}
	fOutput->ClearError();
	fOutput->SetMasterGain(volume);
	return !fOutput->HadError();
}

float
Mixer::GetMasterVolume() const
{
	Guard guard(fLock);
	if (!fInitialized)
	{
		return -1.0f;
	}
	return fOutput->GetMasterGain();
}

// ----------------------------------------------------------------------------
// Queries

int
Mixer::ReserveChannels(int n)
{
	Guard guard(fLock);
	if (!fInitialized)
	{
		return -1;
	}
	if (n >= 0)
	{
		fReserved = std::min(n, (int)fChannels.size());
	}
	return fReserved;
}

int
Mixer::GetTotalChannels() const
{
	Guard guard(fLock);
	return fInitialized ? (int)fChannels.size() : -1;
}

int
Mixer::FindFreeChannel(int start) const
{
	Guard guard(fLock);
	if (!fInitialized)
	{
		return -1;
	}
	for (int i = start < 0 ? fReserved : start; i < (int)fChannels.size(); ++i)
	{
		if (!fChannels[i].data)
		{
			return i;
		}
	}
	return -1;
}

unsigned
Mixer::GetSource(int channel) const
{
	Guard guard(fLock);
	return fInitialized && IsValidChannel(channel) ? fChannels[channel].source : 0;
}

int
Mixer::GetChannel(unsigned source) const
{
	Guard guard(fLock);
	for (int i = 0; source && i < (int)fChannels.size(); ++i)
	{
		if (fChannels[i].source == source)
		{
			return i;
		}
	}
	return -1;
}

namespace
{

// What the channel queries ask of a channel's data and pause flag.
bool
AnswersActive(const MixerData* data, bool paused)
{
	return data != nullptr;
}

bool
AnswersPlaying(const MixerData* data, bool paused)
{
	return data && !paused;
}

bool
AnswersPaused(const MixerData* data, bool paused)
{
	return data && paused;
}

} // namespace

int
Mixer::QueryChannel(int channel, ChannelAnswer answers) const
{
	Guard guard(fLock);
	if (!fInitialized || channel < -1 || channel >= (int)fChannels.size()) { return -1; }
	if (channel >= 0) { return answers(fChannels[channel].data, fChannels[channel].paused) ? 1 : 0; }
	int count = 0;
	for (const Channel& c : fChannels) { count += answers(c.data, c.paused) ? 1 : 0; }
	return count;
}

int
Mixer::QuerySource(unsigned source, ChannelAnswer answers) const
{
	Guard guard(fLock);
	int channel = GetChannel(source);
	return channel < 0 ? -1 : QueryChannel(channel, answers);
}

int
Mixer::IsActiveChannel(int channel) const
{
	return QueryChannel(channel, AnswersActive);
}

int
Mixer::IsPlayingChannel(int channel) const
{
	return QueryChannel(channel, AnswersPlaying);
}

int
Mixer::IsPausedChannel(int channel) const
{
	return QueryChannel(channel, AnswersPaused);
}

int
Mixer::IsActiveSource(unsigned source) const
{
	return QuerySource(source, AnswersActive);
}

int
Mixer::IsPlayingSource(unsigned source) const
{
	return QuerySource(source, AnswersPlaying);
}

int
Mixer::IsPausedSource(unsigned source) const
{
	return QuerySource(source, AnswersPaused);
}

int
Mixer::CountAllUsedChannels() const
{
	Guard guard(fLock);
	return fInitialized ? IsActiveChannel(-1) : -1;
}

int
Mixer::CountAllFreeChannels() const
{
	Guard guard(fLock);
	return fInitialized ? (int)fChannels.size() - IsActiveChannel(-1) : -1;
}

int
Mixer::CountUnreservedUsedChannels() const
{
	Guard guard(fLock);
	if (!fInitialized)
	{
		return -1;
	}
	int count = 0;
	for (int i = fReserved; i < (int)fChannels.size(); ++i)
	{
		count += fChannels[i].data ? 1 : 0;
	}
	return count;
}

int
Mixer::CountUnreservedFreeChannels() const
{
	Guard guard(fLock);
	if (!fInitialized)
	{
		return -1;
	}
	return (int)fChannels.size() - fReserved - CountUnreservedUsedChannels();
}

// ----------------------------------------------------------------------------
// Interruptions

bool
Mixer::BeginInterruption()
{
	Guard guard(fLock);
	if (!fInitialized || fInInterruption)
	{
		return false;
	}
	fOutput->Pause();
	fInInterruption = true;
	return true;
}

bool
Mixer::EndInterruption()
{
	Guard guard(fLock);
	if (!fInitialized || !fInInterruption)
	{
		return false;
	}
	fOutput->Resume();
	fInInterruption = false;
	return true;
}

// ----------------------------------------------------------------------------
// Update

void
Mixer::Update()
{
	for (int i = 0; i < (int)fChannels.size(); ++i)
	{
		if (fChannels[i].data && !fChannels[i].paused)
		{
			UpdateChannel(i);
		}
	}
}

void
Mixer::UpdateChannel(int index)
{
	Channel& channel = fChannels[index];
	int64_t now = Now();
	if (!StepFade(index, now))
	{
		return;
	}
	if (channel.expireAt >= 0 && now >= channel.expireAt)
	{
		Finish(index, false);
		return;
	}
	// The state first: a source that stopped has played all it had queued.
	if (MMixerOutput::kStopped == fOutput->GetSourceState(channel.source))
	{
		RestartStoppedSource(index);
		return;
	}
	RecycleProcessedBuffers(channel);
	if (!channel.data->fPredecoded)
	{
		FillStream(channel, channel.data->fBuffersPerUpdate);
	}
}

// Moves a fading channel's gain to where the fade stands at now; false when
// the fade-out ended the play.
bool
Mixer::StepFade(int index, int64_t now)
{
	Channel& channel = fChannels[index];
	if (!channel.fading)
	{
		return true;
	}
	float t = channel.fadeLength > 0 ? (float)(now - channel.fadeStart) / channel.fadeLength : 1.0f;
	t = std::min(std::max(t, 0.0f), 1.0f);
	channel.gain = channel.fadeFrom + (channel.fadeTo - channel.fadeFrom) * t;
	ApplyGain(channel);
	if (t < 1.0f)
	{
		return true;
	}
	channel.fading = false;
	if (!channel.haltAfterFade)
	{
		return true;
	}
	Finish(index, false);
	return false;
}

// A stopped source: the end of the play, or a stream that ran dry before its
// refill, which goes on.
void
Mixer::RestartStoppedSource(int index)
{
	Channel& channel = fChannels[index];
	MixerData& data = *channel.data;
	// A device lost since this update began stops every source: not an end.
	if (kDeviceOutput == fKind && !fOutput->IsConnected())
	{
		return;
	}
	bool more = data.fPredecoded ? channel.loops > 0 : !channel.streamEnded;
	if (!more)
	{
		Finish(index, true);
		return;
	}
	Unqueue(channel);
	if (data.fPredecoded)
	{
		QueueCopies(channel, std::min(channel.loops, CopiesFor(data)));
	}
	else
	{
		FillStream(channel, data.fStartupBuffers);
	}
	fOutput->PlaySource(channel.source);
}

// Takes the buffers the source has played off its queue: a predecoded play
// queues another copy for each while loops are left, a stream gets them back
// to fill.
void
Mixer::RecycleProcessedBuffers(Channel& channel)
{
	MixerData& data = *channel.data;
	int processed = fOutput->GetProcessedBuffers(channel.source);
	for (int i = 0; i < processed; ++i)
	{
		if (data.fPredecoded && channel.loops <= 0)
		{
			break;
		}
		unsigned buffer = fOutput->UnqueueBuffer(channel.source);
		if (data.fPredecoded)
		{
			QueueCopies(channel, 1);
		}
		else
		{
			data.fFreeBuffers.push_back(buffer);
		}
	}
}

} // namespace Kav
