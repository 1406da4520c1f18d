#ifndef Kav_WeakPtr_H
#define Kav_WeakPtr_H

#include "Kav_SharedPtr.h"

namespace Kav
{

// Weak reference: keeps the count record alive but not the object. Turn it
// into a SharedPtr (empty when the object is gone) to use the object.
template <typename T>
class WeakPtr
{
	public:
		WeakPtr() :
			fPointer(NULL), fCount() {}
		WeakPtr(const SharedPtr<T>& shared) :
			fPointer(shared.GetPointer()), fCount(shared.GetCount()) {}
		WeakPtr(const WeakPtr& rhs) :
			fPointer(rhs.fPointer), fCount(rhs.fCount) {}

		WeakPtr& operator=(const WeakPtr& rhs)
		{
			fCount = rhs.fCount;
			fPointer = rhs.fPointer;
			return *this;
		}
		WeakPtr& operator=(const SharedPtr<T>& rhs) { return *this = WeakPtr(rhs); }

	public:
		bool IsValid() const { return fCount.IsValid(); }
		bool IsNull() const { return !IsValid(); }
		SharedPtr<T> Lock() const { return SharedPtr<T>(*this); }

		T* GetPointer() const { return fPointer; }
		const WeakCount& GetCount() const { return fCount; }

	private:
		T* fPointer;
		WeakCount fCount;
};

} // namespace Kav

#endif
