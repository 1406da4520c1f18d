#ifndef Kav_MMixerDevice_H
#define Kav_MMixerDevice_H

namespace Kav
{

// What the device output asks about its playback device while it plays on it:
// whether it is still there and, after it went, whether a default device can
// be opened again. Its own answers come from OpenAL; a test gives one whose
// device goes away and comes back.
class MMixerDevice
{
	public:
		virtual ~MMixerDevice() {}

	public:
		// device: the open ALCdevice.
		virtual bool IsConnected(void* device) = 0;
		virtual bool CanOpenDefault() = 0;
};

} // namespace Kav

#endif
