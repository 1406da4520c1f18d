#ifndef Kav_TesselatorMesh_H
#define Kav_TesselatorMesh_H

#include "Kav_TesselatorShape.h"

#include <stdint.h>

namespace Kav
{

// Vertices, texture coordinates and indices given by the game, handed to the
// geometry as they are, in one of the geometry modes. The mesh's Lua adapter
// edits the arrays in place and then calls InvalidateBounds.
class TesselatorMesh : public TesselatorShape
{
	public:
		TesselatorMesh(Kav_Allocator* allocator, int mode);

	public:
		virtual void GenerateFill(VertexArray& out);
		virtual void GenerateFillTexture(VertexArray& out, const Transform& textureTransform);
		// Indices up to the first triangle that points past the vertices.
		virtual void GenerateFillIndices(IndexArray& indices);
		virtual Primitive GetFillPrimitive() const;
		virtual int GetFillVertexCount();

		virtual void GenerateStroke(VertexArray& out);
		virtual void GetSelfBounds(Rect& rect);
		virtual int GetStrokeVertexCount();
		virtual Type GetType() const;

	public:
		int GetMode() const { return fMode; }
		VertexArray& GetVertices() { return fVertices; }
		const VertexArray& GetVertices() const { return fVertices; }
		VertexArray& GetTextureCoordinates() { return fTextureCoordinates; }
		const VertexArray& GetTextureCoordinates() const { return fTextureCoordinates; }
		IndexArray& GetIndices() { return fIndices; }
		const IndexArray& GetIndices() const { return fIndices; }

		// Where the game's coordinates were centred; the vertices are stored
		// relative to it.
		const Vertex2& GetVertexOffset() const { return fVertexOffset; }
		void SetVertexOffset(const Vertex2& offset) { fVertexOffset = offset; }

		// Bounds, derived texture coordinates and the stroke count are
		// recomputed on next use.
		void InvalidateBounds();
		// Brings the bounds and derived texture coordinates up to date now, so
		// the coordinates can be read and set before the first draw.
		void Recompute() { UpdateBounds(); }

	private:
		// Recomputes the bounds and, when the game gave none that fit, texture
		// coordinates spread over them.
		void UpdateBounds();
		// Number of leading indices that form triangles within the vertices.
		int CountValidIndices() const;
		void StrokeTriangleEdges(VertexArray& out);
		void StrokeOutline(VertexArray& out, const VertexArray& outline, bool closed);

	private:
		int32_t fMode;
		VertexArray fVertices;
		VertexArray fTextureCoordinates;
		IndexArray fIndices;
		Rect fBounds;
		bool fBoundsValid;
		int32_t fStrokeVertexCount;
		Vertex2 fVertexOffset;
};

} // namespace Kav

#endif
