#ifndef Kav_LightPtrArray_H
#define Kav_LightPtrArray_H

#include "Kav_PtrArray.h"

namespace Kav
{

// Array of pointers that does not own its elements.
template <typename T>
class LightPtrArray : public PtrArray<T>
{
	public:
		LightPtrArray(Kav_Allocator* allocator) :
			PtrArray<T>(allocator) {}
		virtual ~LightPtrArray() { LightPtrArray::Empty(); }

	public:
		virtual void Empty() { Array<T*>::Remove(0, this->fLength); }
};

} // namespace Kav

#endif
