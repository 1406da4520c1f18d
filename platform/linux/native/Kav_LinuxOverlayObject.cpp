/*
 * Finds the object's index in its parent to remove it; the caller's pointer dangles afterwards.
 */
#include "Kav_LinuxOverlayObject.h"

#include "Kav_GroupObject.h"

namespace Kav
{

void
RemoveOverlayObject(DisplayObject* object)
{
	GroupObject* parent = object->GetParent();
	int index = parent ? parent->Find(object) : -1;
	if (index >= 0) { parent->Remove(index); }
	else { delete object; }
}

} // namespace Kav
