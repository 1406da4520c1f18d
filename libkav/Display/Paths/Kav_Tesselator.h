#ifndef Kav_Tesselator_H
#define Kav_Tesselator_H

#include "Kav_Array.h"
#include "Kav_Rect.h"
#include "Kav_Vertex2.h"

#include <stdint.h>

namespace Kav
{

// Turns a shape's description into flat vertex lists (triangle strips unless
// a subclass says otherwise). Every generator appends to its output array.
// Coordinates are local, centred on the shape's origin.
class Tesselator
{
	public:
		typedef Array<Vertex2> VertexArray;

		enum Type
		{
			kTypeBase = 0,
			kTypeLine,
			kTypeCircle,
			kTypePolygon,
			kTypeRect,
			kTypeRoundedRect,
			kTypeMesh,
		};

		// Values of the renderer's geometry modes.
		enum Primitive : int32_t
		{
			kTriangleStrip = 0,
			kTriangleFan,
			kTriangles,
			kIndexedTriangles,
			kLineLoop,
			kLines,
		};

		static const float kEpsilon;

	public:
		Tesselator();
		virtual ~Tesselator();

		Tesselator(const Tesselator&) = delete;
		Tesselator& operator=(const Tesselator&) = delete;

	public:
		virtual void GenerateStroke(VertexArray& out) = 0;
		// (0.5, 1), (0.5, 0) for each pair: inner side at v = 1, outer at v = 0.
		virtual void GenerateStrokeTexture(VertexArray& out, int vertexCount);
		virtual void GetSelfBounds(Rect& rect) = 0;
		virtual int GetStrokeVertexCount() = 0;
		virtual Type GetType() const = 0;

	public:
		// A clearly negative (or NaN) width is ignored.
		void SetInnerWidth(float width);
		void SetOuterWidth(float width);
		// Half of the width on each side of the outline.
		void SetStrokeWidth(float width);

		float GetInnerWidth() const { return fInnerWidth; }
		float GetOuterWidth() const { return fOuterWidth; }

		// Open lines: u runs 0 at the start, 0.5 along the line, 1 at the end.
		static void GenerateOpenStrokeTexture(VertexArray& out, int vertexCount);

		// Subdivision depth for an arc of the given radius: 1 to 8; a quarter
		// circle is cut into 2^depth arcs.
		static int ArcDepth(float radius);

		static bool IsZero(float value);
		// Both coordinates within 2^-23 of each other.
		static bool Coincide(const Vertex2& a, const Vertex2& b);

	protected:
		enum ArcOutlineFlags
		{
			kArcUnscaled = 0x1,
			kArcDoubled = 0x2,
			kArcRepeatQuarterEnds = 0x4,
		};

		// Appends the centre strip of the unit circle (16 * 2^depth - 14 vertices).
		void AppendCircleFill(VertexArray& out, int depth);
		// Appends one quarter as a block: (start, centre) then its centre strip.
		void AppendQuarterFill(VertexArray& out, int quarter, int depth);
		// Appends the circle outline at the depth of radius, scaled by radius
		// unless kArcUnscaled is given.
		void ArcOutline(VertexArray& out, int flags, float radius);
		// The stroke ring of a circle of radius: (inner, outer) rim pairs.
		void AppendCircleRing(VertexArray& out, float radius, int flags);

		static void TranslateRange(VertexArray& out, int start, int count, float dx, float dy);
		static void ScaleRange(VertexArray& out, int start, int count, float scale);

	private:
		void ArcFillStrip(VertexArray& out, const Vertex2& p, const Vertex2& q, int level);
		void ArcOutlineQuarter(VertexArray& out, const Vertex2& p, const Vertex2& q, int level, int flags, float radius);
		static void AppendOutlinePoint(VertexArray& out, const Vertex2& p, int flags, float radius);

	protected:
		int32_t fDepth;
		float fInnerWidth;
		float fOuterWidth;
};

} // namespace Kav

#endif
