/*
 * Implements the mixer's output on an OpenAL device and its context. OpenDevice or OpenLoopback
 * has to succeed first; both go through MakeCurrent, which makes the new context current. The
 * source, buffer and listener methods name no context, so they act on whichever is current.
 * SaveSource and SaveListener read settings into flat float lists, which RestoreSource and
 * RestoreListener write back in the same order, so the settings can outlive a context.
 */
#include "Kav_OpenALMixerOutput.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

namespace Kav
{

namespace
{

ALenum
ParameterFor(MMixerOutput::SourceValue value)
{
	switch (value)
	{
		case MMixerOutput::kGain: return AL_GAIN;
		case MMixerOutput::kMinGain: return AL_MIN_GAIN;
		case MMixerOutput::kMaxGain: return AL_MAX_GAIN;
		// Whatever is not one of the three gains sets the play position, in seconds.
		default: return AL_SEC_OFFSET;
	}
}

const ALenum kSourceFloats[] = { AL_PITCH, AL_REFERENCE_DISTANCE, AL_ROLLOFF_FACTOR, AL_MAX_DISTANCE,
	AL_CONE_INNER_ANGLE, AL_CONE_OUTER_ANGLE, AL_CONE_OUTER_GAIN };
const ALenum kSourceVectors[] = { AL_POSITION, AL_VELOCITY, AL_DIRECTION };
// Seven single floats, three vectors of three and the relative flag: 7 + 9 + 1 = 17.
const size_t kSourceValues = sizeof(kSourceFloats) / sizeof(ALenum) + 3 * sizeof(kSourceVectors) / sizeof(ALenum) + 1;

// Gain, position, velocity, orientation (at and up).
const size_t kListenerValues = 1 + 3 + 3 + 6;

} // namespace

OpenALMixerOutput::OpenALMixerOutput() :
	fDevice(nullptr),
	fContext(nullptr),
	fFrequency(0)
{
}

OpenALMixerOutput::~OpenALMixerOutput()
{
	Close();
}

// ----------------------------------------------------------------------------
// Device and context

bool
OpenALMixerOutput::MakeCurrent(void* device, const int* attributes)
{
	ALCdevice* alDevice = static_cast<ALCdevice*>(device);
	ALCcontext* context = alcCreateContext(alDevice, attributes);
	if (!context || !alcMakeContextCurrent(context))
	{
		if (context) { alcDestroyContext(context); }
		// The device is closed here on failure, so OpenDevice and OpenLoopback just return false
		// and must not close it again.
		alcCloseDevice(alDevice);
		return false;
	}
	fDevice = device;
	fContext = context;
	return true;
}

bool
OpenALMixerOutput::OpenDevice(int frequency)
{
	ALCdevice* device = alcOpenDevice(nullptr);
	if (!device)
	{
		return false;
	}
	ALCint attributes[] = { ALC_FREQUENCY, frequency, 0 };
	if (!MakeCurrent(device, attributes))
	{
		return false;
	}
	// The frequency asked for is only a hint to a playback device, so the rate it really took is
	// read back; the request stands if the answer is not positive.
	ALCint actual = 0;
	alcGetIntegerv(device, ALC_FREQUENCY, 1, &actual);
	fFrequency = actual > 0 ? actual : frequency;
	return true;
}

bool
OpenALMixerOutput::OpenLoopback(int frequency)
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
	// A loopback device renders in the format the context attributes name, so support is checked
	// first. MakeCurrent has not run yet, so this branch closes the device itself.
	if (!alcIsRenderFormatSupportedSOFT(device, frequency, ALC_STEREO_SOFT, ALC_FLOAT_SOFT))
	{
		alcCloseDevice(device);
		return false;
	}
	ALCint attributes[] = {
		ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
		ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
		ALC_FREQUENCY, frequency,
		0
	};
	if (!MakeCurrent(device, attributes))
	{
		return false;
	}
	fFrequency = frequency;
	return true;
}

void
OpenALMixerOutput::Close()
{
	if (fContext)
	{
		// A context should not be current when it is destroyed, and has to be gone before its
		// device is closed. Both pointers are nulled, so a second Close, such as the destructor's,
		// does nothing.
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

void
OpenALMixerOutput::Render(float* buffer, int frames)
{
	if (fDevice)
	{
		// Writes interleaved stereo floats, the format set in OpenLoopback, so the buffer needs
		// two per frame: 512 frames fill 1024 floats.
		alcRenderSamplesSOFT(static_cast<ALCdevice*>(fDevice), buffer, frames);
	}
}

// OpenAL keeps an error until it is read, so an old one has to be read away before the call that
// HadError is to judge. HadError resets the state too, so asking twice does not give the same
// answer twice.
void
OpenALMixerOutput::ClearError()
{
	alGetError();
}

bool
OpenALMixerOutput::HadError()
{
	return AL_NO_ERROR != alGetError();
}

// ----------------------------------------------------------------------------
// Sources

void
OpenALMixerOutput::GenSources(int count, unsigned* sources)
{
	alGenSources(count, sources);
}

void
OpenALMixerOutput::DeleteSource(unsigned source)
{
	alDeleteSources(1, &source);
}

void
OpenALMixerOutput::SetSourceValue(unsigned source, SourceValue value, float amount)
{
	alSourcef(source, ParameterFor(value), amount);
}

void
OpenALMixerOutput::SetSourceBuffer(unsigned source, unsigned buffer)
{
	alSourcei(source, AL_BUFFER, (ALint)buffer);
}

void
OpenALMixerOutput::SetSourceLooping(unsigned source, bool looping)
{
	alSourcei(source, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
}

void
OpenALMixerOutput::PlaySource(unsigned source)
{
	alSourcePlay(source);
}

void
OpenALMixerOutput::PauseSource(unsigned source)
{
	alSourcePause(source);
}

void
OpenALMixerOutput::RewindSource(unsigned source)
{
	alSourceRewind(source);
}

// A source that cannot be asked (none open) answers kInitial: neither ended
// nor paused.
MMixerOutput::SourceState
OpenALMixerOutput::GetSourceState(unsigned source)
{
	ALint state = AL_INITIAL;
	alGetSourcei(source, AL_SOURCE_STATE, &state);
	switch (state)
	{
		case AL_PLAYING: return kPlaying;
		case AL_PAUSED: return kPaused;
		case AL_STOPPED: return kStopped;
		default: return kInitial;
	}
}

void
OpenALMixerOutput::QueueBuffer(unsigned source, unsigned buffer)
{
	alSourceQueueBuffers(source, 1, &buffer);
}

unsigned
OpenALMixerOutput::UnqueueBuffer(unsigned source)
{
	// Stays 0, which names no real buffer, when the source has no processed buffer to give back.
	ALuint buffer = 0;
	alSourceUnqueueBuffers(source, 1, &buffer);
	return buffer;
}

int
OpenALMixerOutput::GetQueuedBuffers(unsigned source)
{
	ALint queued = 0;
	alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
	return queued;
}

int
OpenALMixerOutput::GetProcessedBuffers(unsigned source)
{
	ALint processed = 0;
	alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
	return processed;
}

// The list holds the single floats, the vectors and the relative flag, in that order. Gain,
// looping, buffers and play position are not in it.
std::vector<float>
OpenALMixerOutput::SaveSource(unsigned source)
{
	std::vector<float> values;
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
OpenALMixerOutput::RestoreSource(unsigned source, const std::vector<float>& values)
{
	// A list of another length, such as an empty one, is ignored as a whole; past this check the
	// reads up to values[16] stay in range.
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

// A lost device's context still answers for its listener.
std::vector<float>
OpenALMixerOutput::SaveListener()
{
	// These defaults stay where a query writes nothing: gain 1, position and velocity 0, facing
	// (0, 0, -1) with up (0, 1, 0). The offsets 0, 1, 4 and 7 must match RestoreListener.
	std::vector<float> values = { 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f };
	alGetListenerf(AL_GAIN, &values[0]);
	alGetListenerfv(AL_POSITION, &values[1]);
	alGetListenerfv(AL_VELOCITY, &values[4]);
	alGetListenerfv(AL_ORIENTATION, &values[7]);
	return values;
}

void
OpenALMixerOutput::RestoreListener(const std::vector<float>& values)
{
	if (values.size() != kListenerValues) { return; }
	alListenerf(AL_GAIN, values[0]);
	alListenerfv(AL_POSITION, &values[1]);
	alListenerfv(AL_VELOCITY, &values[4]);
	alListenerfv(AL_ORIENTATION, &values[7]);
}

// ----------------------------------------------------------------------------
// Buffers and the listener

void
OpenALMixerOutput::GenBuffers(int count, unsigned* buffers)
{
	alGenBuffers(count, buffers);
}

void
OpenALMixerOutput::DeleteBuffers(int count, const unsigned* buffers)
{
	alDeleteBuffers(count, buffers);
}

void
OpenALMixerOutput::BufferData(unsigned buffer, int channels, const void* bytes, int size, int frequency)
{
	// Samples are 16-bit, and any channel count but 1 is taken as stereo. The size is in bytes:
	// 4000 bytes are 2000 mono or 1000 stereo frames.
	ALenum format = 1 == channels ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
	alBufferData(buffer, format, bytes, size, frequency);
}

void
OpenALMixerOutput::SetMasterGain(float gain)
{
	alListenerf(AL_GAIN, gain);
}

float
OpenALMixerOutput::GetMasterGain()
{
	ALfloat gain = 0.0f;
	alGetListenerf(AL_GAIN, &gain);
	return gain;
}

} // namespace Kav
