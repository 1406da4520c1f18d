#ifndef Kav_CompositePaint_H
#define Kav_CompositePaint_H

#include "Kav_Paint.h"

namespace Kav
{

// Two paints drawn through one effect: paint1's texture is fill texture 0,
// paint2's fill texture 1 (composite effects blend the two).
class CompositePaint : public Paint
{
	public:
		// Takes ownership of both; neither may be null.
		CompositePaint(Paint* paint1, Paint* paint2);
		virtual ~CompositePaint();

	public:
		virtual void UpdatePaint(RenderData& data) override;
		virtual Texture* GetTexture() const override;
		virtual Paint* AsPaint(Type type) override;
		virtual void UpdateTextureCoordinates(Array<Vertex2>& coordinates) const override;

	public:
		Paint* GetPaint1() const { return fPaint1; }
		Paint* GetPaint2() const { return fPaint2; }

	private:
		Paint* fPaint1;
		Paint* fPaint2;
};

} // namespace Kav

#endif
