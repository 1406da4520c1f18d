#ifndef Kav_MPaintObserver_H
#define Kav_MPaintObserver_H

#include <stdint.h>

namespace Kav
{

class CPUResource;

// The display object's dirty flags that paints, paths and effects raise
// (DisplayObject::DirtyFlag has the same values).
enum PaintObserverFlag
{
	kObserverGeometryFlag = 0x001,
	kObserverPaintFlag = 0x002,
	kObserverColorFlag = 0x004,
	kObserverTransformFlag = 0x008,
	kObserverProgramFlag = 0x010
};

// What a paint and its effect need of the display object they fill: dirty
// flags to rebuild its draw records and a release queue for renderer
// resources that a frame in flight may still name.
class MPaintObserver
{
	public:
		// flags are PaintObserverFlag bits.
		virtual void Invalidate(uint16_t flags) = 0;
		virtual void QueueRelease(CPUResource* resource) = 0;

	protected:
		~MPaintObserver() {}
};

} // namespace Kav

#endif
