/*
 * Builds and draws the stroke of an open line through a list of points. Append and SetWidth only
 * record values and mark the vertices as stale. Update then regenerates the outline in a local
 * cache, adds texture coordinates for textured paints, writes the result into the path's geometry
 * and places that in the draw record. UpdateColor must come after it, since it colours the
 * geometry found in the record.
 */
#include "Kav_OpenPath.h"

#include "Kav_MPaintObserver.h"
#include "Kav_Paint.h"
#include "Kav_TesselatorLine.h"

#include "Kav_Geometry.h"
#include "Kav_RenderData.h"
#include "Kav_Renderer.h"

namespace Kav
{

OpenPath::OpenPath(Kav_Allocator* allocator) :
	DisplayPath(),
	fPoints(allocator),
	fPointBounds(),
	fStrokeCache(allocator),
	fStrokeGeometry(new Geometry(allocator, Geometry::kTriangleStrip, 0, 0, false)),
	fStroke(nullptr),
	fWidth(0.0f),
	fOpenFlags(kVertices)
{
}

// A frame in flight may still draw the geometry: it waits in the release queue.
OpenPath::~OpenPath()
{
	// The observer must still be alive at this point; an owner that goes first has to clear it
	// through SetObserver.
	MPaintObserver* observer = GetObserver();
	if (observer)
	{
		observer->QueueRelease(fStrokeGeometry);
	}
	else
	{
		delete fStrokeGeometry;
	}
	delete fStroke;
}

void
OpenPath::SetObserver(MPaintObserver* observer)
{
	DisplayPath::SetObserver(observer);
	if (fStroke)
	{
		fStroke->SetObserver(observer);
	}
}

void
OpenPath::SetStroke(Paint* paint)
{
	if (paint == fStroke)
	{
		return;
	}
	if (!fStroke)
	{
		fOpenFlags |= kVertices | kTexCoordGeneration;
	}
	delete fStroke;
	fStroke = paint;
	if (paint)
	{
		paint->SetObserver(GetObserver());
	}
}

void
OpenPath::SetWidth(float width)
{
	// Negative widths and NaN become 0, which makes the stroke invisible and skips its paint and
	// colour updates.
	fWidth = width > 0.0f ? width : 0.0f;
	fOpenFlags |= kVertices;
}

void
OpenPath::Append(float x, float y)
{
	Vertex2 p = { x, y };
	fPoints.Append(p);
	// These bounds cover the bare points. The width is added in GetSelfBounds, so changing it
	// needs no new pass over the points.
	fPointBounds.Union(p);
	fOpenFlags |= kVertices;
}

void
OpenPath::Update(RenderData& data, const Matrix& contentMatrix)
{
	if (!fStroke)
	{
		return;
	}
	bool isTextured = fStroke->AsPaint(Paint::kBitmap) != nullptr;
	TesselatorLine tesselator(&fPoints, TesselatorLine::kOpen);
	tesselator.SetStrokeWidth(fWidth);
	if (fOpenFlags & kVertices)
	{
		fStrokeCache.fVertices.Empty();
		tesselator.GenerateStroke(fStrokeCache.fVertices);
		// A new outline may have a different number of vertices, so a textured stroke must also
		// generate its coordinates again.
		fOpenFlags = (fOpenFlags & ~kVertices) | kPositions | (isTextured ? kTexCoordGeneration : 0);
		// The new vertices do not have their colours yet; this asks the object for a colour
		// update.
		GetObserver()->Invalidate(kObserverColorFlag);
	}
	if (isTextured && ((fOpenFlags & kTexCoordGeneration) || fStroke->IsDirty(Paint::kTextureTransformFlag)))
	{
		// Cleared here because the coordinates generated below answer the paint's transform
		// change.
		fStroke->SetValid(Paint::kTextureTransformFlag);
		fStrokeCache.fTexCoords.Empty();
		tesselator.GenerateStrokeTexture(fStrokeCache.fTexCoords, fStrokeCache.fVertices.Length());
		fOpenFlags = (fOpenFlags & ~kTexCoordGeneration) | kTexCoords;
	}
	uint32_t writeFlags = ((fOpenFlags & kPositions) ? kWritePositions : 0)
		| ((fOpenFlags & kTexCoords) ? kWriteTexCoords : 0);
	UpdateGeometry(*fStrokeGeometry, fStrokeCache, contentMatrix, writeFlags, nullptr);
	// The record only borrows the geometry; the path keeps ownership.
	data.fGeometry = fStrokeGeometry;
}

void
OpenPath::UpdateResources(Renderer& renderer) const
{
	if (IsStrokeVisible() && fStrokeGeometry->GetStoredOnGPU())
	{
		renderer.QueueUpdate(fStrokeGeometry);
	}
}

void
OpenPath::GetSelfBounds(Rect& out) const
{
	// With no points, a width of 4 gives a box from -5 to 5 around the origin, so the result is
	// never empty.
	float outset = fWidth + 1.0f;
	if (fPointBounds.IsEmpty())
	{
		out = Rect(-outset, -outset, outset, outset);
		return;
	}
	out = Rect(fPointBounds, outset);
}

void
OpenPath::UpdatePaint(RenderData& data)
{
	if (fStroke && fWidth > 0.0f)
	{
		fStroke->UpdatePaint(data);
	}
}

void
OpenPath::UpdateColor(RenderData& data, uint8_t alpha)
{
	if (fStroke && fWidth > 0.0f && data.fGeometry)
	{
		fStroke->UpdateColor(*data.fGeometry, alpha);
	}
}

bool
OpenPath::IsStrokeVisible() const
{
	return fStroke && fWidth > 0.0f && (fStroke->GetColor() >> 24) != 0;
}

bool
OpenPath::HasStrokeGeometry() const
{
	return fStrokeGeometry->GetVerticesUsed() > 0;
}

int
OpenPath::GetStrokeVertexCount()
{
	// While the vertices are stale the geometry still has the old size, so the count comes from
	// the points instead.
	if (fOpenFlags & kVertices)
	{
		TesselatorLine tesselator(&fPoints, TesselatorLine::kOpen);
		return tesselator.GetStrokeVertexCount();
	}
	return (int)fStrokeGeometry->GetVerticesAllocated();
}

bool
OpenPath::SetStrokeVertexColor(int index, uint32_t color)
{
	int count = GetStrokeVertexCount();
	// The colours live in the path's cache and are sized for the coming outline, so they can be
	// set before the first Update. Paint::UpdateColor reads them through the geometry. A negative
	// index still attaches the array but returns false.
	fStrokeGeometry->AttachPerVertexColors(&fStrokeCache.fColors, (unsigned int)count);
	return index >= 0 && fStrokeGeometry->SetVertexColor((unsigned int)index, color);
}

} // namespace Kav
