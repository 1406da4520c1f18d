#include "Kav_RectPath.h"

#include "Kav_TesselatorRect.h"

#include "Kav_Allocator.h"
#include "Kav_Geometry.h"
#include "Kav_SmallBlockCache.h"

#include <new>
#include <stdlib.h>

namespace Kav
{

// The path and its tesselator are made and go together: one block holds
// both, one allocation instead of two.
RectPath*
RectPath::NewRect(Kav_Allocator* allocator, float width, float height)
{
	static_assert(sizeof(RectPath) % alignof(TesselatorRect) == 0, "the tesselator follows the path aligned");
	char* block = static_cast<char*>(SmallBlockCache::CheckedAllocate(sizeof(RectPath) + sizeof(TesselatorRect)));
	TesselatorRect* tesselator = ::new (block + sizeof(RectPath)) TesselatorRect(width, height);
	return ::new (block) RectPath(allocator, tesselator);
}

RectPath::RectPath(Kav_Allocator* allocator, TesselatorRect* tesselator) :
	ShapePath(allocator, tesselator)
{
}

RectPath::~RectPath()
{
	TakeTesselator()->~TesselatorShape();
}

void
RectPath::operator delete(void* block)
{
	SmallBlockCache::Free(block);
}

TesselatorRect&
RectPath::GetRectTesselator() const
{
	return static_cast<TesselatorRect&>(GetTesselator());
}

bool
RectPath::IsDistorted() const
{
	return GetRectTesselator().HasOffsets();
}

// A distorted rectangle does not read its paints' texture notices.
void
RectPath::Update(RenderData& fillData, const Matrix& contentMatrix)
{
	if (!IsDistorted())
	{
		ShapePath::Update(fillData, contentMatrix);
		return;
	}
	UpdateFill(fillData, contentMatrix);
	UpdateStroke(contentMatrix);
}

void
RectPath::WriteGeometry(Geometry& geometry, const VertexCache& cache, const Matrix& matrix, uint32_t writeFlags)
{
	UpdateGeometry(geometry, cache, matrix, writeFlags, nullptr);
	// Only the fill is the 4-vertex quad the projective factors belong to.
	if (!(writeFlags & kWriteTexCoords) || !IsDistorted() || cache.fVertices.Length() != 4)
	{
		return;
	}
	const TesselatorRect& tesselator = GetRectTesselator();
	Geometry::Vertex* out = geometry.GetVertexData();
	int count = cache.fTexCoords.Length() < 4 ? cache.fTexCoords.Length() : 4;
	for (int i = 0; i < count; i++)
	{
		float q = tesselator.GetTextureQ(i);
		out[i].u = cache.fTexCoords[i].x * q;
		out[i].v = cache.fTexCoords[i].y * q;
		out[i].q = q;
	}
}

} // namespace Kav
