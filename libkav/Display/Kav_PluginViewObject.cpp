/*
 * Places a plugin's object in the display tree: its own bounds are centred on the origin, and
 * Initialize translates them into position.
 */
#include "Kav_PluginViewObject.h"

namespace Kav
{

PluginViewObject::PluginViewObject(void* object, const Rect& bounds)
:	fObject(object),
	fBounds(bounds)
{
	fSelfBounds.SetCenterAndSize(0.0f, 0.0f, bounds.Width(), bounds.Height());
}

void
PluginViewObject::GetSelfBounds(Rect& out) const
{
	out = fSelfBounds;
}

bool
PluginViewObject::Initialize()
{
	Vertex2 center = fBounds.GetCenter();
	Translate(center.x, center.y);
	return true;
}

} // namespace Kav
