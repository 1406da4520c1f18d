#ifndef Kav_OpenALDeviceOutput_H
#define Kav_OpenALDeviceOutput_H

#include "Kav_OpenALMixerOutput.h"

namespace Kav
{

class MMixerDevice;

// The default playback device. Without one (no sound card, the device
// unplugged) it is silent: an OpenAL loopback that the mixer's thread mixes
// in real time and throws away, until the mixer moves it back to a device.
class OpenALDeviceOutput : public OpenALMixerOutput
{
	public:
		OpenALDeviceOutput();

	public:
		virtual bool Open(int frequency, bool tryDevice) override;
		virtual void Close() override;
		virtual Output GetKind() const override { return fIsOnDevice ? kDeviceOutput : kSilentOutput; }
		virtual bool WantsDevice() const override { return true; }
		virtual void Pause() override;
		virtual void Resume() override;
		virtual bool IsConnected() override;
		virtual bool CanOpenDevice() override;

		// Replaces OpenAL's answers about the playback device (null: back to
		// them); the output does not own it.
		void SetDeviceWatch(MMixerDevice* watch);

	private:
		MMixerDevice* fDeviceWatch;
		bool fIsOnDevice;
};

} // namespace Kav

#endif
