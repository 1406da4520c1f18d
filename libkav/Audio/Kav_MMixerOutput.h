#ifndef Kav_MMixerOutput_H
#define Kav_MMixerOutput_H

#include <vector>

namespace Kav
{

// Where the mixer's channels play: the audio context that owns their sources
// and buffers. The mixer keeps the channel logic (loops, fades, expiry,
// streams, moves between devices) and speaks to its output only through
// these calls. Source and buffer names are the output's own (0 is none).
// Every call comes under the mixer's lock.
class MMixerOutput
{
	public:
		enum Output
		{
			// A playback device, played in real time.
			kDeviceOutput,
			// Nothing heard; the mixer's thread advances time in real time.
			kSilentOutput,
			// The caller renders the mix (Mixer::Render) and time moves with it.
			kLoopbackOutput,
		};

		enum SourceState
		{
			kInitial,
			kPlaying,
			kPaused,
			kStopped
		};
		enum SourceValue
		{
			kGain,
			kMinGain,
			kMaxGain,
			kSecondsOffset
		};

	public:
		virtual ~MMixerOutput() {}

	public:
		// Opens at the frequency; an output with a device falls back to being
		// silent when the device cannot be opened, or opens silent at once
		// without tryDevice. False when nothing could be opened.
		virtual bool Open(int frequency, bool tryDevice) = 0;
		virtual void Close() = 0;
		// What the open output is; for a device output, kSilentOutput while
		// its device is missing.
		virtual Output GetKind() const = 0;
		// Whether the output wants a device: it then goes back to one when it
		// can.
		virtual bool WantsDevice() const = 0;
		// The frequency the output actually plays at.
		virtual int GetFrequency() const = 0;
		// Mixes frames of interleaved stereo floats (the silent and loopback
		// kinds); buffer may not be null.
		virtual void Render(float* buffer, int frames) = 0;
		// An interruption: the device stops and resumes where it was.
		virtual void Pause() = 0;
		virtual void Resume() = 0;
		// The open device is still there; a default device can be opened.
		virtual bool IsConnected() = 0;
		virtual bool CanOpenDevice() = 0;

		// Forgets any earlier error; then whether a call since failed.
		virtual void ClearError() = 0;
		virtual bool HadError() = 0;

		virtual void GenSources(int count, unsigned* sources) = 0;
		virtual void DeleteSource(unsigned source) = 0;
		virtual void SetSourceValue(unsigned source, SourceValue value, float amount) = 0;
		// buffer 0 takes the source's buffer and queue away.
		virtual void SetSourceBuffer(unsigned source, unsigned buffer) = 0;
		virtual void SetSourceLooping(unsigned source, bool looping) = 0;
		virtual void PlaySource(unsigned source) = 0;
		virtual void PauseSource(unsigned source) = 0;
		virtual void RewindSource(unsigned source) = 0;
		virtual SourceState GetSourceState(unsigned source) = 0;
		virtual void QueueBuffer(unsigned source, unsigned buffer) = 0;
		// The oldest played buffer taken off the queue.
		virtual unsigned UnqueueBuffer(unsigned source) = 0;
		virtual int GetQueuedBuffers(unsigned source) = 0;
		virtual int GetProcessedBuffers(unsigned source) = 0;
		// What a game may have set on a source or the listener besides the
		// mixer's gains, carried to the new ones when the output moves.
		virtual std::vector<float> SaveSource(unsigned source) = 0;
		virtual void RestoreSource(unsigned source, const std::vector<float>& values) = 0;
		virtual std::vector<float> SaveListener() = 0;
		virtual void RestoreListener(const std::vector<float>& values) = 0;

		virtual void GenBuffers(int count, unsigned* buffers) = 0;
		virtual void DeleteBuffers(int count, const unsigned* buffers) = 0;
		// 16-bit samples, channels 1 or 2.
		virtual void BufferData(unsigned buffer, int channels, const void* bytes, int size, int frequency) = 0;

		// The listener's gain: the master volume.
		virtual void SetMasterGain(float gain) = 0;
		virtual float GetMasterGain() = 0;
};

} // namespace Kav

#endif
