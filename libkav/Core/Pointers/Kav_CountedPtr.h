/*
 * Shares one heap object among copies through a separately allocated count. Each non-null holder
 * accounts for one in that count, and the release that takes it to 0 frees the count and then the
 * object. A null pointer has no count at all.
 */
#ifndef Kav_CountedPtr_H
#define Kav_CountedPtr_H

#include "Kav_RefCount.h"

#include <stddef.h>

namespace Kav
{

// Shared pointer without weak references: the last holder deletes the object.
template <typename T>
class CountedPtr
{
	public:
		CountedPtr() :
			fCount(NULL), fObject(NULL) {}
		explicit CountedPtr(T* object) :
			fCount(NULL), fObject(object)
		{
			if (object)
			{
				// The count starts at 0, so this holder adds itself. Wrapping the same raw pointer
				// a second time would start an unrelated count and delete the object twice.
				fCount = RefCount::Create();
				fCount->Retain();
			}
		}
		CountedPtr(const CountedPtr& rhs) :
			fCount(rhs.fCount), fObject(rhs.fObject) { Retain(); }
		~CountedPtr() { Release(); }

		CountedPtr& operator=(const CountedPtr& rhs)
		{
			if (fCount != rhs.fCount)
			{
				// The local copy holds the new object through Release, which may delete an old
				// object that contains rhs itself.
				CountedPtr copy(rhs);
				Release();
				fCount = copy.fCount;
				fObject = copy.fObject;
				Retain();
			}
			return *this;
		}

	public:
		T* operator->() const { return fObject; }
		T& operator*() const { return *fObject; }
		T* GetObject() const { return fObject; }
		bool IsNull() const { return fObject == NULL; }
		bool NotNull() const { return fObject != NULL; }
		int32_t GetReferenceCount() const { return fCount ? fCount->GetValue() : 0; }

		void Release()
		{
			if (RefCount::Release(fCount))
			{
				delete fObject;
			}
			// Cleared so that a later Release, such as the destructor's, finds no count and does
			// nothing.
			fCount = NULL;
			fObject = NULL;
		}

	private:
		void Retain()
		{
			if (fCount)
			{
				fCount->Retain();
			}
		}

	private:
		RefCount* fCount;
		T* fObject;
};

} // namespace Kav

#endif
