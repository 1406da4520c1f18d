#include "Kav_TextureResource.h"

#include "Kav_Texture.h"

namespace Kav
{

TextureResource::TextureResource(Texture* texture, Type type)
:	fName(),
	fTexture(texture),
	fType(type)
{
}

// The renderer destroys the texture's GPU object at its next Swap, after any
// frame that may still draw with it.
TextureResource::~TextureResource()
{
	delete fTexture;
}

} // namespace Kav
