/*
 * Builds an unindexed triangle strip and allocates its mask matrices on the first write.
 */
#include "Kav_BatchGeometry.h"

#include <stdlib.h>

namespace Kav
{

BatchGeometry::BatchGeometry(Kav_Allocator* allocator, unsigned int vertexCount) :
	Geometry(allocator, kTriangleStrip, vertexCount, 0, false),
	fMaskMatrices(nullptr)
{
	SetBatchGeometry();
}

BatchGeometry::~BatchGeometry()
{
	free(fMaskMatrices);
}

float*
BatchGeometry::MaskMatricesForWrite()
{
	if (!fMaskMatrices)
	{
		// Counts the vertices allocated, not those used: 100 vertices take 100 * 6 * 4 = 2400
		// bytes.
		size_t size = size_t(GetVerticesAllocated()) * kMaskMatrixFloats * sizeof(float);
		fMaskMatrices = static_cast<float*>(Kav_CheckedMalloc(size));
	}
	return fMaskMatrices;
}

} // namespace Kav
