#ifndef Kav_SharedCount_H
#define Kav_SharedCount_H

#include "Kav_UseCount.h"

namespace Kav
{

class WeakCount;

// The strong half of a UseCount record.
class SharedCount
{
	public:
		SharedCount() :
			fCount(NULL) {}
		// Adopts a new record whose strong count already counts this holder.
		explicit SharedCount(UseCount* adopted) :
			fCount(adopted) {}
		SharedCount(const SharedCount& rhs);
		~SharedCount();

	public:
		SharedCount& operator=(const SharedCount& rhs)
		{
			Assign(rhs.fCount);
			return *this;
		}
		SharedCount& operator=(UseCount* count)
		{
			Assign(count);
			return *this;
		}
		SharedCount& operator=(const WeakCount& rhs);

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
