#ifndef Kav_PtrArray_H
#define Kav_PtrArray_H

#include "Kav_Array.h"

namespace Kav
{

// Array of pointers that owns its elements: emptying, removing with
// deleteElements, or destroying it deletes them.
template <typename T>
class PtrArray : public Array<T*>
{
	public:
		typedef Array<T*> Super;

	public:
		PtrArray(Kav_Allocator* allocator) :
			Super(allocator) {}
		virtual ~PtrArray() { PtrArray::Empty(); }

	public:
		void Remove(int index, int count, bool deleteElements)
		{
			if (this->fLength <= 0)
			{
				return;
			}
			if (count > this->fLength - index)
			{
				count = this->fLength - index;
			}
			if (count < 1)
			{
				return;
			}
			if (deleteElements)
			{
				for (int i = index; i < index + count; i++)
				{
					delete this->WriteAccess()[i];
				}
			}
			Super::Remove(index, count);
		}

		// A destructor may append to this array meanwhile: only the slots present
		// at entry are deleted and removed, so later ones move to the front.
		virtual void Empty()
		{
			int length = this->fLength;
			for (int i = 0; i < length; i++)
			{
				delete this->WriteAccess()[i];
			}
			Super::Remove(0, length);
		}
};

} // namespace Kav

#endif
