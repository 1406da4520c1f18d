#include "Kav_Mixer.h"

#include "Kav_MMixerDevice.h"
#include "Kav_MixerData.h"
#include "Kav_SoundDecoder.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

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
	// AL_LOOPING instead). Streamed: plays left after the current one.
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

// OpenAL's answers: the disconnect extension (a device without it never goes
// away), and a trial open of the default device.
class OpenALDeviceWatch : public MMixerDevice
{
	public:
		virtual bool IsConnected(void* device) override
		{
			ALCdevice* alDevice = static_cast<ALCdevice*>(device);
			if (!alcIsExtensionPresent(alDevice, "ALC_EXT_disconnect")) { return true; }
			ALCint connected = ALC_TRUE;
			alcGetIntegerv(alDevice, ALC_CONNECTED, 1, &connected);
			return connected != ALC_FALSE;
		}

		virtual bool CanOpenDefault() override
		{
			ALCdevice* device = alcOpenDevice(nullptr);
			if (!device) { return false; }
			alcCloseDevice(device);
			return true;
		}
};

OpenALDeviceWatch sOpenALWatch;

// What a game may have set on a source or the listener through the al
// library, carried to the new ones when the output moves.
const ALenum kSourceFloats[] = { AL_PITCH, AL_REFERENCE_DISTANCE, AL_ROLLOFF_FACTOR, AL_MAX_DISTANCE,
	AL_CONE_INNER_ANGLE, AL_CONE_OUTER_ANGLE, AL_CONE_OUTER_GAIN };
const ALenum kSourceVectors[] = { AL_POSITION, AL_VELOCITY, AL_DIRECTION };
const size_t kSourceValues = sizeof(kSourceFloats) / sizeof(ALenum) + 3 * sizeof(kSourceVectors) / sizeof(ALenum) + 1;

std::vector<ALfloat>
SaveSource(ALuint source)
{
	std::vector<ALfloat> values;
	values.reserve(kSourceValues);
	for (ALenum parameter : kSourceFloats)
	{
		ALfloat value = 0.0f;
		alGetSourcef(source, parameter, &value);
		values.push_back(value);
	}
	for (ALenum parameter : kSourceVectors)
	{
		ALfloat value[3] = { 0.0f, 0.0f, 0.0f };
		alGetSourcefv(source, parameter, value);
		values.insert(values.end(), value, value + 3);
	}
	ALint relative = AL_FALSE;
	alGetSourcei(source, AL_SOURCE_RELATIVE, &relative);
	values.push_back((ALfloat)relative);
	return values;
}

void
RestoreSource(ALuint source, const std::vector<ALfloat>& values)
{
	if (values.size() != kSourceValues) { return; }
	size_t at = 0;
	for (ALenum parameter : kSourceFloats) { alSourcef(source, parameter, values[at++]); }
	for (ALenum parameter : kSourceVectors)
	{
		alSourcefv(source, parameter, &values[at]);
		at += 3;
	}
	alSourcei(source, AL_SOURCE_RELATIVE, values[at] != 0.0f ? AL_TRUE : AL_FALSE);
}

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

Mixer::Mixer()
:	fDevice(nullptr),
	fContext(nullptr),
	fOutput(kDeviceOutput),
	fInitialized(false),
	fInInterruption(false),
	fFrequency(0),
	fReserved(0),
	fCallback(nullptr),
	fCallbackUser(nullptr),
	fRenderedFrames(0),
	fStartMS(0),
	fTimeBaseMS(0),
	fDeviceWatch(&sOpenALWatch),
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
Mixer::OpenDevice(int frequency)
{
	ALCdevice* device = alcOpenDevice(nullptr);
	if (!device)
	{
		return false;
	}
	ALCint attributes[] = { ALC_FREQUENCY, frequency, 0 };
	ALCcontext* context = alcCreateContext(device, attributes);
	if (!context || !alcMakeContextCurrent(context))
	{
		if (context) { alcDestroyContext(context); }
		alcCloseDevice(device);
		return false;
	}
	fDevice = device;
	fContext = context;
	return true;
}

bool
Mixer::OpenLoopback(int frequency)
{
	if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"))
	{
		return false;
	}
	ALCdevice* device = alcLoopbackOpenDeviceSOFT(nullptr);
	if (!device)
	{
		return false;
	}
	if (!alcIsRenderFormatSupportedSOFT(device, frequency, ALC_STEREO_SOFT, ALC_FLOAT_SOFT))
	{
		alcCloseDevice(device);
		return false;
	}
	ALCint attributes[] = {
		ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
		ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
		ALC_FREQUENCY, frequency,
		0 };
	ALCcontext* context = alcCreateContext(device, attributes);
	if (!context || !alcMakeContextCurrent(context))
	{
		if (context) { alcDestroyContext(context); }
		alcCloseDevice(device);
		return false;
	}
	fDevice = device;
	fContext = context;
	return true;
}

void
Mixer::CloseOutput()
{
	if (fContext)
	{
		if (alcGetCurrentContext() == fContext)
		{
			alcMakeContextCurrent(nullptr);
		}
		alcDestroyContext(static_cast<ALCcontext*>(fContext));
		fContext = nullptr;
	}
	if (fDevice)
	{
		alcCloseDevice(static_cast<ALCdevice*>(fDevice));
		fDevice = nullptr;
	}
}

bool
Mixer::Init(int frequency, int channels, Output output)
{
	Guard guard(fLock);
	if (fInitialized)
	{
		return true;
	}

	int rate = frequency > 0 ? frequency : kDefaultFrequency;
	int count = channels > 0 ? channels : kDefaultChannels;
	bool opened = false;
	bool wantsDevice = kDeviceOutput == output;
	if (wantsDevice)
	{
		opened = OpenDevice(rate);
		if (!opened)
		{
			output = kSilentOutput;
		}
	}
	if (!opened && !OpenLoopback(rate))
	{
		return false;
	}

	std::vector<ALuint> sources(count);
	alGetError();
	alGenSources(count, sources.data());
	if (AL_NO_ERROR != alGetError())
	{
		CloseOutput();
		return false;
	}

	if (kDeviceOutput == output)
	{
		ALCint actual = 0;
		alcGetIntegerv(static_cast<ALCdevice*>(fDevice), ALC_FREQUENCY, 1, &actual);
		rate = actual > 0 ? actual : rate;
	}

	fChannels.assign(count, Channel());
	for (int i = 0; i < count; ++i)
	{
		fChannels[i].source = sources[i];
	}
	fOutput = output;
	fFrequency = rate;
	fReserved = 0;
	fRenderedFrames = 0;
	fStartMS = SteadyMS();
	fTimeBaseMS = 0;
	// A device plugged in later is taken, as one that comes back is.
	fIsWaitingForDevice = wantsDevice && kSilentOutput == output;
	fNextDeviceTryMS = fStartMS + kDeviceRetryMS;
	fInInterruption = false;
	fInitialized = true;

	if (kLoopbackOutput != output)
	{
		fStopThread = false;
		fThread = std::thread(&Mixer::RunThread, this);
	}
	return true;
}

void
Mixer::Quit()
{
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
		alDeleteSources(1, &channel.source);
	}
	fChannels.clear();
	CloseOutput();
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
	if (kDeviceOutput == fOutput)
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
			fWake.wait_for(wake, std::chrono::milliseconds(kUpdateIntervalMS), [this] { return fStopThread; });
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
		if (kSilentOutput == fOutput && fDevice)
		{
			int frames = (int)(step * fFrequency / 1000);
			fScratch.resize((size_t)frames * 2);
			alcRenderSamplesSOFT(static_cast<ALCdevice*>(fDevice), fScratch.data(), frames);
			fRenderedFrames += frames;
		}
		Update();
	}
}

// ----------------------------------------------------------------------------
// Device loss

void
Mixer::SetDeviceWatch(MMixerDevice* watch)
{
	Guard guard(fLock);
	fDeviceWatch = watch ? watch : &sOpenALWatch;
}

void
Mixer::WatchDevice(int64_t now)
{
	if (kDeviceOutput == fOutput)
	{
		if (fDevice && !fDeviceWatch->IsConnected(fDevice))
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
		if (fDeviceWatch->CanOpenDefault()) { MoveOutput(true); }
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
	ALfloat master = 1.0f;
	ALfloat listener[3 + 3 + 6] = { 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f };
	alGetListenerf(AL_GAIN, &master);
	alGetListenerfv(AL_POSITION, listener);
	alGetListenerfv(AL_VELOCITY, listener + 3);
	alGetListenerfv(AL_ORIENTATION, listener + 6);
	std::vector<std::vector<ALfloat>> settings;
	for (Channel& channel : fChannels)
	{
		settings.push_back(SaveSource(channel.source));
		alDeleteSources(1, &channel.source);
		channel.source = 0;
	}
	for (MixerData* data : fData)
	{
		if (data->fBuffer) { alDeleteBuffers(1, &data->fBuffer); }
		data->fBuffer = 0;
		if (!data->fBuffers.empty()) { alDeleteBuffers((ALsizei)data->fBuffers.size(), data->fBuffers.data()); }
	}
	CloseOutput();

	Output output = kSilentOutput;
	if (toDevice && OpenDevice(fFrequency))
	{
		output = kDeviceOutput;
		ALCint actual = 0;
		alcGetIntegerv(static_cast<ALCdevice*>(fDevice), ALC_FREQUENCY, 1, &actual);
		fFrequency = actual > 0 ? actual : fFrequency;
	}
	bool isOpen = kDeviceOutput == output || OpenLoopback(fFrequency);
	fOutput = output;
	fTimeBaseMS = now;
	fStartMS = SteadyMS();
	fRenderedFrames = 0;
	fIsWaitingForDevice = kDeviceOutput != output;
	++fOutputGeneration;
	if (!isOpen)
	{
		// Nothing at all to play on: the channels keep their clocks until a
		// device opens.
		return false;
	}

	std::vector<ALuint> sources(fChannels.size());
	alGenSources((ALsizei)sources.size(), sources.data());
	alListenerf(AL_GAIN, master);
	alListenerfv(AL_POSITION, listener);
	alListenerfv(AL_VELOCITY, listener + 3);
	alListenerfv(AL_ORIENTATION, listener + 6);
	std::vector<MixerData*> lost;
	for (MixerData* data : fData)
	{
		if (!RemakeData(*data)) { lost.push_back(data); }
	}
	for (size_t i = 0; i < fChannels.size(); ++i)
	{
		Channel& channel = fChannels[i];
		channel.source = sources[i];
		RestoreSource(channel.source, settings[i]);
		alSourcef(channel.source, AL_MIN_GAIN, channel.minGain);
		alSourcef(channel.source, AL_MAX_GAIN, channel.maxGain);
		ApplyGain(channel);
	}
	struct Ending { int index; MixerData* data; int64_t startedAt; bool naturally; };
	std::vector<Ending> endings;
	for (size_t i = 0; i < fChannels.size(); ++i)
	{
		Channel& channel = fChannels[i];
		if (!channel.data) { continue; }
		bool isLost = std::find(lost.begin(), lost.end(), channel.data) != lost.end();
		if (isLost || !RestartChannel(channel)) { endings.push_back({ (int)i, channel.data, channel.startedAt, !isLost }); }
	}
	// Plays that ended on the lost device before the update saw it end as
	// they would have; a sound that could not be made again (its file went)
	// ends as halted. The callbacks come last, once every channel is sound,
	// and a play a callback started is left alone.
	for (const Ending& ending : endings)
	{
		const Channel& channel = fChannels[ending.index];
		if (channel.data == ending.data && channel.startedAt == ending.startedAt) { Finish(ending.index, ending.naturally); }
	}
	return true;
}

bool
Mixer::RemakeData(MixerData& data)
{
	alGetError();
	if (data.fPredecoded)
	{
		SoundDecoder* decoder = SoundDecoder::Open(data.fPath.c_str());
		if (!decoder) { return false; }
		std::vector<char> whole;
		DecodeWhole(*decoder, 32768 / decoder->GetBytesPerFrame() * decoder->GetBytesPerFrame(), whole);
		delete decoder;
		if (whole.empty()) { return false; }
		alGenBuffers(1, &data.fBuffer);
		alBufferData(data.fBuffer, data.fFormat, whole.data(), (ALsizei)whole.size(), data.fFrequency);
	}
	else
	{
		alGenBuffers((ALsizei)data.fBuffers.size(), data.fBuffers.data());
		data.fFreeBuffers = data.fBuffers;
	}
	return AL_NO_ERROR == alGetError();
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
			alSourcei(channel.source, AL_BUFFER, data.fBuffer);
			alSourcei(channel.source, AL_LOOPING, AL_TRUE);
		}
		else
		{
			channel.loops = (int)std::min<int64_t>(INT_MAX, std::max<int64_t>(1, channel.plays - playsDone));
			QueueCopies(channel, std::min(channel.loops, CopiesFor(data)));
		}
		alSourcef(channel.source, AL_SEC_OFFSET, played / 1000.0f);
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
		alSourcePlay(channel.source);
	}
	return true;
}

// ----------------------------------------------------------------------------

bool
Mixer::Render(float* buffer, int frames)
{
	Guard guard(fLock);
	if (!fInitialized || kLoopbackOutput != fOutput || frames < 0)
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
		alcRenderSamplesSOFT(static_cast<ALCdevice*>(fDevice), out, n);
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
	data->fFormat = 1 == decoder->GetChannels() ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
	data->fFrequency = decoder->GetFrequency();
	alGetError();
	if (predecoded)
	{
		data->fDurationMS = (int64_t)(whole.size() / frameBytes) * 1000 / data->fFrequency;
		data->fPath = path;
		alGenBuffers(1, &data->fBuffer);
		alBufferData(data->fBuffer, data->fFormat, whole.data(), (ALsizei)whole.size(), data->fFrequency);
		delete decoder;
	}
	else
	{
		int count = std::max(1, maxQueueBuffers);
		data->fDecoder = decoder;
		data->fDurationMS = decoder->GetDurationMS();
		data->fBytes.resize(std::max(bufferSize, frameBytes) / frameBytes * frameBytes);
		data->fBuffers.resize(count);
		alGenBuffers(count, data->fBuffers.data());
		data->fFreeBuffers = data->fBuffers;
		data->fStartupBuffers = std::min(std::max(1, startupBuffers), count);
		data->fBuffersPerUpdate = std::max(1, buffersQueuedPerUpdate);
	}
	fData.push_back(data);
	if (AL_NO_ERROR != alGetError())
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
		alDeleteBuffers(1, &data->fBuffer);
	}
	if (!data->fBuffers.empty())
	{
		alDeleteBuffers((ALsizei)data->fBuffers.size(), data->fBuffers.data());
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
	alSourcef(channel.source, AL_GAIN, channel.gain);
}

void
Mixer::QueueCopies(Channel& channel, int count)
{
	for (int i = 0; i < count; ++i)
	{
		alSourceQueueBuffers(channel.source, 1, &channel.data->fBuffer);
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
		ALuint buffer = data.fFreeBuffers.back();
		data.fFreeBuffers.pop_back();
		alBufferData(buffer, data.fFormat, data.fBytes.data(), (ALsizei)got, data.fFrequency);
		alSourceQueueBuffers(channel.source, 1, &buffer);
		++queued;
	}
	return queued;
}

// Empties the source's queue; a stream gets all its buffers back.
void
Mixer::Unqueue(Channel& channel)
{
	alSourceRewind(channel.source);
	alSourcei(channel.source, AL_BUFFER, 0);
	alSourcei(channel.source, AL_LOOPING, AL_FALSE);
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
			alSourcei(channel.source, AL_BUFFER, data->fBuffer);
			alSourcei(channel.source, AL_LOOPING, AL_TRUE);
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
	alSourcePlay(channel.source);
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
	alSourcePause(channel.source);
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

	ALint state = AL_STOPPED;
	alGetSourcei(channel.source, AL_SOURCE_STATE, &state);
	// A source that ran out just before the pause is finished by the next update.
	if (AL_STOPPED != state)
	{
		alSourcePlay(channel.source);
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
		alSourcef(channel.source, AL_SEC_OFFSET, ms / 1000.0f);
		channel.startedAt = clock - ms;
		return true;
	}
	else
	{
		ALint queued = 0;
		ALint processed = 0;
		alGetSourcei(channel.source, AL_BUFFERS_QUEUED, &queued);
		alGetSourcei(channel.source, AL_BUFFERS_PROCESSED, &processed);
		// The play in progress starts again at ms; the plays after it stay.
		int unplayed = std::max(1, queued - processed);
		channel.loops = channel.loops > INT_MAX - unplayed ? INT_MAX : channel.loops + unplayed;
		Unqueue(channel);
		channel.plays = channel.loops;
		QueueCopies(channel, std::min(channel.loops, CopiesFor(*data)));
		ms = data->fDurationMS > 0 ? std::min(ms, data->fDurationMS - 1) : 0;
		alSourcef(channel.source, AL_SEC_OFFSET, ms / 1000.0f);
		channel.startedAt = clock - ms;
	}

	// A paused channel keeps the position for its resume.
	if (!channel.paused)
	{
		alSourcePlay(channel.source);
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
Mixer::SetGainLimit(int channel, float volume, float Channel::*limit, int sourceParameter)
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
			alSourcef(fChannels[i].source, sourceParameter, volume);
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
	return SetGainLimit(channel, volume, &Channel::maxGain, AL_MAX_GAIN);
}

float
Mixer::GetMaxVolumeChannel(int channel) const
{
	return ChannelGain(channel, &Channel::maxGain);
}

bool
Mixer::SetMinVolumeChannel(int channel, float volume)
{
	return SetGainLimit(channel, volume, &Channel::minGain, AL_MIN_GAIN);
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
	alGetError();
	alListenerf(AL_GAIN, volume);
	return AL_NO_ERROR == alGetError();
}

float
Mixer::GetMasterVolume() const
{
	Guard guard(fLock);
	if (!fInitialized)
	{
		return -1.0f;
	}
	ALfloat volume = 0.0f;
	alGetListenerf(AL_GAIN, &volume);
	return volume;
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

enum ChannelQuery { kActive, kPlaying, kPaused };

bool
Answers(const MixerData* data, bool paused, ChannelQuery query)
{
	switch (query)
	{
		case kActive: return data != nullptr;
		case kPlaying: return data && !paused;
		default: return data && paused;
	}
}

} // namespace

#define KAV_MIXER_QUERY(Name, query) \
	int Mixer::Name##Channel(int channel) const \
	{ \
		Guard guard(fLock); \
		if (!fInitialized || channel < -1 || channel >= (int)fChannels.size()) { return -1; } \
		if (channel >= 0) { return Answers(fChannels[channel].data, fChannels[channel].paused, query) ? 1 : 0; } \
		int count = 0; \
		for (const Channel& c : fChannels) { count += Answers(c.data, c.paused, query) ? 1 : 0; } \
		return count; \
	} \
	int Mixer::Name##Source(unsigned source) const \
	{ \
		Guard guard(fLock); \
		int channel = GetChannel(source); \
		return channel < 0 ? -1 : Name##Channel(channel); \
	}

KAV_MIXER_QUERY(IsActive, kActive)
KAV_MIXER_QUERY(IsPlaying, kPlaying)
KAV_MIXER_QUERY(IsPaused, kPaused)

#undef KAV_MIXER_QUERY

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
	if (kDeviceOutput == fOutput)
	{
		alcDevicePauseSOFT(static_cast<ALCdevice*>(fDevice));
	}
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
	if (kDeviceOutput == fOutput)
	{
		alcDeviceResumeSOFT(static_cast<ALCdevice*>(fDevice));
	}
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
	MixerData& data = *channel.data;
	int64_t now = Now();

	if (channel.fading)
	{
		float t = channel.fadeLength > 0 ? (float)(now - channel.fadeStart) / channel.fadeLength : 1.0f;
		t = std::min(std::max(t, 0.0f), 1.0f);
		channel.gain = channel.fadeFrom + (channel.fadeTo - channel.fadeFrom) * t;
		ApplyGain(channel);
		if (t >= 1.0f)
		{
			channel.fading = false;
			if (channel.haltAfterFade)
			{
				Finish(index, false);
				return;
			}
		}
	}
	if (channel.expireAt >= 0 && now >= channel.expireAt)
	{
		Finish(index, false);
		return;
	}

	// The state first: a source that stopped has played all it had queued.
	ALint state = AL_PLAYING;
	alGetSourcei(channel.source, AL_SOURCE_STATE, &state);
	if (AL_STOPPED == state)
	{
		// A device lost since this update began stops every source: not an end.
		if (kDeviceOutput == fOutput && !fDeviceWatch->IsConnected(fDevice))
		{
			return;
		}
		// The end, or a stream that ran dry before its refill.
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
		alSourcePlay(channel.source);
		return;
	}

	ALint processed = 0;
	alGetSourcei(channel.source, AL_BUFFERS_PROCESSED, &processed);
	for (ALint i = 0; i < processed; ++i)
	{
		if (data.fPredecoded && channel.loops <= 0)
		{
			break;
		}
		ALuint buffer = 0;
		alSourceUnqueueBuffers(channel.source, 1, &buffer);
		if (data.fPredecoded)
		{
			QueueCopies(channel, 1);
		}
		else
		{
			data.fFreeBuffers.push_back(buffer);
		}
	}
	if (!data.fPredecoded)
	{
		FillStream(channel, data.fBuffersPerUpdate);
	}
}

} // namespace Kav
