/*
 * Moves, scales and outsets arrays of 2D points, working in place except for the outset, which
 * writes to a separate output parameter.
 */
#include "Kav_Vertex2.h"

namespace Kav
{

const Vertex2 kVertex2Zero = { 0.0f, 0.0f };

} // namespace Kav

void
Kav_TranslateVertices(Kav::Vertex2* vertices, int count, float dx, float dy)
{
	for (int i = 0; i < count; i++)
	{
		vertices[i].x += dx;
		vertices[i].y += dy;
	}
}

void
Kav_ScaleVertices(Kav::Vertex2* vertices, int count, float sx, float sy)
{
	if (sx == 1.0f && sy == 1.0f)
	{
		return;
	}
	for (int i = 0; i < count; i++)
	{
		vertices[i].x *= sx;
		vertices[i].y *= sy;
	}
}

void
Kav_ScaleAndTranslateVertices(Kav::Vertex2* vertices, int count, float sx, float sy, float dx, float dy)
{
	// With a scale of 1 only the offset is left to apply.
	if (sx == 1.0f && sy == 1.0f)
	{
		Kav_TranslateVertices(vertices, count, dx, dy);
		return;
	}
	for (int i = 0; i < count; i++)
	{
		// The offset is added after scaling and is not scaled itself: x = 3 with sx = 2 and dx = 5
		// gives 11.
		vertices[i].x = vertices[i].x * sx + dx;
		vertices[i].y = vertices[i].y * sy + dy;
	}
}

void
Kav_OutsetQuad(Kav::Vertex2 out[4], const Kav::Vertex2 quad[4])
{
	// Corners 0 and 2 must be diagonal opposites for this to be the centre. A square from 0 to 10
	// has its middle at 5 and grows to -1 and 11. The middle is taken before the loop writes, so
	// out may be the same array as quad.
	float midX = (quad[0].x + quad[2].x) * 0.5f;
	float midY = (quad[0].y + quad[2].y) * 0.5f;
	for (int i = 0; i < 4; i++)
	{
		out[i].x = quad[i].x + (quad[i].x > midX ? 1.0f : -1.0f);
		out[i].y = quad[i].y + (quad[i].y > midY ? 1.0f : -1.0f);
	}
}
