/*
 * Allocates and frees counts, and reports through Release when the caller dropped the last
 * reference; a null count gives false.
 */
#include "Kav_RefCount.h"

#include <stddef.h>

namespace Kav
{

RefCount*
RefCount::Create()
{
	return new RefCount();
}

void
RefCount::Destroy(RefCount* count)
{
	delete count;
}

bool
RefCount::Release(RefCount* count)
{
	if (!count)
	{
		return false;
	}
	if (count->fValue-- == 1)
	{
		delete count;
		return true;
	}
	return false;
}

} // namespace Kav
