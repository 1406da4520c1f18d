#ifndef Kav_TesselatorLine_H
#define Kav_TesselatorLine_H

#include "Kav_Tesselator.h"

namespace Kav
{

// Strokes a polyline, open or closed, into one strip of (inner, outer)
// vertex pairs with mitred and bevelled joins and flat ends. The inner side
// is the one the left-hand normal (d.y, -d.x) points to.
class TesselatorLine : public Tesselator
{
	public:
		enum Mode
		{
			kOpen = 0,
			kClosed = 1,
		};

	public:
		// points is read at generation time and not owned.
		TesselatorLine(const VertexArray* points, int mode);

	public:
		virtual void GenerateStroke(VertexArray& out);
		virtual void GetSelfBounds(Rect& rect);
		virtual int GetStrokeVertexCount();
		virtual Type GetType() const;

	private:
		void Stroke(VertexArray& out, const Vertex2* p, int count, bool closed);
		void StrokeOpen(VertexArray& out, const Vertex2* p, int count);
		void StrokeClosed(VertexArray& out, const Vertex2* p, int count);
		// The join at p of the arriving segment and p -> q; returns the number
		// of vertices appended.
		int Join(VertexArray& out, const Vertex2& p, const Vertex2& q);
		void SetDirection(const Vertex2& d);

		static void AppendPair(VertexArray& out, const Vertex2& p, const Vertex2& n, float a, float b);

	private:
		const VertexArray* fPoints;
		int32_t fMode;
		Vertex2 fPrevDirection;
		Vertex2 fPrevNormal;
};

} // namespace Kav

#endif
