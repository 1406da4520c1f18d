/*
 * Keeps the session the engine asks, with a static base object standing in while none is
 * registered, and sorts property codes by value type.
 */
#include "Kav_PlatformAudioSessionManager.h"

namespace Kav
{

namespace
{

PlatformAudioSessionManager sBase;
PlatformAudioSessionManager* sShared = nullptr;

// Packs the first letter highest, so "chbd" gives 0x63686264; constexpr lets the results serve as
// case labels.
constexpr uint32_t
Code(const char (&name)[5])
{
	return (uint32_t)name[0] << 24 | (uint32_t)name[1] << 16 | (uint32_t)name[2] << 8 | (uint32_t)name[3];
}

} // namespace

PlatformAudioSessionManager*
PlatformAudioSessionManager::SharedInstance()
{
	return sShared ? sShared : &sBase;
}

void
PlatformAudioSessionManager::SetSharedInstance(PlatformAudioSessionManager* manager)
{
	sShared = manager;
}

int
PlatformAudioSessionManager::GetPropertyType(uint32_t code) const
{
	switch (code)
	{
		case Code("chbd"):
		case Code("chov"):
		case Code("cilt"):
		case Code("colt"):
		case Code("iobd"):
			return kTypeFloat32;
		case Code("chsr"):
		case Code("hwsr"):
			return kTypeFloat64;
		case Code("wxyz"):
			return kTypeBool;
		default:
			return kTypeUInt32;
	}
}

} // namespace Kav
