/*
 * Hands fingers and wheel turns to the map view under them. A finger's first phase looks up the
 * map by position and records it; later phases go by that record, so a drag that leaves the map
 * still reaches it. A false result means the input was not taken.
 */
#include "Kav_LinuxMapViewTouchTaker.h"

#include "Kav_LinuxPlatform.h"
#include "Kav_PlatformMapViewObject.h"
#include "Kav_TouchEvent.h"

namespace Kav
{

bool
LinuxMapViewTouchTaker::TakeTouch(int phase, float x, float y, int64_t finger)
{
	if (phase == TouchEvent::kBegan)
	{
		PlatformMapViewObject* map = fPlatform.MapViewAt(x, y);
		if (!map) { return false; }
		fFingers[finger] = MapFinger{ map, map->GetValidity() };
		map->TouchBegan(finger, x, y);
		return true;
	}
	auto it = fFingers.find(finger);
	if (it == fFingers.end()) { return false; }
	// A map removed under the finger hears no more of it.
	PlatformMapViewObject* map = it->second.validity.IsValid() ? it->second.map : nullptr;
	if (phase == TouchEvent::kEnded || phase == TouchEvent::kCancelled)
	{
		fFingers.erase(it);
		if (map) { map->TouchEnded(finger, x, y, phase == TouchEvent::kCancelled); }
	}
	else if (map)
	{
		map->TouchMoved(finger, x, y);
	}
	// Taken even when the map is gone: the game never saw this finger come down.
	return true;
}

bool
LinuxMapViewTouchTaker::TakeWheel(float x, float y, float notches)
{
	PlatformMapViewObject* map = fPlatform.MapViewAt(x, y);
	if (!map) { return false; }
	map->Wheel(x, y, notches);
	return true;
}

} // namespace Kav
