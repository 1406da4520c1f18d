#ifndef Kav_LinuxMapLocationSource_H
#define Kav_LinuxMapLocationSource_H

#include "Kav_PlatformMapViewObject.h"

namespace Kav
{

class LinuxSensorManager;

// A map's user location from the shared location source: locations come only
// from the host's feed here, so location use counts as authorized exactly when
// the feed delivers locations, and disabled otherwise.
class LinuxMapLocationSource : public PlatformMapViewObject::LocationSource
{
	public:
		explicit LinuxMapLocationSource(LinuxSensorManager& sensors) :
			fSensors(sensors) {}
		virtual ~LinuxMapLocationSource() override {}

	public:
		virtual int GetStatus() const override;
		virtual bool GetLocation(PlatformMapViewObject::UserLocation& out) const override;
		virtual void SetObserving(const void* observer, bool isObserving) override;

	private:
		LinuxSensorManager& fSensors;
};

} // namespace Kav

#endif
