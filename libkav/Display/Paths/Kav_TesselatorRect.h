#ifndef Kav_TesselatorRect_H
#define Kav_TesselatorRect_H

#include "Kav_TesselatorBox.h"

#include <stdint.h>

namespace Kav
{

// A rectangle whose four corners can be moved by offsets. Corners: 1
// top-left, 2 bottom-left, 3 bottom-right, 4 top-right; offsets 0 to 7 are
// x1, y1, x2, y2, x3, y3, x4, y4.
class TesselatorRect : public TesselatorBox
{
	public:
		enum
		{
			kNumOffsets = 8
		};

	public:
		TesselatorRect(float width, float height);
		virtual ~TesselatorRect();
		TesselatorRect(const TesselatorRect&) = delete;
		TesselatorRect& operator=(const TesselatorRect&) = delete;

	public:
		virtual void GenerateFill(VertexArray& out);
		// With offsets set, also computes the projective q factors.
		virtual void GenerateFillTexture(VertexArray& out, const Transform& textureTransform);
		virtual int GetFillVertexCount();

		virtual void GenerateStroke(VertexArray& out);
		// Grown to hold the offset corners.
		virtual void GetSelfBounds(Rect& rect);
		virtual int GetStrokeVertexCount();
		virtual Type GetType() const;

	public:
		// The rectangle without its offsets.
		void GetBaseBounds(Rect& rect) const;

		// index 0 to 7; other indices are ignored (and read as 0).
		void SetOffset(int index, float value);
		float GetOffset(int index) const;
		uint8_t GetOffsetMask() const { return fDistortion ? fDistortion->fOffsetMask : 0; }
		bool HasOffsets() const { return GetOffsetMask() != 0; }

		// Projective factor of fill vertex 0 to 3 (corners 1, 2, 4, 3) for
		// perspective-correct texturing of the distorted quad.
		float GetTextureQ(int vertexIndex) const;

	private:
		// The moved corners and their projective factors.
		struct Distortion
		{
				float fTextureQ[4];
				float fOffsets[kNumOffsets];
				// The offsets that are not zero, one bit each.
				uint8_t fOffsetMask;
		};

		// Corner 1 to 4 with its offsets.
		Vertex2 GetCorner(int corner) const;
		void ComputeTextureQ();

	private:
		// Made when an offset is first set: most rectangles (every image)
		// are never distorted. Null reads as no offsets and factors of 1.
		Distortion* fDistortion;
};

} // namespace Kav

#endif
