#include "Kav_GLStripTriangles.h"

#include "Kav_GL.h"

#include <string.h>

namespace Kav
{

namespace
{

// A vertex kernel moves each vertex from its own attributes: a triangle two
// of whose vertices are the same in every byte stays without area.
bool
SameVertex(const unsigned char* a, const unsigned char* b, size_t size)
{
	return memcmp(a, b, size) == 0;
}

// Well inside the view: the driver's own test, with a margin across the
// view for the order it rounds in. Depth is tested as the driver does: a
// flat scene lies on the near plane, where the margin would put all of it.
bool
IsOutside(const unsigned char* vertex, const float* viewProjection)
{
	if (!viewProjection)
	{
		return false;
	}
	const float* position = reinterpret_cast<const float*>(vertex);
	const float* m = viewProjection;
	float x = position[0], y = position[1];
	float cx = m[0] * x + m[4] * y + m[12];
	float cy = m[1] * x + m[5] * y + m[13];
	float cz = m[2] * x + m[6] * y + m[14];
	float cw = m[3] * x + m[7] * y + m[15];
	float limit = cw * (1.0f - 1.0f / 4096.0f);
	return !(cx <= limit && -cx <= limit && cy <= limit && -cy <= limit && cz <= cw && cz + cw >= 0.0f);
}

} // namespace

GLStripTriangles::GLStripTriangles() :
	fIsShort(true)
{
}

void
GLStripTriangles::Append(uint32_t index, size_t count)
{
	if (fIsShort)
	{
		fShortIndices.insert(fShortIndices.end(), count, uint16_t(index));
	}
	else
	{
		fIndices.insert(fIndices.end(), count, index);
	}
}

void
GLStripTriangles::Build(const void* vertices, size_t stride, uint32_t first, uint32_t count, const float* viewProjection)
{
	fShortIndices.clear();
	fIndices.clear();
	fRuns.clear();
	fIsShort = uint64_t(first) + count <= 0x10000;
	if (!vertices || count < 3)
	{
		return;
	}
	const unsigned char* base = static_cast<const unsigned char*>(vertices);
	uint32_t run = 0;
	for (uint32_t t = 0; t + 2 < count; t++)
	{
		// GL's order: every other triangle swaps its first two vertices,
		// keeping the strip's winding.
		uint32_t a = first + t + (t & 1);
		uint32_t b = first + t + 1 - (t & 1);
		uint32_t c = first + t + 2;
		const unsigned char* pa = base + size_t(a) * stride;
		const unsigned char* pb = base + size_t(b) * stride;
		const unsigned char* pc = base + size_t(c) * stride;
		if (SameVertex(pa, pb, stride) || SameVertex(pb, pc, stride) || SameVertex(pa, pc, stride))
		{
			if (run & 1)
			{
				Append(c, 3);
			}
			run = 0;
			continue;
		}
		if (run == 0)
		{
			Run piece = { GetIndexCount(), IsOutside(pa, viewProjection) || IsOutside(pb, viewProjection) };
			fRuns.push_back(piece);
		}
		if (!fRuns.back().fOutside && IsOutside(pc, viewProjection))
		{
			fRuns.back().fOutside = true;
		}
		Append(a);
		Append(b);
		Append(c);
		run++;
	}
}

// Runs well inside the view share draws of up to kMaxDrawIndices indices;
// any other run is drawn alone.
template <typename Issue>
void
GLStripTriangles::ForEachDraw(Issue issue) const
{
	auto issueRange = [&issue](size_t from, size_t to)
	{
		for (size_t done = from; done < to; done += kMaxDrawIndices)
		{
			issue(done, to - done < kMaxDrawIndices ? to - done : size_t(kMaxDrawIndices));
		}
	};
	size_t count = GetIndexCount();
	size_t start = 0;
	for (size_t r = 0; r < fRuns.size(); r++)
	{
		if (fRuns[r].fOutside)
		{
			size_t end = r + 1 < fRuns.size() ? fRuns[r + 1].fStart : count;
			issueRange(start, fRuns[r].fStart);
			issueRange(fRuns[r].fStart, end);
			start = end;
		}
	}
	issueRange(start, count);
}

std::vector<size_t>
GLStripTriangles::GetDrawSizes() const
{
	std::vector<size_t> sizes;
	ForEachDraw([&](size_t, size_t n)
		{ sizes.push_back(n); });
	return sizes;
}

bool
GLStripTriangles::Draw(bool uintIndices) const
{
	if (!fIsShort && !uintIndices)
	{
		return false;
	}
	const unsigned char* at = fIsShort ? reinterpret_cast<const unsigned char*>(fShortIndices.data())
									   : reinterpret_cast<const unsigned char*>(fIndices.data());
	size_t indexSize = fIsShort ? sizeof(uint16_t) : sizeof(uint32_t);
	GLenum type = fIsShort ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
	ForEachDraw([&](size_t start, size_t n)
		{ glDrawElements(GL_TRIANGLES, GLsizei(n), type, at + start * indexSize); });
	return true;
}

} // namespace Kav
