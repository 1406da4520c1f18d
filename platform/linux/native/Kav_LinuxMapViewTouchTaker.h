#ifndef Kav_LinuxMapViewTouchTaker_H
#define Kav_LinuxMapViewTouchTaker_H

#include "Kav_LinuxTouchTaker.h"
#include "Kav_ValidityHandle.h"

#include <map>

namespace Kav
{

class LinuxPlatform;
class PlatformMapViewObject;

// A map view lies over the game like a text control: a finger that comes
// down on it is the map's until it lifts, and the map makes its gestures and
// taps of them. A mouse wheel over it zooms it.
class LinuxMapViewTouchTaker : public LinuxTouchTaker
{
	public:
		LinuxMapViewTouchTaker(const LinuxPlatform& platform) :
			fPlatform(platform) {}

	public:
		virtual bool TakeTouch(int phase, float x, float y, int64_t finger) override;
		virtual bool TakeWheel(float x, float y, float notches) override;

	private:
		struct MapFinger
		{
				PlatformMapViewObject* map;
				ValidityHandle validity;
		};

		const LinuxPlatform& fPlatform;
		// Fingers that went down on a map view, with that map.
		std::map<int64_t, MapFinger> fFingers;
};

} // namespace Kav

#endif
