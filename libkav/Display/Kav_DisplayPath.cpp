/*
 * Copies the parts of a vertex cache named by the write flags into a geometry, moving positions
 * through a matrix on the way. Parts not flagged stay as they were, unless the geometry had to
 * grow, which clears all its vertices.
 */
#include "Kav_DisplayPath.h"

#include "Kav_Matrix.h"
#include "Kav_VertexCache.h"

#include "Kav_Geometry.h"

#include <string.h>

namespace Kav
{

DisplayPath::DisplayPath()
:	fObserver(nullptr)
{
}

DisplayPath::~DisplayPath()
{
}

void
DisplayPath::UpdateGeometry(Geometry& geometry, const VertexCache& cache, const Matrix& matrix,
	uint32_t writeFlags, const Array<uint16_t>* indices)
{
	if (0 == writeFlags)
	{
		return;
	}
	unsigned int vertexCount = (unsigned int)cache.fVertices.Length();
	unsigned int indexCount = indices ? (unsigned int)indices->Length() : 0;
	// Either array being too short resizes both; a geometry that is large enough is reused.
	if (geometry.GetVerticesAllocated() < vertexCount || geometry.GetIndicesAllocated() < indexCount)
	{
		geometry.Resize(vertexCount, indexCount, false);
		// Fields no writer sets (user data) must not reach the GPU uninitialised.
		memset(geometry.GetVertexData(), 0, geometry.GetVerticesAllocated() * sizeof(Geometry::Vertex));
	}

	Geometry::Vertex* out = geometry.GetVertexData();
	const Vertex2* positions = cache.fVertices.ReadAccess();
	const Vertex2* texCoords = cache.fTexCoords.ReadAccess();
	unsigned int texCoordCount = (unsigned int)cache.fTexCoords.Length();
	for (unsigned int i = 0; i < vertexCount; i++)
	{
		if (writeFlags & kWritePositions)
		{
			Vertex2 p = positions[i];
			matrix.Apply(p);
			out[i].x = p.x;
			out[i].y = p.y;
			out[i].z = 0.0f;
		}
		// The cache may hold fewer texture coordinates than vertices; the vertices beyond them
		// keep their old u, v and q.
		if ((writeFlags & kWriteTexCoords) && i < texCoordCount)
		{
			out[i].u = texCoords[i].x;
			out[i].v = texCoords[i].y;
			out[i].q = 1.0f;
		}
	}
	geometry.SetVerticesUsed(vertexCount);

	if (writeFlags & kWriteIndices)
	{
		if (indices && indexCount > 0)
		{
			memcpy(geometry.GetIndexData(), indices->ReadAccess(), indexCount * sizeof(uint16_t));
			geometry.Invalidate();
		}
		// Set to 0 when there are no indices, so those of an earlier write no longer count.
		geometry.SetIndicesUsed(indexCount);
	}
}

} // namespace Kav
