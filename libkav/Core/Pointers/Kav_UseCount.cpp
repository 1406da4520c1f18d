/*
 * Deletes the object when the strong count runs out and the record itself when the weak count
 * does.
 */
#include "Kav_UseCount.h"

#include "Kav_Log.h"

namespace Kav
{

void
UseCount::ReleaseStrong()
{
	if (--fStrong > 0)
	{
		return;
	}
	DeletePointee();
	// The strong side's own weak reference goes last, so weak pointers dropped by the object's
	// destructor cannot free the record during DeletePointee.
	ReleaseWeak();
}

void
UseCount::ReleaseWeak()
{
	if (--fWeak == 0)
	{
		delete this;
	}
}

void
UseCount::Log() const
{
	Kav_Log("\t[%p]\tstrong(%d)\tweak(%d)", static_cast<const void*>(this), fStrong, fWeak);
}

} // namespace Kav
