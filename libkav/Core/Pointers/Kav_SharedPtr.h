/*
 * Pairs a raw pointer with a SharedCount, which does all the counting as the pointer is copied,
 * assigned or destroyed. The first SharedPtr for an object creates the count record, and copies
 * and pointers locked from a WeakPtr join it. The raw pointer is only for access and never decides
 * the object's lifetime.
 */
#ifndef Kav_SharedPtr_H
#define Kav_SharedPtr_H

#include "Kav_SharedCount.h"
#include "Kav_WeakCount.h"

namespace Kav
{

// Only declared here, because the WeakPtr header includes this one; code that builds a SharedPtr
// from a weak one needs that header too.
template <typename T>
class WeakPtr;

// Strong reference to a heap object; the last one deletes it.
template <typename T>
class SharedPtr
{
	public:
		SharedPtr() :
			fPointer(NULL), fCount() {}
		// Each raw pointer may be wrapped only once, as every call makes a new record. The record
		// keeps the type T it was made with, so the object is deleted as that type even when the
		// last holder is a SharedPtr to a base class.
		explicit SharedPtr(T* pointer) :
			fPointer(pointer),
			fCount(pointer ? new UseCountImpl<T>(pointer) : NULL)
		{
		}
		// Empty when the object is gone.
		explicit SharedPtr(const WeakPtr<T>& weak) :
			fPointer(NULL),
			fCount()
		{
			if (weak.IsValid())
			{
				// Assigning from the weak count adds a strong reference to the existing record.
				fCount = weak.GetCount();
				fPointer = weak.GetPointer();
			}
		}
		SharedPtr(const SharedPtr& rhs) :
			fPointer(rhs.fPointer), fCount(rhs.fCount) {}
		// Shares the record of a pointer to a derived class.
		template <typename U>
		SharedPtr(const SharedPtr<U>& rhs) :
			fPointer(rhs.GetPointer()), fCount(rhs.GetCount())
		{
		}

		SharedPtr& operator=(const SharedPtr& rhs)
		{
			fCount = rhs.fCount;
			fPointer = rhs.fPointer;
			return *this;
		}

	public:
		T* operator->() const { return fPointer; }
		T& operator*() const { return *fPointer; }
		T* GetPointer() const { return fPointer; }
		bool IsNull() const { return fPointer == NULL; }
		bool NotNull() const { return fPointer != NULL; }
		explicit operator bool() const { return NotNull(); }

		const SharedCount& GetCount() const { return fCount; }
		int GetReferenceCount() const { return fCount.GetUseCount() ? fCount.GetUseCount()->GetStrongCount() : 0; }

		// Equality compares addresses, so two empty pointers are equal.
		bool operator==(const SharedPtr& rhs) const { return fPointer == rhs.fPointer; }
		bool operator!=(const SharedPtr& rhs) const { return fPointer != rhs.fPointer; }

	private:
		T* fPointer;
		SharedCount fCount;
};

} // namespace Kav

#endif
