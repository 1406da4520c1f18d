#ifndef Kav_TextureResource_H
#define Kav_TextureResource_H

#include <stdint.h>
#include <string>

struct lua_State;

namespace Kav
{

class LuaUserdataProxy;
class MLuaUserdataAdapter;
class PlatformBitmap;
class Renderer;
class Texture;
class TextureFactory;

// The shared, named unit of texture that paints, sheets and Lua hold through
// SharedPtr: it owns one renderer texture and, when bitmap-backed, the
// bitmap that feeds it. Only the texture factory makes them.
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
		// Takes ownership of the texture and of the bitmap (either may be null).
		TextureResource(TextureFactory& factory, Texture* texture, PlatformBitmap* bitmap, Type type);

	public:
		virtual ~TextureResource();

		TextureResource(const TextureResource&) = delete;
		TextureResource& operator=(const TextureResource&) = delete;

	public:
		virtual void Render(Renderer& renderer);
		virtual void Teardown();
		virtual void ReleaseLuaReferences(lua_State* L);
		virtual const MLuaUserdataAdapter& GetObjectProxyVTable() const = 0;

	public:
		// Makes the Lua proxy on first use and pushes it.
		void PushProxy(lua_State* L);
		// The proxy is being collected: a later push makes a new one.
		void ClearProxy() { fProxy = nullptr; }
		// Lua's releaseSelf: the proxy goes inert and the factory drops its
		// retained reference. Paints still holding the resource keep it.
		void ReleaseSelf();
		// The GPU texture is made at the next frame.
		void Preload();

		const std::string& GetName() const { return fName; }
		void SetName(const std::string& name) { fName = name; }
		Type GetType() const { return fType; }
		Texture* GetTexture() const { return fTexture; }
		PlatformBitmap* GetBitmap() const { return fBitmap; }
		TextureFactory& GetFactory() const { return fFactory; }

		// Bytes this resource added to the factory's tally; 0 when it added none.
		uint32_t GetCountedBytes() const { return fCountedBytes; }
		void SetCountedBytes(uint32_t bytes) { fCountedBytes = bytes; }

	private:
		void InvalidateProxy();

	private:
		std::string fName;
		TextureFactory& fFactory;
		Texture* fTexture;
		PlatformBitmap* fBitmap;
		Type fType;
		LuaUserdataProxy* fProxy;
		uint32_t fCountedBytes;
};

} // namespace Kav

#endif
