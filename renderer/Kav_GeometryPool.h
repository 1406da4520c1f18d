#ifndef Kav_GeometryPool_H
#define Kav_GeometryPool_H

#include "Kav_Allocator.h"
#include "Kav_PtrArray.h"

namespace Kav
{

class Geometry;

// The batch geometries the renderer copies vertices into: power-of-two sizes
// in two sets that alternate from frame to frame, so the memory of the frame
// being replayed is not handed out again while it is read.
class GeometryPool
{
	public:
		class Bucket
		{
			public:
				Bucket(Kav_Allocator* allocator, unsigned int vertexCount);

				Bucket(const Bucket&) = delete;
				Bucket& operator=(const Bucket&) = delete;

			public:
				Geometry* GetOrCreate();
				unsigned int GetVertexCount() const { return fVertexCount; }
				void ResetUsage() { fUsedThisFrame = 0; }

			private:
				Kav_Allocator* fAllocator;
				PtrArray<Geometry> fGeometries;
				unsigned int fVertexCount;
				unsigned int fUsedThisFrame;
		};

	public:
		GeometryPool(Kav_Allocator* allocator, unsigned int minimumVertexCount);
		~GeometryPool();

		GeometryPool(const GeometryPool&) = delete;
		GeometryPool& operator=(const GeometryPool&) = delete;

	public:
		Geometry* GetOrCreate(unsigned int vertexCount);
		void Swap();

	private:
		typedef PtrArray<Bucket> BucketList;

		Kav_Allocator* fAllocator;
		BucketList* fCurrentList;
		BucketList* fOtherList;
		unsigned int fMinimumVertexCount;
		unsigned int fMinimumLog2;
};

} // namespace Kav

#endif
