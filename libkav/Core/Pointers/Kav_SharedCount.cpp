#include "Kav_SharedCount.h"

#include "Kav_Log.h"
#include "Kav_WeakCount.h"

namespace Kav
{

SharedCount::SharedCount(const SharedCount& rhs) :
	fCount(rhs.fCount)
{
	if (fCount)
	{
		fCount->RetainStrong();
	}
}

SharedCount::~SharedCount()
{
	if (fCount)
	{
		fCount->ReleaseStrong();
	}
}

SharedCount&
SharedCount::operator=(const WeakCount& rhs)
{
	Assign(rhs.GetUseCount());
	return *this;
}

// The new record is retained before the old one is released, so assigning a
// pointer that shares the record never drops the object on the way.
void
SharedCount::Assign(UseCount* count)
{
	if (count == fCount)
	{
		return;
	}
	if (count)
	{
		count->RetainStrong();
	}
	if (fCount)
	{
		fCount->ReleaseStrong();
	}
	fCount = count;
}

void
SharedCount::Log() const
{
	if (!fCount)
	{
		Kav_Log("\t[SharedCount] UseCount is NULL.");
		return;
	}
	fCount->Log();
}

} // namespace Kav
