/*
 * Copies a cached outline into draw geometry, limited to the kinds of data named by the write
 * flags. Apart from that, the base class only stores the observer.
 */
#include "Kav_DisplayPath.h"

#include "Kav_Matrix.h"
#include "Kav_VertexCache.h"

#include "Kav_Geometry.h"

#include <string.h>

namespace Kav
{

DisplayPath::DisplayPath() :
	fObserver(nullptr)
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
	// Growing drops the old contents, so a call that may grow the geometry needs flags for all the
	// data it relies on.
	if (geometry.GetVerticesAllocated() < vertexCount || geometry.GetIndicesAllocated() < indexCount)
	{
		geometry.Resize(vertexCount, indexCount, false);
		// Fields no writer sets (user data) must not reach the GPU uninitialised.
		memset(geometry.GetVertexData(), 0, geometry.GetVerticesAllocated() * sizeof(Geometry::Vertex));
	}

	// One pass per kind of write: a transform-only change (the common case)
	// writes just the mapped positions.
	Geometry::Vertex* out = geometry.GetVertexData();
	if (writeFlags & kWritePositions)
	{
		const Vertex2* positions = cache.fVertices.ReadAccess();
		if (matrix.IsIdentity())
		{
			for (unsigned int i = 0; i < vertexCount; i++)
			{
				out[i].x = positions[i].x;
				out[i].y = positions[i].y;
				out[i].z = 0.0f;
			}
		}
		else
		{
			// Each row gives one output coordinate. With a = 2, b = 0 and tx = 10, an x of 3
			// becomes 16.
			const float* m = matrix.GetElements();
			const float a = m[Matrix::kA], b = m[Matrix::kB], tx = m[Matrix::kTx];
			const float c = m[Matrix::kC], d = m[Matrix::kD], ty = m[Matrix::kTy];
			for (unsigned int i = 0; i < vertexCount; i++)
			{
				float x = positions[i].x;
				float y = positions[i].y;
				out[i].x = a * x + b * y + tx;
				out[i].y = c * x + d * y + ty;
				out[i].z = 0.0f;
			}
		}
	}
	if (writeFlags & kWriteTexCoords)
	{
		const Vertex2* texCoords = cache.fTexCoords.ReadAccess();
		unsigned int texCoordCount = (unsigned int)cache.fTexCoords.Length();
		// Takes the shorter length so that neither array is overrun; vertices beyond it keep their
		// former coordinates.
		unsigned int count = texCoordCount < vertexCount ? texCoordCount : vertexCount;
		for (unsigned int i = 0; i < count; i++)
		{
			out[i].u = texCoords[i].x;
			out[i].v = texCoords[i].y;
			out[i].q = 1.0f;
		}
	}
	geometry.SetVerticesUsed(vertexCount);

	if (writeFlags & kWriteIndices)
	{
		// Without an index list nothing is copied or invalidated, but the used count still drops
		// to 0.
		if (indices && indexCount > 0)
		{
			memcpy(geometry.GetIndexData(), indices->ReadAccess(), indexCount * sizeof(uint16_t));
			geometry.Invalidate();
		}
		geometry.SetIndicesUsed(indexCount);
	}
}

} // namespace Kav
