/*
 * Passes the texture's ownership to the base class, tagged as an image.
 */
#include "Kav_TextureResourceBitmap.h"

namespace Kav
{

TextureResourceBitmap::TextureResourceBitmap(Texture* texture)
:	TextureResource(texture, kTypeImage)
{
}

} // namespace Kav
