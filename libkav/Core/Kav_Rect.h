#ifndef Kav_Rect_H
#define Kav_Rect_H

#include "Kav_Vertex2.h"

namespace Kav
{

// Axis-aligned box; empty when xMin is 2^31.
struct Rect
{
		static constexpr float kEmptyMarker = 2147483648.0f;

		Rect() :
			xMin(kEmptyMarker), yMin(0.0f), xMax(0.0f), yMax(0.0f) {}
		Rect(float xMin_, float yMin_, float xMax_, float yMax_) :
			xMin(xMin_), yMin(yMin_), xMax(xMax_), yMax(yMax_)
		{
		}
		// A copy grown by outset on every side; an empty rect gives {-o, -o, o, o}.
		Rect(const Rect& rect, float outset);

		void SetEmpty() { xMin = kEmptyMarker; }
		bool NotEmpty() const { return xMin != kEmptyMarker; }
		bool IsEmpty() const { return !NotEmpty(); }

		void SetHalfExtents(float halfWidth, float halfHeight);
		void SetCenterAndSize(float x, float y, float width, float height);

		void Translate(float dx, float dy);
		void Scale(float sx, float sy);
		void Union(const Vertex2& point);
		void Union(const Rect& rect);
		void Intersect(const Rect& rect);
		bool Intersects(const Rect& rect) const;

		// Strict: a point on an edge is outside (point-in-path tests).
		bool HitTest(const Vertex2& point) const;
		// Inclusive: a point on an edge is inside (touches, containers).
		bool HitTest(float x, float y) const;
		bool Contains(const Rect& rect) const;

		bool HasZeroArea() const { return xMin == xMax || yMin == yMax; }
		float Width() const { return xMax - xMin; }
		float Height() const { return yMax - yMin; }
		Vertex2 GetCenter() const;
		void MoveCenterToOrigin();
		// Strip order: (xMin, yMin), (xMin, yMax), (xMax, yMin), (xMax, yMax).
		void GetCorners(Vertex2 out[4]) const;

		bool operator==(const Rect& rhs) const;
		bool operator!=(const Rect& rhs) const { return !(*this == rhs); }

		float xMin;
		float yMin;
		float xMax;
		float yMax;
};

} // namespace Kav

#endif
