#ifndef Kav_GLStripTriangles_H
#define Kav_GLStripTriangles_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

namespace Kav
{

// Draws a triangle strip kept in client memory as indexed triangles: the
// strip's own triangles, in its order and each with its vertices in the
// order GL takes them from a strip (so that every pixel comes out the same),
// without the triangles that join the pieces of a batch (two of their
// vertices the same). The software driver draws a pair of triangles that
// makes an axis-aligned rectangle as one rectangle, on its fast spans when
// the shader allows, but only from triangle lists, and only pairs that
// start at an even triangle of a draw of up to kMaxDrawIndices indices. So
// each run of triangles between joins is padded to an even count with a
// zero-area triangle, and the list is drawn in draws of at most that many
// indices.
//
// The driver also sends every triangle of a piece of a draw through its
// clipping stages, in pieces that break the pairs, as soon as one vertex of
// the piece lies outside the view. So a run whose vertices are not all well
// inside the view is drawn alone, as it is when each object draws apart,
// and each object comes out the same either way.
class GLStripTriangles
{
	public:
		// A multiple of six (whole pairs of triangles) the driver passes on
		// in one piece.
		static const uint32_t kMaxDrawIndices = 1020;

	public:
		GLStripTriangles();

	public:
		// The strip's vertices first to first + count - 1, each stride bytes
		// from the last; a triangle two of whose vertices are equal in all
		// those bytes is a join. viewProjection, when given, is the
		// column-major matrix that takes the vertices' positions to clip
		// space. The indices are made 16-bit when every vertex of the strip
		// can be named so, else 32-bit.
		void Build(const void* vertices, size_t stride, uint32_t first, uint32_t count, const float* viewProjection = nullptr);
		// The indices Build made, without GL (a test reads them).
		size_t GetIndexCount() const { return fIsShort ? fShortIndices.size() : fIndices.size(); }
		uint32_t GetIndex(size_t i) const { return fIsShort ? fShortIndices[i] : fIndices[i]; }
		// The index counts of the draws Draw issues, in order.
		std::vector<size_t> GetDrawSizes() const;
		// Issues the draws; false, with nothing drawn, when the indices need
		// 32 bits and GL takes only 16.
		bool Draw(bool uintIndices) const;

	private:
		// A run of triangles between joins: where its indices start, and
		// whether one of its vertices is outside the view.
		struct Run
		{
				size_t fStart;
				bool fOutside;
		};

		// Appends the index count times, in the width Build chose.
		void Append(uint32_t index, size_t count = 1);
		template <typename Issue>
		void ForEachDraw(Issue issue) const;

	private:
		bool fIsShort;
		std::vector<uint16_t> fShortIndices;
		std::vector<uint32_t> fIndices;
		std::vector<Run> fRuns;
};

} // namespace Kav

#endif
