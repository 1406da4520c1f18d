/*
 * Holds a one-byte image that masks a display object and answers for its size, bounds and pixel
 * hits. Create loads the image through BitmapPaint and hands the paint to the constructor; the
 * destructor deletes it. GetSelfBounds builds its rectangle from GetContentSize, so a changed
 * content size or transform shows in the next call.
 */
#include "Kav_BitmapMask.h"

#include "Kav_BitmapPaint.h"
#include "Kav_PlatformBitmap.h"
#include "Kav_Rect.h"
#include "Kav_TextureFactory.h"

#include "Kav_Texture.h"

namespace Kav
{

BitmapMask*
BitmapMask::Create(Display& display, const FilePath& path)
{
	BitmapPaint* paint = BitmapPaint::NewBitmap(display, path, TextureFactory::kFullResolutionFlag, true);
	if (!paint)
	{
		return nullptr;
	}
	// Every pixel an object with this mask draws samples it.
	if (Texture* texture = paint->GetTexture())
	{
		texture->SetWidenedOnGPU(true);
	}
	return new BitmapMask(paint, -1.0f, -1.0f);
}

BitmapMask::BitmapMask(BitmapPaint* paint, float contentWidth, float contentHeight) :
	fPaint(paint),
	fTransform(),
	fContentWidth(contentWidth > 0.0f ? contentWidth : -1.0f),
	fContentHeight(contentHeight > 0.0f ? contentHeight : -1.0f)
{
}

BitmapMask::~BitmapMask()
{
	delete fPaint;
}

void
BitmapMask::GetContentSize(float& width, float& height) const
{
	// The stored size counts only when both sides are above 0: with 200 and -1, both sides come
	// from the texture.
	if (fContentWidth > 0.0f && fContentHeight > 0.0f)
	{
		width = fContentWidth;
		height = fContentHeight;
		return;
	}
	const Texture* texture = fPaint->GetTexture();
	width = texture ? (float)texture->GetWidth() : 0.0f;
	height = texture ? (float)texture->GetHeight() : 0.0f;
}

void
BitmapMask::SetContentSize(float width, float height)
{
	// 0 is stored too, and GetContentSize then falls back to the texture.
	if (width >= 0.0f)
	{
		fContentWidth = width;
	}
	if (height >= 0.0f)
	{
		fContentHeight = height;
	}
}

void
BitmapMask::GetSelfBounds(Rect& out) const
{
	float w = 0.0f;
	float h = 0.0f;
	GetContentSize(w, h);
	out = Rect(-0.5f * w, -0.5f * h, 0.5f * w, 0.5f * h);
	fTransform.GetMatrix(nullptr).Apply(out);
}

bool
BitmapMask::HitTest(Kav_Allocator* allocator, int x, int y) const
{
	PlatformBitmap* bitmap = fPaint->GetBitmap();
	return bitmap && bitmap->HitTest(allocator, x, y, 0);
}

} // namespace Kav
