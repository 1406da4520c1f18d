/*
 * Keeps the fill and stroke geometries of a shape in step with its tesselator and paints. Work is
 * driven by path flags in two stages: one set says that local vertices, indices or texture
 * coordinates must be generated, the other that they must be written to a geometry. Update first
 * turns paint notices into flags, then handles fill and stroke, each generating what is stale,
 * writing it through the content matrix and clearing its flags. The stroke's geometry, the caches,
 * the indices and the Lua proxy live in a block made when first needed.
 */
#include "Kav_ShapePath.h"
#include "Kav_FirstNeed.h"

#include "Kav_BitmapPaint.h"
#include "Kav_DisplayObject.h"
#include "Kav_LuaUserdataProxy.h"
#include "Kav_MPaintObserver.h"
#include "Kav_Paint.h"
#include "Kav_PlatformBitmap.h"
#include "Kav_Rect.h"
#include "Kav_ShapeAdapterCircle.h"
#include "Kav_ShapeAdapterMesh.h"
#include "Kav_ShapeAdapterPolygon.h"
#include "Kav_ShapeAdapterRect.h"
#include "Kav_ShapeAdapterRoundedRect.h"
#include "Kav_TesselatorCircle.h"
#include "Kav_TesselatorMesh.h"
#include "Kav_TesselatorPolygon.h"
#include "Kav_TesselatorRoundedRect.h"
#include "Kav_TesselatorShape.h"
#include "Kav_Transform.h"

#include "Kav_Geometry.h"
#include "Kav_RenderData.h"
#include "Kav_Renderer.h"

namespace Kav
{

// Where paths that do not keep their fill's local vertices make them for a
// write: reused, so a moving rectangle allocates nothing.
static VertexCache&
FillScratch()
{
	// One scratch per thread is shared by the paths that use it, so its contents hold only for the
	// update in progress.
	thread_local VertexCache scratch(nullptr);
	return scratch;
}

static const MLuaUserdataAdapter*
AdapterForTesselator(const TesselatorShape& tesselator)
{
	// Each adapter casts the path's tesselator to its own class, so a type must be paired with the
	// adapter written for it.
	switch (tesselator.GetType())
	{
		case Tesselator::kTypeCircle: return &ShapeAdapterCircle::Constant();
		case Tesselator::kTypePolygon: return &ShapeAdapterPolygon::Constant();
		case Tesselator::kTypeRect: return &ShapeAdapterRect::Constant();
		case Tesselator::kTypeRoundedRect: return &ShapeAdapterRoundedRect::Constant();
		case Tesselator::kTypeMesh: return &ShapeAdapterMesh::Constant();
		default: return nullptr;
	}
}

const MLuaUserdataAdapter*
ShapePath::GetAdapter() const
{
	return AdapterForTesselator(*fTesselator);
}

ShapePath*
ShapePath::NewCircle(Kav_Allocator* allocator, float radius)
{
	return new ShapePath(allocator, new TesselatorCircle(radius));
}

ShapePath*
ShapePath::NewRoundedRect(Kav_Allocator* allocator, float width, float height, float radius)
{
	return new ShapePath(allocator, new TesselatorRoundedRect(width, height, radius));
}

ShapePath*
ShapePath::NewPolygon(Kav_Allocator* allocator)
{
	return new ShapePath(allocator, new TesselatorPolygon(allocator));
}

ShapePath*
ShapePath::NewMesh(Kav_Allocator* allocator, int mode)
{
	return new ShapePath(allocator, new TesselatorMesh(allocator, mode));
}

ShapePath::ShapePath(Kav_Allocator* allocator, TesselatorShape* tesselator) :
	ClosedPath(),
	fFillGeometry(nullptr),
	fTesselator(tesselator),
	fRare(nullptr)
{
	// The tesselator's primitive is used as a geometry mode without conversion, so both must
	// number the modes alike.
	Geometry::_Mode fillMode = (Geometry::_Mode)tesselator->GetFillPrimitive();
	fFillGeometry = Geometry::NewWithVertices(allocator, fillMode, tesselator->GetFillVertexCount(),
		fillMode == Geometry::kIndexedTriangles);
}

// A frame in flight may still draw the geometries: they wait in the release queue.
ShapePath::~ShapePath()
{
	// Lua may still hold the userdata: it stays, inert, until collected.
	if (fRare && fRare->fProxy)
	{
		fRare->fProxy->Invalidate(fRare->fProxyState);
	}
	Geometry* strokeGeometry = StrokeGeometryIfMade();
	MPaintObserver* observer = GetObserver();
	if (observer)
	{
		observer->QueueRelease(fFillGeometry);
		if (strokeGeometry)
		{
			observer->QueueRelease(strokeGeometry);
		}
	}
	else
	{
		// With no observer there is no queue to hand the geometries to, so they are freed here.
		delete fFillGeometry;
		delete strokeGeometry;
	}
	if (fRare)
	{
		delete fRare->fStrokeCache;
		delete fRare->fFillCache;
		delete fRare->fFillIndices;
		delete fRare;
	}
	// Null after TakeTesselator, in which case the delete does nothing and the new owner frees the
	// tesselator.
	delete fTesselator;
}

void
ShapePath::ReadPaintTextureNotices()
{
	// The paints' dirty bits are only read here; they are cleared where the texture coordinates
	// are generated.
	Paint* fill = GetFill();
	Paint* stroke = GetStroke();
	if (fill && fill->IsDirty(Paint::kTextureTransformFlag))
	{
		SetPathFlags(kFillTexCoordGeneration);
	}
	if (stroke && stroke->IsDirty(Paint::kTextureTransformFlag))
	{
		SetPathFlags(kStrokeTexCoordGeneration);
	}
}

void
ShapePath::Update(RenderData& fillData, const Matrix& contentMatrix)
{
	// Must come before UpdateFill, which tests the fill's texture coordinate flag but not the
	// paint's dirty bit when deciding whether to generate them.
	ReadPaintTextureNotices();
	UpdateFill(fillData, contentMatrix);
	UpdateStroke(contentMatrix);
}

void
ShapePath::UpdateFill(RenderData& fillData, const Matrix& contentMatrix)
{
	Paint* fill = GetFill();
	if (!fill)
	{
		return;
	}
	bool isTextured = fill->IsTextured();
	bool keepsVertices = KeepsFillVertices();
	VertexCache& cache = keepsVertices ? FillCache() : FillScratch();
	if (IsPathFlag(kFillVertices))
	{
		cache.fVertices.Empty();
		fTesselator->GenerateFill(cache.fVertices);
		ClearPathFlags(kFillVertices);
		// New vertices need a new write, and a textured fill also needs coordinates to match them.
		// When only kFillPositions is set, by contrast, kept vertices are written again without
		// being generated.
		SetPathFlags(kFillPositions | (isTextured ? kFillTexCoordGeneration : 0));
		// The colours must follow the new vertex count.
		GetObserver()->Invalidate(DisplayObject::kColorFlag);
	}
	else if (!keepsVertices)
	{
		// The scratch may hold another path's outline, so the vertices are made again even though
		// this path's have not changed.
		cache.fVertices.Empty();
		fTesselator->GenerateFill(cache.fVertices);
	}
	if (IsPathFlag(kFillIndexGeneration))
	{
		RareFields& rare = Rare();
		if (!rare.fFillIndices)
		{
			rare.fFillIndices = new Array<uint16_t>(fFillGeometry->GetAllocator());
		}
		rare.fFillIndices->Empty();
		fTesselator->GenerateFillIndices(*rare.fFillIndices);
		// kFillIndices is cleared and then set again, so the new indices are written below.
		ClearPathFlags(kFillIndexGeneration | kFillIndices);
		SetPathFlags(kFillIndices);
	}
	if (IsPathFlag(kFillTexCoordGeneration))
	{
		// A textured fill forces the transform to be read: the coordinates are rebuilt from
		// nothing and need it even when the paint is not dirty.
		UpdateFillTexture(cache.fTexCoords, *fill, isTextured);
		ClearPathFlags(kFillTexCoordGeneration);
		SetPathFlags(kFillTexCoords);
	}

	// Names just the arrays that are due. In the scratch cache this matters: its texture
	// coordinates may be left over from another path and must not be written unless they were made
	// above.
	uint32_t writeFlags = (IsPathFlag(kFillPositions) ? kWritePositions : 0)
		| (IsPathFlag(kFillTexCoords) ? kWriteTexCoords : 0)
		| (IsPathFlag(kFillIndices) ? kWriteIndices : 0);
	WriteGeometry(*fFillGeometry, cache, contentMatrix, writeFlags, FillIndices());
	fillData.fGeometry = fFillGeometry;
	// Cleared only after the write, which took its flags from them.
	ClearPathFlags(kFillPositions | kFillTexCoords | kFillIndices);
	// The geometry keeps the texture coordinates from here on; they are made
	// again whenever they change, so the path need not hold them.
	if ((writeFlags & kWriteTexCoords) && keepsVertices)
	{
		cache.fTexCoords.Preallocate(0);
	}
}

void
ShapePath::UpdateStroke(const Matrix& contentMatrix)
{
	Paint* stroke = GetStroke();
	if (!stroke)
	{
		return;
	}
	bool isTextured = stroke->AsPaint(Paint::kBitmap) != nullptr;
	// The widths must reach the tesselator before GenerateStroke, since they set how far the
	// outline extends to either side.
	fTesselator->SetInnerWidth(GetInnerStrokeWidth());
	fTesselator->SetOuterWidth(GetOuterStrokeWidth());
	// This call also makes the rare block and the stroke's cache, so it has to come before fRare
	// is dereferenced on the next line.
	Geometry& geometry = StrokeGeometry();
	VertexCache& cache = *fRare->fStrokeCache;
	if (IsPathFlag(kStrokeVertices))
	{
		cache.fVertices.Empty();
		fTesselator->GenerateStroke(cache.fVertices);
		ClearPathFlags(kStrokeVertices);
		SetPathFlags(kStrokePositions | (isTextured ? kStrokeTexCoordGeneration : 0));
		GetObserver()->Invalidate(DisplayObject::kColorFlag);
	}
	// Runs after the vertices because the number of coordinates follows the cached vertex count.
	// The dirty bit is tested here as well, so a stroke update does not depend on
	// ReadPaintTextureNotices having run.
	if (isTextured && (IsPathFlag(kStrokeTexCoordGeneration) || stroke->IsDirty(Paint::kTextureTransformFlag)))
	{
		stroke->SetValid(Paint::kTextureTransformFlag);
		cache.fTexCoords.Empty();
		fTesselator->GenerateStrokeTexture(cache.fTexCoords, cache.fVertices.Length());
		ClearPathFlags(kStrokeTexCoordGeneration);
		SetPathFlags(kStrokeTexCoords);
	}

	uint32_t writeFlags = (IsPathFlag(kStrokePositions) ? kWritePositions : 0)
		| (IsPathFlag(kStrokeTexCoords) ? kWriteTexCoords : 0);
	WriteGeometry(geometry, cache, contentMatrix, writeFlags, nullptr);
	RenderData* strokeData = GetStrokeData();
	if (strokeData)
	{
		strokeData->fGeometry = &geometry;
	}
	ClearPathFlags(kStrokePositions | kStrokeTexCoords);
}

// The paint's transform, turned by what brings its bitmap's bits upright
// (gradients orient their blend this way).
void
ShapePath::GetFillTextureTransform(const Paint& paint, Transform& transform)
{
	paint.GetTextureTransform(transform);
	BitmapPaint* bitmapPaint = static_cast<BitmapPaint*>(const_cast<Paint&>(paint).AsPaint(Paint::kBitmap));
	PlatformBitmap* bitmap = bitmapPaint ? bitmapPaint->GetBitmap() : nullptr;
	int degrees = bitmap ? bitmap->DegreesToUprightBits() : 0;
	if (degrees != 0)
	{
		transform.Rotate((float)degrees);
	}
}

void
ShapePath::UpdateFillTexture(Array<Vertex2>& out, Paint& paint, bool force)
{
	Transform transform;
	// If neither condition holds, the coordinates are generated with the transform as constructed.
	if (force || paint.IsDirty(Paint::kTextureTransformFlag))
	{
		paint.SetValid(Paint::kTextureTransformFlag);
		GetFillTextureTransform(paint, transform);
	}
	out.Empty();
	fTesselator->GenerateFillTexture(out, transform);
	paint.UpdateTextureCoordinates(out);
}

void
ShapePath::GetTextureVertices(Array<Vertex2>& out) const
{
	Transform transform;
	Paint* fill = GetFill();
	if (fill)
	{
		// Unlike UpdateFillTexture, this reads the transform without marking it valid, so a
		// pending update still sees the change.
		GetFillTextureTransform(*fill, transform);
	}
	out.Empty();
	fTesselator->GenerateFillTexture(out, transform);
	if (fill)
	{
		fill->UpdateTextureCoordinates(out);
	}
}

Rect
ShapePath::GetTextureExtents(const Array<Vertex2>& vertices)
{
	Rect result;
	for (int i = 0; i < vertices.Length(); i++)
	{
		result.Union(vertices[i]);
	}
	return result;
}

void
ShapePath::WriteGeometry(Geometry& geometry, const VertexCache& cache, const Matrix& matrix,
	uint32_t writeFlags, const Array<uint16_t>* indices)
{
	// A custom writer replaces the plain write completely and is not given the indices; those go
	// to UpdateGeometry alone.
	if (MGeometryWriter* writer = GetGeometryWriter())
	{
		writer->WriteGeometry(geometry, cache, matrix, writeFlags);
		return;
	}
	UpdateGeometry(geometry, cache, matrix, writeFlags, indices);
}

void
ShapePath::UpdateResources(Renderer& renderer) const
{
	// Only visible parts whose geometry is stored on the GPU are queued; a stroke geometry may
	// also not exist yet.
	if (IsFillVisible() && fFillGeometry->GetStoredOnGPU())
	{
		renderer.QueueUpdate(fFillGeometry);
	}
	Geometry* strokeGeometry = StrokeGeometryIfMade();
	if (IsStrokeVisible() && strokeGeometry && strokeGeometry->GetStoredOnGPU())
	{
		renderer.QueueUpdate(strokeGeometry);
	}
}

void
ShapePath::GetSelfBounds(Rect& out) const
{
	fTesselator->GetSelfBounds(out);
	// Only the outer width enlarges the bounds, as the inner part of the stroke lies within the
	// outline: an outer width of 3 adds 3 to the tesselator's bounds.
	uint8_t outer = GetOuterStrokeWidth();
	if (GetStroke() && outer != 0)
	{
		out = Rect(out, (float)outer);
	}
}

bool
ShapePath::SetSelfBounds(float width, float height)
{
	// A tesselator that refuses the size leaves the flags alone, so nothing is generated again.
	if (!fTesselator->SetSelfBounds(width, height))
	{
		return false;
	}
	SetPathFlags(kFillVertices | kStrokeVertices);
	return true;
}

int
ShapePath::GetFillVertexCount() const
{
	// Zero means that no vertices are allocated yet, and the tesselator's count stands in.
	unsigned int allocated = fFillGeometry->GetVerticesAllocated();
	return allocated ? (int)allocated : fTesselator->GetFillVertexCount();
}

int
ShapePath::GetStrokeVertexCount() const
{
	const Geometry* strokeGeometry = StrokeGeometryIfMade();
	unsigned int allocated = strokeGeometry ? strokeGeometry->GetVerticesAllocated() : 0;
	return allocated ? (int)allocated : fTesselator->GetStrokeVertexCount();
}

bool
ShapePath::SetFillVertexColor(int index, uint32_t color)
{
	fFillGeometry->AttachPerVertexColors(&FillCache().fColors, (unsigned int)GetFillVertexCount());
	// The sign is tested before the cast, which would turn -1 into 4294967295. The colours are
	// attached first, so even a refused index leaves them attached.
	return index >= 0 && fFillGeometry->SetVertexColor((unsigned int)index, color);
}

bool
ShapePath::SetStrokeVertexColor(int index, uint32_t color)
{
	// Makes the geometry and its cache if there is no stroke yet, so colours can be set before a
	// stroke exists.
	Geometry& geometry = StrokeGeometry();
	geometry.AttachPerVertexColors(&fRare->fStrokeCache->fColors, (unsigned int)GetStrokeVertexCount());
	return index >= 0 && geometry.SetVertexColor((unsigned int)index, color);
}

Geometry&
ShapePath::StrokeGeometry()
{
	RareFields& rare = Rare();
	if (!rare.fStrokeGeometry)
	{
		Kav_Allocator* allocator = fFillGeometry->GetAllocator();
		// The geometry and its cache are made together, so a stroke geometry that exists implies a
		// cache. The stroke is a strip and has no indices.
		rare.fStrokeGeometry = new Geometry(allocator, Geometry::kTriangleStrip, fTesselator->GetStrokeVertexCount(), 0, false);
		rare.fStrokeCache = new VertexCache(allocator);
	}
	return *rare.fStrokeGeometry;
}

VertexCache&
ShapePath::FillCache()
{
	RareFields& rare = Rare();
	if (!rare.fFillCache)
	{
		rare.fFillCache = new VertexCache(fFillGeometry->GetAllocator());
	}
	return *rare.fFillCache;
}

TesselatorShape*
ShapePath::TakeTesselator()
{
	// From here on only destruction is valid for the path's shape: the other methods use
	// fTesselator without a null test.
	TesselatorShape* result = fTesselator;
	fTesselator = nullptr;
	return result;
}

ShapePath::RareFields&
ShapePath::Rare()
{
	return MadeOnFirstNeed(fRare);
}

} // namespace Kav
