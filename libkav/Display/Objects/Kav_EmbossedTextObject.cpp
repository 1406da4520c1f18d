/*
 * Draws text with two tinted copies of its fill behind it. Prepare works out the default colours,
 * rebuilds both shifted geometries and writes a mask matrix for each; Draw then paints highlight,
 * shadow and finally the normal text. The colour setters only store a value and invalidate, so a
 * change becomes visible after the next Prepare. Both geometries are null until a Prepare finds a
 * bitmap and a fill.
 */
#include "Kav_EmbossedTextObject.h"

#include "Kav_BitmapMask.h"
#include "Kav_Display.h"
#include "Kav_LuaProxyVTable.h"
#include "Kav_Paint.h"
#include "Kav_Shader.h"

#include "Kav_Geometry.h"
#include "Kav_RenderData.h"
#include "Kav_Renderer.h"
#include "Kav_Uniform.h"

namespace Kav
{

static uint32_t
Pack(unsigned r, unsigned g, unsigned b, unsigned a)
{
	// Pack(255, 255, 255, 138) gives 0x8affffff: alpha ends up in the highest byte.
	return (r & 0xff) | ((g & 0xff) << 8) | ((b & 0xff) << 16) | ((a & 0xff) << 24);
}

EmbossedTextObject::EmbossedTextObject(Display& display, const char* text, PlatformFont* font,
	const char* alignment, float width, float height) :
	TextObject(display, text, font, alignment, width, height),
	fHighlightGeometry(nullptr),
	fShadowGeometry(nullptr),
	fHighlightMask(new Uniform(display.GetAllocator(), Uniform::kMat3)),
	fShadowMask(new Uniform(display.GetAllocator(), Uniform::kMat3)),
	fHighlightColor(0),
	fShadowColor(0),
	fHighlightIsDefault(true),
	fShadowIsDefault(true)
{
	SetTypeName(kEmbossedTextObjectName);
}

EmbossedTextObject::~EmbossedTextObject()
{
	// The object owns both copies and both uniforms, and gives them up through the release queue
	// instead of deleting them here.
	ReplaceCopy(fHighlightGeometry, nullptr);
	ReplaceCopy(fShadowGeometry, nullptr);
	QueueRelease(fHighlightMask);
	QueueRelease(fShadowMask);
}

const LuaProxyVTable&
EmbossedTextObject::ProxyVTable() const
{
	return LuaEmbossedTextObjectProxyVTable::Instance();
}

void
EmbossedTextObject::SetHighlightColor(uint32_t rgba)
{
	// Leaving default mode counts as a change even if the number is equal, because the stored
	// colour may be one that Prepare derived.
	bool changed = fHighlightIsDefault || rgba != fHighlightColor;
	fHighlightColor = rgba;
	fHighlightIsDefault = false;
	if (changed)
	{
		Invalidate(kColorFlag);
	}
}

void
EmbossedTextObject::SetShadowColor(uint32_t rgba)
{
	bool changed = fShadowIsDefault || rgba != fShadowColor;
	fShadowColor = rgba;
	fShadowIsDefault = false;
	if (changed)
	{
		Invalidate(kColorFlag);
	}
}

void
EmbossedTextObject::UseDefaultHighlightColor()
{
	if (!fHighlightIsDefault)
	{
		// The old explicit colour stays in the field until Prepare overwrites it.
		fHighlightIsDefault = true;
		Invalidate(kColorFlag);
	}
}

void
EmbossedTextObject::UseDefaultShadowColor()
{
	if (!fShadowIsDefault)
	{
		fShadowIsDefault = true;
		Invalidate(kColorFlag);
	}
}

// The slot takes ownership of copy; passing null just empties it.
void
EmbossedTextObject::ReplaceCopy(Geometry*& slot, Geometry* copy)
{
	if (slot)
	{
		QueueRelease(slot);
	}
	slot = copy;
}

// A copy of the fill moved by (dx, dy) content units, in the colour with the
// object's alpha applied and premultiplied.
Geometry*
EmbossedTextObject::NewCopy(const Geometry& fill, float dx, float dy, uint32_t rgba) const
{
	unsigned r = rgba & 0xff;
	unsigned g = (rgba >> 8) & 0xff;
	unsigned b = (rgba >> 16) & 0xff;
	unsigned a = ((rgba >> 24) & 0xff) * GetAlphaCumulative() / 255;
	// Full alpha skips the multiply because the shift divides by 256: 255 * 255 >> 8 would darken
	// white to 254. With colour alpha 128 and cumulative alpha 128, a is 64 and white becomes 63.
	if (a != 255)
	{
		r = (r * a) >> 8;
		g = (g * a) >> 8;
		b = (b * a) >> 8;
	}
	Geometry* copy = new Geometry(fill);
	Geometry::Vertex* vertices = copy->GetVertexData();
	for (unsigned int i = 0; i < copy->GetVerticesUsed(); ++i)
	{
		vertices[i].x += dx;
		vertices[i].y += dy;
		vertices[i].rs = (unsigned char)r;
		vertices[i].gs = (unsigned char)g;
		vertices[i].bs = (unsigned char)b;
		vertices[i].as = (unsigned char)a;
	}
	return copy;
}

void
EmbossedTextObject::Prepare(const Display& display)
{
	TextObject::Prepare(display);
	const Geometry* fill = GetFillData().fGeometry;
	if (!HasBitmap() || !fill)
	{
		return;
	}
	const Paint* paint = GetFill();
	uint32_t fillColor = paint ? paint->GetColor() : 0xffffffff;
	unsigned fillAlpha = (fillColor >> 24) & 0xff;
	// The three channels are summed, so a grey of 127 (381) still counts as dark and 128 (384) as
	// light.
	bool isLight = (fillColor & 0xff) + ((fillColor >> 8) & 0xff) + ((fillColor >> 16) & 0xff) > 381;
	unsigned alpha = GetAlpha();
	if (fHighlightIsDefault)
	{
		// A dark fill gets the strong highlight and weak shadow, a light one the reverse. With
		// both alphas at 255, 140 becomes 139 and then 138 through the two shifts.
		unsigned k = isLight ? 20 : 140;
		fHighlightColor = Pack(255, 255, 255, (((k * fillAlpha) >> 8) * alpha) >> 8);
	}
	if (fShadowIsDefault)
	{
		unsigned k = isLight ? 128 : 20;
		fShadowColor = Pack(0, 0, 0, (((k * fillAlpha) >> 8) * alpha) >> 8);
	}
	float sx = display.ContentScaleX();
	float sy = display.ContentScaleY();
	ReplaceCopy(fHighlightGeometry, NewCopy(*fill, sx, sy, fHighlightColor));
	ReplaceCopy(fShadowGeometry, NewCopy(*fill, -sx, -sy, fShadowColor));
	UpdateCopyMask(*fHighlightMask, sx, sy);
	UpdateCopyMask(*fShadowMask, -sx, -sy);
}

void
EmbossedTextObject::UpdateCopyMask(Uniform& uniform, float dx, float dy) const
{
	const BitmapMask* mask = GetTextMask();
	if (!mask)
	{
		return;
	}
	// The mask must shift by the same offset as the geometry, or the copy would be cut to the
	// unshifted letters.
	Matrix moved(GetContentMatrix());
	moved.Translate(dx, dy);
	Matrix m;
	ComputeMaskMatrix(m, moved, *mask);
	m.ToGLMatrix3x3(uniform.GetData());
	uniform.Invalidate();
}

void
EmbossedTextObject::DrawCopy(Renderer& renderer, Geometry* geometry, Uniform* mask) const
{
	// Working on a local RenderData swaps the geometry without touching the fill's own data, which
	// this const method must leave as it is.
	RenderData copy = GetFillData();
	copy.fGeometry = geometry;
	PushTextMask(renderer, mask);
	GetFillShader()->Draw(renderer, copy);
	renderer.PopMask();
}

void
EmbossedTextObject::Draw(Renderer& renderer) const
{
	if (!ShouldDraw())
	{
		return;
	}
	if (GetFillShader() && GetTextMask() && fHighlightGeometry && fShadowGeometry)
	{
		DrawCopy(renderer, fHighlightGeometry, fHighlightMask);
		DrawCopy(renderer, fShadowGeometry, fShadowMask);
	}
	// Drawn last so the text covers the copies, and drawn even when they are missing.
	TextObject::Draw(renderer);
}

} // namespace Kav
