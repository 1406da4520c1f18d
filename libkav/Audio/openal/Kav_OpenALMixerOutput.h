#ifndef Kav_OpenALMixerOutput_H
#define Kav_OpenALMixerOutput_H

#include "Kav_MMixerOutput.h"

namespace Kav
{

// The mixer's outputs over OpenAL: one device and context, current for the
// process while open, whose sources and buffers the channels play on. The
// device and loopback outputs differ in what they open.
class OpenALMixerOutput : public MMixerOutput
{
	public:
		OpenALMixerOutput();
		virtual ~OpenALMixerOutput();

		OpenALMixerOutput(const OpenALMixerOutput&) = delete;
		OpenALMixerOutput& operator=(const OpenALMixerOutput&) = delete;

	public:
		virtual void Close() override;
		virtual int GetFrequency() const override { return fFrequency; }
		virtual void Render(float* buffer, int frames) override;
		virtual void Pause() override {}
		virtual void Resume() override {}
		virtual bool IsConnected() override { return true; }
		virtual bool CanOpenDevice() override { return false; }

		virtual void ClearError() override;
		virtual bool HadError() override;

		virtual void GenSources(int count, unsigned* sources) override;
		virtual void DeleteSource(unsigned source) override;
		virtual void SetSourceValue(unsigned source, SourceValue value, float amount) override;
		virtual void SetSourceBuffer(unsigned source, unsigned buffer) override;
		virtual void SetSourceLooping(unsigned source, bool looping) override;
		virtual void PlaySource(unsigned source) override;
		virtual void PauseSource(unsigned source) override;
		virtual void RewindSource(unsigned source) override;
		virtual SourceState GetSourceState(unsigned source) override;
		virtual void QueueBuffer(unsigned source, unsigned buffer) override;
		virtual unsigned UnqueueBuffer(unsigned source) override;
		virtual int GetQueuedBuffers(unsigned source) override;
		virtual int GetProcessedBuffers(unsigned source) override;
		virtual std::vector<float> SaveSource(unsigned source) override;
		virtual void RestoreSource(unsigned source, const std::vector<float>& values) override;
		virtual std::vector<float> SaveListener() override;
		virtual void RestoreListener(const std::vector<float>& values) override;

		virtual void GenBuffers(int count, unsigned* buffers) override;
		virtual void DeleteBuffers(int count, const unsigned* buffers) override;
		virtual void BufferData(unsigned buffer, int channels, const void* bytes, int size, int frequency) override;

		virtual void SetMasterGain(float gain) override;
		virtual float GetMasterGain() override;

	protected:
		// The default playback device at the frequency.
		bool OpenDevice(int frequency);
		// A device that plays nothing and mixes only when rendered.
		bool OpenLoopback(int frequency);
		// The open ALCdevice; null when closed.
		void* GetDevice() const { return fDevice; }

	private:
		bool MakeCurrent(void* device, const int* attributes);

	private:
		void* fDevice;
		void* fContext;
		int fFrequency;
};

} // namespace Kav

#endif
