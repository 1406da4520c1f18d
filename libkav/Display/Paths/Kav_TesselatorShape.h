#ifndef Kav_TesselatorShape_H
#define Kav_TesselatorShape_H

#include "Kav_Tesselator.h"

#include <stdint.h>

namespace Kav
{

class Matrix;
class Transform;

// A tesselator with a fill: vertices, texture coordinates and (for meshes)
// indices, plus the counts that size the geometry before generation.
class TesselatorShape : public Tesselator
{
	public:
		typedef Array<uint16_t> IndexArray;

	public:
		TesselatorShape();

	public:
		virtual void GenerateFill(VertexArray& out) = 0;
		// textureTransform is the paint's texture transform.
		virtual void GenerateFillTexture(VertexArray& out, const Transform& textureTransform) = 0;
		virtual void GenerateFillIndices(IndexArray& indices);
		virtual Primitive GetFillPrimitive() const;
		virtual int GetFillVertexCount() = 0;
		// Takes a new size where the shape allows it.
		virtual bool SetSelfBounds(float width, float height);

	public:
		// Set by the owning path from its paint; 0 means no scale.
		void SetTextureScale(float sx, float sy);
		float GetTextureScaleX() const { return fTextureScaleX; }
		float GetTextureScaleY() const { return fTextureScaleY; }

	protected:
		bool HasTextureScale() const;
		// Multiplies by the texture scale, a factor near 0 counting as 1.
		void ApplyTextureScale(VertexArray& out, int start, int count) const;
		// Texture space of a centred shape: p * (sx, sy) + 0.5, with the
		// texture transform's scale, rotation and offset when it is not the
		// identity.
		static void MapToTextureSpace(VertexArray& out, int start, int count, const Transform& t, float sx, float sy);
		// Appends the texture transform's scale, inverse rotation and offset.
		static void ConcatTextureTransform(Matrix& m, const Transform& t);

	protected:
		float fTextureScaleX;
		float fTextureScaleY;
};

} // namespace Kav

#endif
