#ifndef Kav_TextureResourceBitmap_H
#define Kav_TextureResourceBitmap_H

#include "Kav_TextureResource.h"

namespace Kav
{

// A texture resource whose pixels are in CPU memory: image files and the
// built-in textures.
class TextureResourceBitmap : public TextureResource
{
	public:
		// Takes ownership of the texture.
		explicit TextureResourceBitmap(Texture* texture);
};

} // namespace Kav

#endif
