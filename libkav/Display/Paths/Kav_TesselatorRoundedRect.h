#ifndef Kav_TesselatorRoundedRect_H
#define Kav_TesselatorRoundedRect_H

#include "Kav_TesselatorBox.h"

namespace Kav
{

// A rectangle with quarter-circle corners; the corner radius is clamped to
// half the smaller side when the shape is generated.
class TesselatorRoundedRect : public TesselatorBox
{
	public:
		TesselatorRoundedRect(float width, float height, float radius);

	public:
		virtual void GenerateFill(VertexArray& out);
		virtual void GenerateFillTexture(VertexArray& out, const Transform& textureTransform);
		virtual int GetFillVertexCount();

		virtual void GenerateStroke(VertexArray& out);
		virtual void GetSelfBounds(Rect& rect);
		virtual int GetStrokeVertexCount();
		virtual Type GetType() const;

	public:
		float GetRadius() const { return fRadius; }
		void SetRadius(float value) { fRadius = value; }

		// The radius in [0, min(half width, half height)].
		float GetClampedRadius() const;

	private:
		// Moves the four corner blocks of blockSize vertices from start to
		// the corner centres (bottom-right, bottom-left, top-left, top-right).
		void MoveCornerBlocks(VertexArray& out, int start, int blockSize, float cx, float cy) const;

	private:
		float fRadius;
};

} // namespace Kav

#endif
