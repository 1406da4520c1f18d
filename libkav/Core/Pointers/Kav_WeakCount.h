#ifndef Kav_WeakCount_H
#define Kav_WeakCount_H

#include "Kav_UseCount.h"

namespace Kav
{

class SharedCount;

// The weak half of a UseCount record: keeps the record, not the object.
class WeakCount
{
	public:
		WeakCount() :
			fCount(NULL) {}
		WeakCount(const WeakCount& rhs);
		WeakCount(const SharedCount& rhs);
		~WeakCount();

	public:
		WeakCount& operator=(const WeakCount& rhs)
		{
			Assign(rhs.fCount);
			return *this;
		}
		WeakCount& operator=(UseCount* count)
		{
			Assign(count);
			return *this;
		}

		// The object still exists.
		bool IsValid() const { return fCount && fCount->GetStrongCount() > 0; }
		UseCount* GetUseCount() const { return fCount; }
		void Log() const;

	private:
		void Assign(UseCount* count);

	private:
		UseCount* fCount;
};

} // namespace Kav

#endif
