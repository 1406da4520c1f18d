#ifndef Kav_MDisplayObjectExtensions_H
#define Kav_MDisplayObjectExtensions_H

#include "Kav_LuaProxyVTable.h"

namespace Kav
{

// What a subsystem above the display attaches to a display object (physics
// attaches its body): a second property table for the object's proxy, told
// when the object moves. The object owns it, so the display never includes
// the subsystem.
class MDisplayObjectExtensions : public LuaProxyVTable
{
	public:
		// The owner moved (or turned, when rotated) outside the subsystem's own
		// update.
		virtual void DidMove(bool rotated) = 0;
};

} // namespace Kav

#endif
