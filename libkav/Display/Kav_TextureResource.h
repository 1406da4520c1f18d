#ifndef Kav_TextureResource_H
#define Kav_TextureResource_H

#include <string>

namespace Kav
{

class Texture;

// The shared, named unit of texture that paints hold through SharedPtr: it
// owns one renderer texture.
class TextureResource
{
	public:
		enum Type
		{
			kTypeImage = 0,
			kTypeCanvas,
			kTypeExternal
		};

	protected:
		// Takes ownership of the texture.
		TextureResource(Texture* texture, Type type);

	public:
		virtual ~TextureResource();

		TextureResource(const TextureResource&) = delete;
		TextureResource& operator=(const TextureResource&) = delete;

	public:
		const std::string& GetName() const { return fName; }
		void SetName(const char* name) { fName = name ? name : ""; }
		Type GetType() const { return fType; }
		Texture* GetTexture() const { return fTexture; }

	private:
		std::string fName;
		Texture* fTexture;
		Type fType;
};

} // namespace Kav

#endif
