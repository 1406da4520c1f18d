/*
 * Keeps a record's weak count in step with the handles that point to it: construction from a
 * non-empty handle adds one, and destruction takes one off. The record can thus still report a
 * strong count of 0 after the object is gone.
 */
#include "Kav_WeakCount.h"

#include "Kav_Log.h"
#include "Kav_SharedCount.h"

namespace Kav
{

WeakCount::WeakCount(const WeakCount& rhs) :
	fCount(rhs.fCount)
{
	if (fCount)
	{
		fCount->RetainWeak();
	}
}

WeakCount::WeakCount(const SharedCount& rhs) :
	fCount(rhs.GetUseCount())
{
	if (fCount)
	{
		fCount->RetainWeak();
	}
}

WeakCount::~WeakCount()
{
	if (fCount)
	{
		fCount->ReleaseWeak();
	}
}

void
WeakCount::Assign(UseCount* count)
{
	// The same record is already counted for this handle, so nothing changes.
	if (count == fCount)
	{
		return;
	}
	if (count)
	{
		count->RetainWeak();
	}
	if (fCount)
	{
		fCount->ReleaseWeak();
	}
	fCount = count;
}

void
WeakCount::Log() const
{
	if (!fCount)
	{
		Kav_Log("\t[WeakCount] UseCount is NULL.");
		return;
	}
	fCount->Log();
}

} // namespace Kav
