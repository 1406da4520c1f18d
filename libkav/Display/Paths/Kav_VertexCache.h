#ifndef Kav_VertexCache_H
#define Kav_VertexCache_H

#include "Kav_Array.h"
#include "Kav_Vertex2.h"

#include <stdint.h>

namespace Kav
{

// One outline as a tesselator produced it: local positions, texture
// coordinates, and the per-vertex colours a script may set.
struct VertexCache
{
		explicit VertexCache(Kav_Allocator* allocator) :
			fVertices(allocator),
			fTexCoords(allocator),
			fColors(allocator)
		{
		}

		Array<Vertex2> fVertices;
		Array<Vertex2> fTexCoords;
		Array<uint32_t> fColors;
};

} // namespace Kav

#endif
