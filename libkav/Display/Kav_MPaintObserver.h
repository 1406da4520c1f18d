#ifndef Kav_MPaintObserver_H
#define Kav_MPaintObserver_H

#include <stdint.h>

namespace Kav
{

class CPUResource;

// What a paint and its effect need of the display object they fill: dirty
// flags to rebuild its draw records and a release queue for renderer
// resources that a frame in flight may still name.
class MPaintObserver
{
	public:
		// flags are the display object's dirty flags: 0x01 geometry, 0x02
		// paint, 0x04 colour, 0x08 transform, 0x10 program.
		virtual void Invalidate(uint16_t flags) = 0;
		virtual void QueueRelease(CPUResource* resource) = 0;

	protected:
		~MPaintObserver() {}
};

} // namespace Kav

#endif
