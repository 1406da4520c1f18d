#ifndef Kav_OutlineTracer_H
#define Kav_OutlineTracer_H

#include <stdint.h>

#include <vector>

namespace Kav
{

// Traces the border between transparent and non-transparent pixels of a
// region (marching squares) and thins the points (Ramer-Douglas-Peucker),
// for the outlines games give to physics bodies.
class OutlineTracer
{
	public:
		struct Point
		{
				float x;
				float y;
		};
		typedef std::vector<Point> Points;

	public:
		// Four bytes per pixel; alphaOffset is the alpha byte's place in a
		// pixel. Points are corners in region pixel coordinates; only the
		// border of the first filled pixel in row order is traced. Empty when
		// the region has no filled pixel.
		static Points Trace(const uint8_t* pixels, int x, int y, int width, int height,
			int rowLength, int alphaOffset, float coarseness);
		// Keeps a point only where the outline departs from the straight line
		// by more than the tolerance; the first point wins ties.
		static Points Simplify(const Points& points, float tolerance);
};

} // namespace Kav

#endif
