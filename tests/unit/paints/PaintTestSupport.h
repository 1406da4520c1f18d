#ifndef PaintTestSupport_H
#define PaintTestSupport_H

#include "Kav_MPaintObserver.h"

#include <stdint.h>
#include <vector>

namespace Kav
{
class CPUResource;
}

// Stands in for the display object a paint fills: records every flag and
// release it is handed, and frees the released resources like the scene's
// release queue would.
class RecordingObserver : public Kav::MPaintObserver
{
	public:
		~RecordingObserver();

		virtual void Invalidate(uint16_t flags);
		virtual void QueueRelease(Kav::CPUResource* resource);

		std::vector<uint16_t> fFlags;
		std::vector<Kav::CPUResource*> fReleased;
};

#endif
