#ifndef Kav_TextureFactory_H
#define Kav_TextureFactory_H

#include "Kav_Allocator.h"
#include "Kav_SharedPtr.h"
#include "Kav_WeakPtr.h"

#include "Kav_Texture.h"

#include <stdint.h>
#include <string.h>
#include <map>
#include <set>
#include <string>
#include <vector>

struct lua_State;
struct OrvaneExternalTextureCallbacks;

namespace Kav
{

class Display;
class FilePath;
class PlatformBitmap;
class PlatformFont;
class Renderer;
class TextureResource;

// The display's single maker and cache of texture resources. Files become
// shared textures that are decoded once while anything holds them; textures
// Lua made explicitly stay retained by name until released; the built-in
// textures are held weakly and made again after their last holder went.
// Files are cached by their resolved path; names in the resource directory
// also by the name the game gave, for as long as the texture they gave
// lives (an entry whose texture died is dropped when its name comes again).
class TextureFactory
{
	public:
		enum
		{
			kMaskDefaultSize = 8
		};

		// Load flags; each is also set as a property of the new bitmap.
		enum LoadFlag
		{
			kPremultipliedFlag = 0x1,
			kFullResolutionFlag = 0x2,
			kUprightBitsFlag = 0x4,
			kSuffixVariantFlag = 0x8
		};

		// Base directories besides the platform's: a path taken literally, and
		// a lookup by resource name only.
		enum
		{
			kLiteralPath = -1,
			kVirtualTextures = 10
		};

		// ReleaseByType's "every type".
		enum
		{
			kAllTypes = 3
		};

	public:
		explicit TextureFactory(Display& display);
		// Without a display only the built-ins and bitmap resources can be
		// made: nothing is loaded from files and textures are deleted at once.
		explicit TextureFactory(Kav_Allocator* allocator);
		~TextureFactory();

		TextureFactory(const TextureFactory&) = delete;
		TextureFactory& operator=(const TextureFactory&) = delete;

	public:
		// Empty when the file was not found (after the warning). baseDirectory
		// is a platform directory code, kLiteralPath or kVirtualTextures.
		SharedPtr<TextureResource> FindOrLoad(const char* path, int baseDirectory, uint32_t flags, bool isMask);
		SharedPtr<TextureResource> FindOrLoad(const FilePath& path, uint32_t flags, bool isMask);
		// The live resource cached under the name; a dead entry is dropped.
		SharedPtr<TextureResource> Find(const std::string& name);
		// Takes ownership of the bitmap (deleted at once when it gives empty).
		SharedPtr<TextureResource> FindOrCreateFromBitmap(PlatformBitmap* bitmap, bool cache);

		// 1x1 RGBA, every byte 255, nearest filtering: what colour paints hold.
		SharedPtr<TextureResource> GetDefault();
		// 8x8 one-byte, 255 in the 4x4 square of rows and columns 2 to 5, 0
		// elsewhere, nearest filtering: what containers clip with.
		SharedPtr<TextureResource> GetMaskDefault();
		// The camera picture.
		// The camera texture when something uses it, else null; makes none.
		SharedPtr<TextureResource> FindVideo() const { return fVideo.Lock(); }
		SharedPtr<TextureResource> GetVideo();
		void SetVideoSource(int source);
		// A new camera frame (tightly packed RGBA, top row first) for the
		// camera texture, when something uses it: what shows it is drawn
		// again, also in a scene where nothing else changes.
		void SetVideoFrame(uint32_t width, uint32_t height, const unsigned char* rgba);

		// An uncached render target; with readBack a bitmap of its size takes
		// the pixels read back.
		SharedPtr<TextureResource> Create(
			int width, int height, Texture::_Format format, Texture::_Filter filter,
			Texture::_Wrap wrap, bool readBack);
		// An uncached texture over the text the platform rendered; empty when
		// it rendered none. The baseline offset is in pixels.
		SharedPtr<TextureResource> CreateTextBitmap(
			const char* text, const PlatformFont& font, int width, int height,
			const char* alignment, float& baselineOffset);
		// Lays another text out in the bitmap of a resource CreateTextBitmap
		// made; its texture uploads the new pixels at the next frame. False
		// (nothing changed) when the platform cannot.
		bool UpdateTextBitmap(
			TextureResource& resource, const char* text, const PlatformFont& font, int width, int height,
			const char* alignment, float& baselineOffset);
		// The live canvas cached under the name (its size unchanged), else a
		// new canvas cached and named so; empty without a display.
		SharedPtr<TextureResource> CreateCanvas(
			const std::string& name, int pixelWidth, int pixelHeight, bool isMask, float width, float height);
		// The resource retained under the name, else a new plugin texture over
		// a copy of the callbacks, cached and named so and finalized at Teardown.
		SharedPtr<TextureResource> CreateExternal(
			const std::string& name, const OrvaneExternalTextureCallbacks& callbacks, void* userData);

		// Keeps a named resource alive until Release of its name.
		void Retain(const SharedPtr<TextureResource>& resource);
		void Release(const std::string& name);
		// 0 image, 1 canvas, 2 external, kAllTypes everything.
		void ReleaseByType(int type);
		// Deletes the objects of every live canvas, before the display goes:
		// an object filled with a canvas would keep it, and itself, alive.
		void DeleteCanvasObjects();

		void QueuePreload(const std::string& name);
		void QueueCanvasUpdate(const std::string& name);
		// A plugin texture that went needs no teardown.
		void ForgetExternal(const std::string& name) { fExternalNames.erase(name); }

		// Frame work, before the stages draw.
		void Preload(Renderer& renderer);
		void UpdateTextures(Renderer& renderer);
		// Plugin textures are finalized while the display still exists.
		void Teardown();

		// The texture (and the bitmap it reads) go after the frames that may
		// still draw with them.
		void QueueRelease(Texture* texture, PlatformBitmap* bitmap);

		void AddMemory(TextureResource& resource);
		void SubtractMemory(TextureResource& resource);
		uint32_t GetTextureMemoryUsed() const { return fTextureMemory; }

		Display* GetDisplay() const { return fDisplay; }
		Kav_Allocator* GetAllocator() const { return fAllocator; }
		// Null without a display or a Lua state.
		lua_State* GetL() const;

	private:
		SharedPtr<TextureResource> NewBitmapResource(
			const std::string& key, PlatformBitmap* bitmap, bool cache, bool scaled);
		PlatformBitmap* CreateBitmap(const char* path, uint32_t flags, bool isMask) const;
		void AddToCache(const std::string& key, const SharedPtr<TextureResource>& resource);

	private:
		// A file name as a game names it: the name, its base directory, and
		// whether a mask or the image-suffix variant was asked for.
		struct NameKey
		{
				std::string name;
				int baseDirectory;
				uint8_t kind;
		};
		struct NameLookup
		{
				const char* name;
				int baseDirectory;
				uint8_t kind;
		};
		struct NameKeyLess
		{
				using is_transparent = void;
				template <typename A, typename B>
				bool operator()(const A& a, const B& b) const
				{
					if (a.baseDirectory != b.baseDirectory) { return a.baseDirectory < b.baseDirectory; }
					if (a.kind != b.kind) { return a.kind < b.kind; }
					return strcmp(Text(a.name), Text(b.name)) < 0;
				}
				static const char* Text(const std::string& s) { return s.c_str(); }
				static const char* Text(const char* s) { return s; }
		};
		// What a name found last time, while its texture lives; a variant
		// was chosen at the content scale it holds.
		struct NameEntry
		{
				WeakPtr<TextureResource> resource;
				float sx;
				float sy;
		};

		SharedPtr<TextureResource> FindByName(const NameLookup& lookup);
		void RememberName(const NameLookup& lookup, const SharedPtr<TextureResource>& resource);

	private:
		std::map<std::string, SharedPtr<TextureResource>> fRetained;
		std::set<std::string> fCanvasUpdates;
		std::set<std::string> fExternalNames;
		std::map<std::string, WeakPtr<TextureResource>> fCache;
		std::vector<WeakPtr<TextureResource>> fPreloadQueue;
		Display* fDisplay;
		Kav_Allocator* fAllocator;
		WeakPtr<TextureResource> fDefault;
		WeakPtr<TextureResource> fMaskDefault;
		WeakPtr<TextureResource> fVideo;
		int fVideoSource;
		uint32_t fTextureMemory;
		// Names of files in the resource directory that gave a live texture:
		// loading one again asks the file system nothing.
		std::map<NameKey, NameEntry, NameKeyLess> fNames;
};

} // namespace Kav

#endif
