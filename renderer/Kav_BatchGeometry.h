#ifndef Kav_BatchGeometry_H
#define Kav_BatchGeometry_H

#include "Kav_Geometry.h"

namespace Kav
{

// One of the renderer's batch geometries (made by the GeometryPool): the
// vertices of many records one after the other, and beside them a mask
// matrix for each vertex (the mask's GL mat3 without its last row, for every
// vertex the geometry holds), made the first time a record under a
// per-vertex mask is copied in. Such a record writes the matrices of its
// vertices; the others leave theirs as they were, since only draws of the
// per-vertex mask versions read them. The array, once made, lasts as long as
// the geometry, so a replay reading it never sees it move.
class BatchGeometry : public Geometry
{
	public:
		enum
		{
			// Two columns of two and the translation.
			kMaskMatrixFloats = 6
		};

	public:
		BatchGeometry(Kav_Allocator* allocator, unsigned int vertexCount);
		virtual ~BatchGeometry();

		BatchGeometry(const BatchGeometry&) = delete;
		BatchGeometry& operator=(const BatchGeometry&) = delete;

	public:
		// Null until MaskMatricesForWrite made them.
		const float* GetMaskMatrices() const { return fMaskMatrices; }
		float* MaskMatricesForWrite();

	private:
		float* fMaskMatrices;
};

} // namespace Kav

#endif
