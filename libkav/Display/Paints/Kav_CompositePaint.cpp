/*
 * Joins two owned paints so that one effect can read both textures. UpdatePaint puts both textures
 * in the render data, while GetTexture and the texture coordinates come from the first paint
 * alone.
 */
#include "Kav_CompositePaint.h"

#include "Kav_TextureResource.h"

#include "Kav_RenderData.h"

namespace Kav
{

CompositePaint::CompositePaint(Paint* paint1, Paint* paint2) :
	Paint(SharedPtr<TextureResource>()),
	fPaint1(paint1),
	fPaint2(paint2)
{
	SetType(kComposite);
}

CompositePaint::~CompositePaint()
{
	delete fPaint2;
	delete fPaint1;
}

void
CompositePaint::UpdatePaint(RenderData& data)
{
	Paint::UpdatePaint(data);
	// Set after the base update, so these two textures stand whatever it wrote there.
	data.fFillTexture0 = fPaint1->GetTexture();
	data.fFillTexture1 = fPaint2->GetTexture();
}

Texture*
CompositePaint::GetTexture() const
{
	return fPaint1->GetTexture();
}

// Asked for a textured kind, the composite answers with its first paint of
// that kind.
Paint*
CompositePaint::AsPaint(Type type)
{
	if (type == kColor)
	{
		return this;
	}
	Paint* result = fPaint1->AsPaint(type);
	return result ? result : fPaint2->AsPaint(type);
}

void
CompositePaint::UpdateTextureCoordinates(Array<Vertex2>& coordinates) const
{
	fPaint1->UpdateTextureCoordinates(coordinates);
}

} // namespace Kav
