/*
 * Holds the texture and the frames cut from it, looks frames up by index and reports the texture's
 * size.
 */
#include "Kav_ImageSheet.h"

#include "Kav_ImageFrame.h"
#include "Kav_TextureResource.h"

#include "Kav_Texture.h"

#include <cstdint>
#include <memory>

namespace Kav
{

const char ImageSheet::kMetatableName[] = "ImageSheet";

ImageSheet::ImageSheet(Kav_Allocator* allocator, const SharedPtr<TextureResource>& texture) :
	fTexture(texture),
	fFrames(allocator),
	fScaleX(1.0f),
	fScaleY(1.0f),
	fContentWidth(0),
	fContentHeight(0)
{
	// The getters read fTexture, so it must be set first. These pixel sizes stand until New finds
	// a sheet content size in the options.
	fContentWidth = GetTextureWidth();
	fContentHeight = GetTextureHeight();
}

ImageSheet::~ImageSheet()
{
}

const ImageFrame*
ImageSheet::GetFrame(int index) const
{
	if (index < 0 || index >= fFrames.Length())
	{
		return nullptr;
	}
	return fFrames[index];
}

int
ImageSheet::GetTextureWidth() const
{
	Texture* texture = fTexture.NotNull() ? fTexture->GetTexture() : nullptr;
	return texture ? (int)texture->GetWidth() : 0;
}

int
ImageSheet::GetTextureHeight() const
{
	Texture* texture = fTexture.NotNull() ? fTexture->GetTexture() : nullptr;
	return texture ? (int)texture->GetHeight() : 0;
}

} // namespace Kav
