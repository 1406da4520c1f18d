/*
 * Makes paints over texture resources that the texture factory loads, wraps or renders. The static
 * makers turn a missing resource into null, and the mask check keeps one-byte image files apart
 * from fills. The pixel size is copied from the texture at construction, unless the caller gives
 * one, and again after a text update. The texture transform is allocated on the first write; until
 * then readers get a shared identity.
 */
#include "Kav_BitmapPaint.h"

#include "Kav_BitmapPaintAdapter.h"
#include "Kav_Display.h"
#include "Kav_FilePath.h"
#include "Kav_PlatformBitmap.h"
#include "Kav_TextureFactory.h"
#include "Kav_TextureResource.h"

#include "Kav_Texture.h"

namespace Kav
{

// The resource must not be null, so callers test IsNull first. A resource without a bitmap is no
// mask.
static bool
IsMaskImage(const SharedPtr<TextureResource>& resource)
{
	const PlatformBitmap* bitmap = resource->GetBitmap();
	return bitmap && PlatformBitmap::kMask == bitmap->GetFormat();
}

BitmapPaint*
BitmapPaint::NewBitmap(Display& display, const char* filename, int baseDirectory, uint32_t flags)
{
	SharedPtr<TextureResource> resource = display.GetTextureFactory().FindOrLoad(filename, baseDirectory, flags, false);
	if (resource.IsNull() || IsMaskImage(resource))
	{
		return nullptr;
	}
	return new BitmapPaint(resource);
}

BitmapPaint*
BitmapPaint::NewBitmap(Display& display, const FilePath& path, uint32_t flags, bool isMask)
{
	SharedPtr<TextureResource> resource = display.GetTextureFactory().FindOrLoad(path, flags, isMask);
	if (resource.IsNull() || (isMask && !IsMaskImage(resource)))
	{
		return nullptr;
	}
	return new BitmapPaint(resource);
}

BitmapPaint*
BitmapPaint::NewBitmapFromBitmap(TextureFactory& factory, PlatformBitmap* bitmap, bool cache)
{
	SharedPtr<TextureResource> resource = factory.FindOrCreateFromBitmap(bitmap, cache);
	return resource.NotNull() ? new BitmapPaint(resource) : nullptr;
}

BitmapPaint*
BitmapPaint::NewTextBitmap(
	Display& display, const char* text, const PlatformFont& font,
	float width, float height, const char* alignment, float& baselineOffset)
{
	// The box sides lose their fraction here: 120.9 becomes 120, and 0.5 becomes 0, which asks for
	// the natural size.
	SharedPtr<TextureResource> resource = display.GetTextureFactory().CreateTextBitmap(
		text, font, (int)width, (int)height, alignment, baselineOffset);
	return resource.NotNull() ? new BitmapPaint(resource) : nullptr;
}

static uint32_t
TextureWidth(const SharedPtr<TextureResource>& resource)
{
	// A null resource, or one without a texture, counts as width 0, so a paint can be built over
	// it.
	const Texture* texture = resource.NotNull() ? resource->GetTexture() : nullptr;
	return texture ? texture->GetWidth() : 0;
}

static uint32_t
TextureHeight(const SharedPtr<TextureResource>& resource)
{
	const Texture* texture = resource.NotNull() ? resource->GetTexture() : nullptr;
	return texture ? texture->GetHeight() : 0;
}

BitmapPaint::BitmapPaint(const SharedPtr<TextureResource>& texture) :
	BitmapPaint(texture, TextureWidth(texture), TextureHeight(texture))
{
}

BitmapPaint::BitmapPaint(const SharedPtr<TextureResource>& texture, uint32_t width, uint32_t height) :
	Paint(texture),
	fWidth(width),
	fHeight(height)
{
	// GradientPaint and ImageSheetPaint replace this type in their own constructors, which run
	// after this one.
	SetType(kBitmap);
}

const Transform&
BitmapPaint::TextureTransform() const
{
	static const Transform kIdentity;
	const RareFields* rare = GetRare();
	// Both pointers are tested because the rare fields can exist without a texture transform.
	return rare && rare->fTextureTransform ? *rare->fTextureTransform : kIdentity;
}

Paint*
BitmapPaint::AsPaint(Type type)
{
	return type == kBitmap ? this : nullptr;
}

const MLuaUserdataAdapter&
BitmapPaint::GetObjectProxyVTable() const
{
	return BitmapPaintAdapter::Constant();
}

void
BitmapPaint::GetTextureTransform(Transform& transform) const
{
	static const int kProperties[] = {
		Transform::kOriginX, Transform::kOriginY, Transform::kScaleX, Transform::kScaleY, Transform::kRotation
	};
	for (int kind : kProperties)
	{
		// Only these five properties are written to the caller's transform; it is not reset first.
		transform.SetProperty(kind, TextureTransform().GetProperty(kind));
	}
}

PlatformBitmap*
BitmapPaint::GetBitmap() const
{
	const SharedPtr<TextureResource>& resource = GetTextureResource();
	return resource.NotNull() ? resource->GetBitmap() : nullptr;
}

void
BitmapPaint::SetTransformProperty(int kind, float value)
{
	RareFields& rare = Rare();
	if (!rare.fTextureTransform)
	{
		rare.fTextureTransform = new Transform();
	}
	// Stored before Invalidate, so whoever reacts to the flag finds the new value.
	rare.fTextureTransform->SetProperty(kind, value);
	Invalidate(kTextureTransformFlag);
}

bool
BitmapPaint::UpdateTextBitmap(
	Display& display, const char* text, const PlatformFont& font,
	float width, float height, const char* alignment, float& baselineOffset)
{
	const SharedPtr<TextureResource>& resource = GetTextureResource();
	if (resource.IsNull() || !display.GetTextureFactory().UpdateTextBitmap(*resource, text, font, (int)width, (int)height, alignment, baselineOffset))
	{
		return false;
	}
	// The texture may have a new size for the new text, and the paint's copies do not follow it by
	// themselves. The failure path above leaves them as they were.
	fWidth = TextureWidth(resource);
	fHeight = TextureHeight(resource);
	return true;
}

} // namespace Kav
