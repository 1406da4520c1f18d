#ifndef Kav_TextureFactory_H
#define Kav_TextureFactory_H

#include "Kav_Allocator.h"
#include "Kav_SharedPtr.h"
#include "Kav_WeakPtr.h"

namespace Kav
{

class TextureResource;

// The display's maker of shared textures. This build hands out the built-in
// ones; each is held weakly and made again after its last holder let it go.
class TextureFactory
{
	public:
		enum
		{
			kMaskDefaultSize = 8
		};

	public:
		explicit TextureFactory(Kav_Allocator* allocator);

		TextureFactory(const TextureFactory&) = delete;
		TextureFactory& operator=(const TextureFactory&) = delete;

	public:
		// 1x1 RGBA, every byte 255, nearest filtering: what colour paints hold.
		SharedPtr<TextureResource> GetDefault();
		// 8x8 one-byte, 255 in the 4x4 square of rows and columns 2 to 5, 0
		// elsewhere, nearest filtering: what containers clip with.
		SharedPtr<TextureResource> GetMaskDefault();

	private:
		Kav_Allocator* fAllocator;
		WeakPtr<TextureResource> fDefault;
		WeakPtr<TextureResource> fMaskDefault;
};

} // namespace Kav

#endif
