/*
 * Specialises the shape for rectangle paths, taking anchor bounds from the tesselator's base
 * rectangle and distortion from the path.
 */
#include "Kav_RectObject.h"

#include "Kav_RectPath.h"
#include "Kav_TesselatorRect.h"

namespace Kav
{

RectObject*
RectObject::NewRect(Kav_Allocator* allocator, float width, float height)
{
	return new RectObject(RectPath::NewRect(allocator, width, height));
}

RectObject::RectObject(RectPath* path) :
	ShapeObject(path)
{
}

RectPath&
RectObject::GetRectPath() const
{
	// The cast relies on the constructor, which accepts only a RectPath.
	return static_cast<RectPath&>(GetPath());
}

void
RectObject::GetSelfBoundsForAnchor(Rect& out) const
{
	GetRectPath().GetRectTesselator().GetBaseBounds(out);
}

bool
RectObject::IsQuadDistorted() const
{
	return GetRectPath().IsDistorted();
}

} // namespace Kav
