#ifndef Kav_PhysicsPolygon_H
#define Kav_PhysicsPolygon_H

#include <stdint.h>

class b2PolygonShape;
struct b2Vec2;

namespace Kav
{

// Builds convex polygon shapes only from points the physics engine accepts:
// its own builder aborts the process on a degenerate polygon. Mirrors that
// builder's steps (the first 8 points, points closer than half the linear slop
// welded, the gift-wrapped hull, an area above epsilon) and refuses first.
class PhysicsPolygon
{
	public:
		// False, leaving out untouched, when the points make no valid polygon.
		static bool Set(const b2Vec2* points, int count, b2PolygonShape& out);
		// The hull the engine would build, into hull (room for 8); its count,
		// 0 when the points make no polygon with area.
		static int Hull(const b2Vec2* points, int count, b2Vec2* hull);
};

} // namespace Kav

#endif
