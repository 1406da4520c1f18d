/*
 * Answers the mixer's output calls without a sound library behind them. The only state is the
 * frequency given to Open, the next unused name and the master gain. Apart from handing out names,
 * the source and buffer calls change nothing and the queries about them give constants, so no
 * order of calls is needed.
 */
#ifndef Kav_NullMixerOutput_H
#define Kav_NullMixerOutput_H

#include "Kav_MMixerOutput.h"

namespace Kav
{

// An output with no audio library behind it: nothing is mixed, and a source
// has played all it was given as soon as it starts, so every play ends at
// the next update. For a mixer that must run where there is no sound at all.
class NullMixerOutput : public MMixerOutput
{
	public:
		NullMixerOutput() :
			fFrequency(0), fNextName(1), fMasterGain(1.0f) {}

	public:
		// Succeeds whatever is asked, tryDevice included; GetFrequency answers 0 until the first
		// call.
		virtual bool Open(int frequency, bool tryDevice) override
		{
			fFrequency = frequency;
			return true;
		}
		virtual void Close() override {}
		virtual Output GetKind() const override { return kSilentOutput; }
		virtual bool WantsDevice() const override { return false; }
		virtual int GetFrequency() const override { return fFrequency; }
		// Writes silence as two floats per frame, so 512 frames clear 1024 floats; a null buffer
		// or a count of zero or less writes nothing.
		virtual void Render(float* buffer, int frames) override;
		virtual void Pause() override {}
		virtual void Resume() override {}
		virtual bool IsConnected() override { return true; }
		virtual bool CanOpenDevice() override { return false; }

		virtual void ClearError() override {}
		virtual bool HadError() override { return false; }

		// Names start at 1 and go on through GenBuffers: two sources and then three buffers get 1,
		// 2 and 3, 4, 5. Deleting gives no name back.
		virtual void GenSources(int count, unsigned* sources) override { Name(count, sources); }
		virtual void DeleteSource(unsigned source) override {}
		virtual void SetSourceValue(unsigned source, SourceValue value, float amount) override {}
		virtual void SetSourceBuffer(unsigned source, unsigned buffer) override {}
		virtual void SetSourceLooping(unsigned source, bool looping) override {}
		virtual void PlaySource(unsigned source) override {}
		virtual void PauseSource(unsigned source) override {}
		virtual void RewindSource(unsigned source) override {}
		// PauseSource leaves no trace either, so a paused source also reads as stopped.
		virtual SourceState GetSourceState(unsigned source) override { return kStopped; }
		virtual void QueueBuffer(unsigned source, unsigned buffer) override {}
		virtual unsigned UnqueueBuffer(unsigned source) override { return 0; }
		virtual int GetQueuedBuffers(unsigned source) override { return 0; }
		virtual int GetProcessedBuffers(unsigned source) override { return 0; }
		virtual std::vector<float> SaveSource(unsigned source) override { return std::vector<float>(); }
		virtual void RestoreSource(unsigned source, const std::vector<float>& values) override {}
		// A list of one value, which RestoreListener takes back from index 0; an empty list leaves
		// the gain as it is.
		virtual std::vector<float> SaveListener() override { return std::vector<float>(1, fMasterGain); }
		virtual void RestoreListener(const std::vector<float>& values) override;

		virtual void GenBuffers(int count, unsigned* buffers) override { Name(count, buffers); }
		virtual void DeleteBuffers(int count, const unsigned* buffers) override {}
		virtual void BufferData(unsigned buffer, int channels, const void* bytes, int size, int frequency) override {}

		virtual void SetMasterGain(float gain) override { fMasterGain = gain; }
		virtual float GetMasterGain() override { return fMasterGain; }

	private:
		void Name(int count, unsigned* names);

	private:
		int fFrequency;
		unsigned fNextName;
		float fMasterGain;
};

} // namespace Kav

#endif
