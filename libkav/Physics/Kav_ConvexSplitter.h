#ifndef Kav_ConvexSplitter_H
#define Kav_ConvexSplitter_H

#include "Kav_Vertex2.h"

#include <vector>

namespace Kav
{

// Checks a closed outline and cuts it into convex polygons, splitting at the
// first concave corner along the extension of the edge that ends there. All
// tolerances are absolute, in the units of the points (pixels).
class ConvexSplitter
{
	public:
		typedef std::vector<Vertex2> Polygon;

		enum ValidateResult
		{
			kValid = 0,
			kCrossing = 1,
			kWrongWinding = 2
		};

		static const float kTolerance;
		// More polygons waiting than this cut the split short.
		static const int kMaxQueue = 64;
		// The most points one walk of a split appends.
		static const int kMaxWalk = 128;

	public:
		// 0 when the outline can be split, else a sum of kCrossing and kWrongWinding.
		static int Validate(const Polygon& points);
		// Convex pieces whose union is the outline, in the order they were
		// completed. Does not check the input: validate first.
		static void CalcShapes(const Polygon& points, std::vector<Polygon>& result);

	public:
		static float Det(const Vertex2& u, const Vertex2& v, const Vertex2& w);
		static bool PointsMatch(const Vertex2& a, const Vertex2& b);
		static bool IsOnLine(const Vertex2& p, const Vertex2& a, const Vertex2& b);
		static bool IsOnSegment(const Vertex2& p, const Vertex2& a, const Vertex2& b);
		// The crossing of segments a-b and e-f, when there is one.
		static bool HitSegment(const Vertex2& a, const Vertex2& b, const Vertex2& e, const Vertex2& f, Vertex2& out);
		// Where the ray from a through b meets segment e-f, at or beyond b.
		static bool HitRay(const Vertex2& a, const Vertex2& b, const Vertex2& e, const Vertex2& f, Vertex2& out);

	private:
		static bool IntersectLines(const Vertex2& a, const Vertex2& b, const Vertex2& e, const Vertex2& f, Vertex2& out);
		static bool Split(const Polygon& p, int i1, std::vector<Polygon>& out);
};

} // namespace Kav

#endif
