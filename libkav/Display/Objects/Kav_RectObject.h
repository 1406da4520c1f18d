#ifndef Kav_RectObject_H
#define Kav_RectObject_H

#include "Kav_ShapeObject.h"

namespace Kav
{

class RectPath;

// A shape over a rectangle path; images, snapshots, sprites and text derive
// from it. Its anchor refers to the undistorted rectangle.
class RectObject : public ShapeObject
{
	public:
		static RectObject* NewRect(Kav_Allocator* allocator, float width, float height);

	public:
		// Takes ownership of the path.
		RectObject(RectPath* path);

	public:
		virtual void GetSelfBoundsForAnchor(Rect& out) const override;
		virtual bool IsQuadDistorted() const override;

	public:
		RectPath& GetRectPath() const;
};

} // namespace Kav

#endif
