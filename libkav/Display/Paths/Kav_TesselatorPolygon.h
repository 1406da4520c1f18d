#ifndef Kav_TesselatorPolygon_H
#define Kav_TesselatorPolygon_H

#include "Kav_TesselatorShape.h"

namespace Kav
{

// A simple polygon, convex or concave, filled by ear clipping as separate
// triangles. The owner fills the contour, centres it and calls Invalidate.
class TesselatorPolygon : public TesselatorShape
{
	public:
		TesselatorPolygon(Kav_Allocator* allocator);

	public:
		virtual void GenerateFill(VertexArray& out);
		virtual void GenerateFillTexture(VertexArray& out, const Transform& textureTransform);
		virtual Primitive GetFillPrimitive() const;
		virtual int GetFillVertexCount();

		virtual void GenerateStroke(VertexArray& out);
		// The triangles' bounds; empty when triangulation failed.
		virtual void GetSelfBounds(Rect& rect);
		virtual int GetStrokeVertexCount();
		virtual Type GetType() const;

	public:
		VertexArray& GetContour() { return fContour; }
		const VertexArray& GetContour() const { return fContour; }
		// Forgets the triangles after the contour changed.
		void Invalidate();

		// The centre of the triangles' bounds, once triangulated.
		const Vertex2& GetCenter() const { return fCenter; }
		bool HasFailed() const { return fFailed; }

	private:
		void TriangulateIfNeeded();
		bool ClipEars();

	private:
		VertexArray fContour;
		VertexArray fTriangles;
		Rect fBounds;
		Vertex2 fCenter;
		bool fTriangulated;
		bool fFailed;
		int32_t fFillVertexCount;
};

} // namespace Kav

#endif
