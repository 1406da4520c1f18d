/*
 * Holds vertices, optional 16-bit indices and optional per-vertex colours, and tests points
 * against the triangles they form. The vertices live in a block of their own or, after
 * NewWithVertices, right behind the object in the same block; fVerticesInline tells which and
 * decides whether they may be freed. Allocated counts are the capacity, used counts the filled
 * part, which is what Append and HitTest go by.
 */
#include "Kav_Geometry.h"

#include "Kav_RenderTypes.h"
#include "Kav_SmallBlockCache.h"

#include <math.h>
#include <new>
#include <stdlib.h>
#include <string.h>

namespace Kav
{

void
Geometry::Vertex::Zero()
{
	memset(this, 0, sizeof(*this));
}

void
Geometry::Vertex::Set(float x_, float y_, float u_, float v_, const unsigned char* color, const float* userData)
{
	x = x_;
	y = y_;
	u = u_;
	v = v_;
	// Null colour or user data leaves those fields as they were.
	if (color)
	{
		rs = color[0];
		gs = color[1];
		bs = color[2];
		as = color[3];
	}
	if (userData)
	{
		ux = userData[0];
		uy = userData[1];
		uz = userData[2];
		uw = userData[3];
	}
}

void
Geometry::Vertex::SetPos(float x_, float y_)
{
	x = x_;
	y = y_;
}

void
Geometry::Vertex::SetColor4ub(unsigned int count, Vertex* vertices, unsigned char r, unsigned char g, unsigned char b, unsigned char a)
{
	for (unsigned int i = 0; i < count; i++)
	{
		vertices[i].rs = r;
		vertices[i].gs = g;
		vertices[i].bs = b;
		vertices[i].as = a;
	}
}

void
Geometry::Vertex::SetColor(unsigned int count, Vertex* vertices, float r, float g, float b, float a)
{
	// Channels are truncated, not rounded: 0.5 * 255 = 127.5 becomes 127. Nothing clamps them, so
	// callers keep to 0 to 1.
	SetColor4ub(count, vertices,
		(unsigned char)(int)(r * 255.0f), (unsigned char)(int)(g * 255.0f),
		(unsigned char)(int)(b * 255.0f), (unsigned char)(int)(a * 255.0f));
}

Geometry::Geometry(Kav_Allocator* allocator, _Mode mode, unsigned int vertexCount, unsigned int indexCount, bool storedOnGPU) :
	CPUResource(allocator),
	fMode(mode),
	fVerticesAllocated(vertexCount),
	fIndicesAllocated(indexCount),
	fStoredOnGPU(storedOnGPU),
	fVerticesInline(false),
	fBatchGeometry(false),
	fDrawnByReplay(false),
	fPerVertexColors(NULL),
	fVertexData(NULL),
	fIndexData(NULL),
	fVerticesUsed(0),
	fIndicesUsed(0)
{
	// In a constructor this runs Geometry's own version, even for a subclass. It begins with
	// Deallocate, so the pointers must already be null.
	Allocate();
}

// The copy gets separate blocks even if the source holds its vertices inline, and it starts
// without per-vertex colours.
Geometry::Geometry(const Geometry& other) :
	CPUResource(other),
	fMode(other.fMode),
	fVerticesAllocated(other.fVerticesAllocated),
	fIndicesAllocated(other.fIndicesAllocated),
	fStoredOnGPU(other.fStoredOnGPU),
	fVerticesInline(false),
	fBatchGeometry(false),
	fDrawnByReplay(false),
	fPerVertexColors(NULL),
	fVertexData(NULL),
	fIndexData(NULL),
	fVerticesUsed(other.fVerticesUsed),
	fIndicesUsed(other.fIndicesUsed)
{
	Allocate();
	if (fVertexData)
	{
		memcpy(fVertexData, other.fVertexData, fVerticesAllocated * sizeof(Vertex));
	}
	if (fIndexData)
	{
		memcpy(fIndexData, other.fIndexData, fIndicesAllocated * sizeof(uint16_t));
	}
}

Geometry::~Geometry()
{
	Deallocate();
}

Geometry*
Geometry::NewWithVertices(Kav_Allocator* allocator, _Mode mode, unsigned int vertexCount, bool storedOnGPU)
{
	void* block = SmallBlockCache::CheckedAllocate(sizeof(Geometry) + vertexCount * sizeof(Vertex));
	// Zero counts keep the constructor from allocating separate vertices; the real count is set
	// afterwards. The global placement new is named because the class's own operator new hides it.
	Geometry* result = ::new (block) Geometry(allocator, mode, 0, 0, storedOnGPU);
	if (vertexCount > 0)
	{
		result->fVerticesAllocated = vertexCount;
		result->fVertexData = reinterpret_cast<Vertex*>(result + 1);
		result->fVerticesInline = true;
	}
	return result;
}

void*
Geometry::operator new(size_t size)
{
	return SmallBlockCache::CheckedAllocate(size);
}

void
Geometry::operator delete(void* block)
{
	SmallBlockCache::Free(block);
}

CPUResource::_ResourceType
Geometry::GetType() const
{
	return kGeometry;
}

void
Geometry::Allocate()
{
	Deallocate();
	if (fVerticesAllocated > 0)
	{
		fVertexData = static_cast<Vertex*>(Kav_CheckedMalloc(fVerticesAllocated * sizeof(Vertex)));
	}
	if (fIndicesAllocated > 0)
	{
		fIndexData = static_cast<uint16_t*>(Kav_CheckedMalloc(fIndicesAllocated * sizeof(uint16_t)));
	}
}

void
Geometry::Deallocate()
{
	if (!fVerticesInline)
	{
		// Inline vertices are part of the object's block and go with it in operator delete, so
		// they must not be freed alone.
		free(fVertexData);
	}
	fVerticesInline = false;
	fVertexData = NULL;
	free(fIndexData);
	fIndexData = NULL;
}

bool
Geometry::RequiresCopy() const
{
	return true;
}

void
Geometry::Resize(unsigned int vertexCount, bool keepContents)
{
	// The index count of 0 drops any indices; use the longer form to keep them.
	Resize(vertexCount, 0, keepContents);
}

void
Geometry::Resize(unsigned int vertexCount, unsigned int indexCount, bool keepContents)
{
	fVerticesAllocated = vertexCount;
	fIndicesAllocated = indexCount;
	// Used counts shrink with the capacity but do not grow: 10 used with room for 4 become 4. The
	// copies below rely on this to stay within both blocks.
	fVerticesUsed = fVerticesUsed < vertexCount ? fVerticesUsed : vertexCount;
	fIndicesUsed = fIndicesUsed < indexCount ? fIndicesUsed : indexCount;

	Vertex* vertices = vertexCount ? static_cast<Vertex*>(Kav_CheckedMalloc(vertexCount * sizeof(Vertex))) : NULL;
	uint16_t* indices = indexCount ? static_cast<uint16_t*>(Kav_CheckedMalloc(indexCount * sizeof(uint16_t))) : NULL;
	if (fVertexData)
	{
		if (keepContents && vertices)
		{
			memcpy(vertices, fVertexData, fVerticesUsed * sizeof(Vertex));
		}
		if (!fVerticesInline)
		{
			free(fVertexData);
		}
	}
	fVerticesInline = false;
	if (fIndexData)
	{
		if (keepContents && indices)
		{
			memcpy(indices, fIndexData, fIndicesUsed * sizeof(uint16_t));
		}
		free(fIndexData);
	}
	fVertexData = vertices;
	fIndexData = indices;

	if (fPerVertexColors && vertexCount > 0)
	{
		// New vertices get white; the colours are not shortened when the geometry shrinks.
		while ((unsigned int)fPerVertexColors->Length() < vertexCount)
		{
			fPerVertexColors->Append(ColorWhite());
		}
	}
}

void
Geometry::Append(const Vertex& vertex)
{
	if (fVerticesUsed == fVerticesAllocated)
	{
		// Capacity grows 1, 2, 4, 8, so repeated appends seldom reallocate.
		unsigned int grown = fVerticesUsed ? 2 * fVerticesUsed : 1;
		Resize(grown, fIndicesAllocated, true);
	}
	fVertexData[fVerticesUsed++] = vertex;
}

// Solves point = p0 + g * e1 + f * e2 and accepts f >= 0, g >= 0 and f + g <= 1, edges included.
// For (0,0), (4,0), (0,4) and the point (1,1), den is 16, f = 4 / 16 = 0.25 and g = 1 / 4 = 0.25,
// a hit.
bool
Geometry::HitTestTriangle(const Vertex& p0, const Vertex& p1, const Vertex& p2, float x, float y) const
{
	const float kEpsilon = 1.1920929e-7f;
	float e1x = p1.x - p0.x, e1y = p1.y - p0.y;
	float e2x = p2.x - p0.x, e2y = p2.y - p0.y;
	float dx = x - p0.x, dy = y - p0.y;
	float f, g;
	// With a vertical first edge the general formula would divide by nearly zero, but x then
	// depends on f alone. If the second edge is vertical too, the triangle has no area.
	if (fabsf(e1x) < kEpsilon)
	{
		if (fabsf(e2x) < kEpsilon)
		{
			return false;
		}
		f = dx / e2x;
		if (f < 0.0f || f > 1.0f || fabsf(e1y) < kEpsilon)
		{
			return false;
		}
		g = (dy - f * e2y) / e1y;
	}
	else
	{
		float den = e1x * e2y - e2x * e1y;
		if (fabsf(den) < kEpsilon)
		{
			return false;
		}
		f = (dy * e1x - dx * e1y) / den;
		if (f < 0.0f || f > 1.0f)
		{
			return false;
		}
		g = (dx - e2x * f) / e1x;
	}
	return g >= 0.0f && f + g <= 1.0f;
}

bool
Geometry::HitTest(float x, float y) const
{
	const Vertex* v = fVertexData;
	unsigned int n = fVerticesUsed;
	if (!v)
	{
		return false;
	}
	switch (fMode)
	{
		case kTriangleFan:
			// Comparing i + 1 with n avoids n - 1, which would wrap around for an empty geometry.
			// Five vertices give the triangles 0 1 2, 0 2 3 and 0 3 4.
			for (unsigned int i = 1; i + 1 < n; i++)
			{
				if (HitTestTriangle(v[0], v[i], v[i + 1], x, y))
				{
					return true;
				}
			}
			return false;
		case kTriangles:
			// Leftover vertices are ignored: seven give two triangles.
			for (unsigned int i = 0; i + 2 < n; i += 3)
			{
				if (HitTestTriangle(v[i], v[i + 1], v[i + 2], x, y))
				{
					return true;
				}
			}
			return false;
		case kIndexedTriangles:
			if (!fIndexData)
			{
				return false;
			}
			for (unsigned int i = 0; i + 2 < fIndicesUsed; i += 3)
			{
				uint16_t a = fIndexData[i], b = fIndexData[i + 1], c = fIndexData[i + 2];
				// A triangle naming a vertex beyond the used ones is skipped, and the rest are
				// still tested.
				if (a >= n || b >= n || c >= n)
				{
					continue;
				}
				if (HitTestTriangle(v[a], v[b], v[c], x, y))
				{
					return true;
				}
			}
			return false;
		default:
			// Taken as a strip: five vertices give three triangles. Their alternating winding does
			// not matter, as the test accepts both directions.
			for (unsigned int i = 0; i + 2 < n; i++)
			{
				if (HitTestTriangle(v[i], v[i + 1], v[i + 2], x, y))
				{
					return true;
				}
			}
			return false;
	}
}

void
Geometry::AttachPerVertexColors(Array<uint32_t>* colors, unsigned int count)
{
	bool hadColors = fPerVertexColors != NULL;
	fPerVertexColors = colors;
	// White is filled in only on the first attachment; replacing an array or passing null just
	// changes the pointer, and the old array is not freed.
	if (hadColors || !colors)
	{
		return;
	}
	if (colors->Length() == 0 && count > 0)
	{
		colors->Preallocate(count);
	}
	while ((unsigned int)colors->Length() < count)
	{
		colors->Append(ColorWhite());
	}
}

const uint32_t*
Geometry::GetPerVertexColorData() const
{
	return fPerVertexColors ? fPerVertexColors->ReadAccess() : NULL;
}

bool
Geometry::SetVertexColor(unsigned int index, uint32_t color)
{
	if (!fPerVertexColors || index >= (unsigned int)fPerVertexColors->Length())
	{
		return false;
	}
	uint32_t& slot = (*fPerVertexColors)[index];
	// True means the stored colour really changed; false covers an equal colour as well as a
	// missing array or index.
	bool changed = slot != color;
	slot = color;
	return changed;
}

} // namespace Kav
