#ifndef Kav_TesselatorCircle_H
#define Kav_TesselatorCircle_H

#include "Kav_TesselatorShape.h"

namespace Kav
{

// A filled circle as a centre strip and its stroke as a ring strip; the arc
// depth follows the radius.
class TesselatorCircle : public TesselatorShape
{
	public:
		TesselatorCircle(float radius);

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
		void SetRadius(float radius) { fRadius = radius; }

	private:
		float fRadius;
};

} // namespace Kav

#endif
