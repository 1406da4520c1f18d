#include "Kav_GeometryPool.h"

#include "Kav_Geometry.h"
#include "Kav_Math.h"

namespace Kav
{

static unsigned int
Log2(unsigned int n)
{
	unsigned int result = 0;
	while (n > 1)
	{
		n >>= 1;
		++result;
	}
	return result;
}

GeometryPool::Bucket::Bucket(Kav_Allocator* allocator, unsigned int vertexCount) :
	fAllocator(allocator),
	fGeometries(allocator),
	fVertexCount(vertexCount),
	fUsedThisFrame(0)
{
}

Geometry*
GeometryPool::Bucket::GetOrCreate()
{
	if (fUsedThisFrame == (unsigned int)fGeometries.Length())
	{
		fGeometries.Append(new Geometry(fAllocator, Geometry::kTriangleStrip, fVertexCount, 0, false));
	}
	Geometry* result = fGeometries[fUsedThisFrame++];
	result->SetVerticesUsed(0);
	return result;
}

GeometryPool::GeometryPool(Kav_Allocator* allocator, unsigned int minimumVertexCount) :
	fAllocator(allocator),
	fCurrentList(new BucketList(allocator)),
	fOtherList(new BucketList(allocator)),
	fMinimumVertexCount(minimumVertexCount),
	fMinimumLog2(Log2(minimumVertexCount))
{
}

GeometryPool::~GeometryPool()
{
	delete fCurrentList;
	delete fOtherList;
}

Geometry*
GeometryPool::GetOrCreate(unsigned int vertexCount)
{
	unsigned int size = Kav_NextPowerOf2(vertexCount);
	if (size < fMinimumVertexCount)
	{
		size = fMinimumVertexCount;
	}
	int index = int(Log2(size) - fMinimumLog2);
	BucketList& list = *fCurrentList;
	while (list.Length() <= index)
	{
		unsigned int capacity = list.Length() == 0 ? fMinimumVertexCount : 2 * list[list.Length() - 1]->GetVertexCount();
		list.Append(new Bucket(fAllocator, capacity));
	}
	return list[index]->GetOrCreate();
}

void
GeometryPool::Swap()
{
	BucketList* list = fCurrentList;
	fCurrentList = fOtherList;
	fOtherList = list;
	for (int i = 0; i < fCurrentList->Length(); i++)
	{
		(*fCurrentList)[i]->ResetUsage();
	}
}

} // namespace Kav
