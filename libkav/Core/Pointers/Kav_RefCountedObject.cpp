/*
 * Drops one reference and may delete the object, so a caller must not touch it after its own last
 * Release.
 */
#include "Kav_RefCountedObject.h"

namespace Kav
{

void
RefCountedObject::Release()
{
	--fCount;
	if (fCount <= 0)
	{
		delete this;
	}
}

} // namespace Kav
