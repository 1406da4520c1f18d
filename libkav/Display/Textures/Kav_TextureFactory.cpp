/*
 * Turns file names, bitmaps, text, canvases and plugin callbacks into shared texture resources,
 * and finds those still alive again. A file request tries the remembered names, then the file
 * system, then the cache of resolved paths, and decodes only when all of these give no live
 * texture. The caches hold weak references, so a resource lives as long as its users or fRetained
 * hold it. Other calls fill the preload and canvas queues, which Preload and UpdateTextures empty.
 * Dying resources call back into the factory, so the maps must be consistent whenever a last
 * reference may go.
 */
#include "Kav_TextureFactory.h"

#include "Kav_BufferBitmap.h"
#include "Kav_Display.h"
#include "Kav_DisplayDefaults.h"
#include "Kav_FilePath.h"
#include "Kav_LuaLog.h"
#include "Kav_LuaDirectory.h"
#include "Kav_MDisplayOwner.h"
#include "Kav_MPlatform.h"
#include "Kav_PlatformBitmap.h"
#include "Kav_Scene.h"
#include "Kav_String.h"
#include "Kav_TextureResourceBitmap.h"
#include "Kav_TextureResourceCanvas.h"
#include "Kav_TextureResourceExternal.h"

#include "Kav_Renderer.h"
#include "Kav_VideoTexture.h"

#include <stdio.h>
#include <string.h>

namespace Kav
{

namespace
{

// Keeps a released bitmap until the scene's release queue empties: the
// texture that reads it goes through the same queue and may still be
// uploaded by a frame already recorded.
class ReleasedBitmap : public CPUResource
{
	public:
		ReleasedBitmap(Kav_Allocator* allocator, PlatformBitmap* bitmap) :
			CPUResource(allocator),
			fBitmap(bitmap)
		{
		}

		virtual ~ReleasedBitmap() { delete fBitmap; }

		virtual _ResourceType GetType() const override { return kTexture; }

	private:
		PlatformBitmap* fBitmap;
};

// Masks and images of one file are different textures: mask keys carry a
// tail no path can hold, so the Lua filename still reads as the path.
std::string
CacheKey(const String& path, bool isMask)
{
	std::string key(path.GetString());
	if (isMask)
	{
		// Appended as a single character, since a C string would end at the zero. The mask key of
		// "a.png" is 10 bytes long: the 5 of the path, the zero and the 4 of the tail.
		key.push_back('\0');
		key.append("mask");
	}
	return key;
}

} // namespace

TextureFactory::TextureFactory(Display& display) :
	fRetained(),
	fCanvasUpdates(),
	fExternalNames(),
	fCache(),
	fPreloadQueue(),
	fDisplay(&display),
	fAllocator(display.GetAllocator()),
	fDefault(),
	fMaskDefault(),
	fVideo(),
	fVideoSource(VideoTexture::kCameraBack),
	fTextureMemory(0),
	fNames()
{
}

TextureFactory::TextureFactory(Kav_Allocator* allocator) :
	fRetained(),
	fCanvasUpdates(),
	fExternalNames(),
	fCache(),
	fPreloadQueue(),
	fDisplay(nullptr),
	fAllocator(allocator),
	fDefault(),
	fMaskDefault(),
	fVideo(),
	fVideoSource(VideoTexture::kCameraBack),
	fTextureMemory(0),
	fNames()
{
}

TextureFactory::~TextureFactory()
{
	fPreloadQueue.clear();
	fDefault = WeakPtr<TextureResource>();
	fMaskDefault = WeakPtr<TextureResource>();
	fVideo = WeakPtr<TextureResource>();
	// Cleared by hand because fRetained is the first member and would be destroyed last, when the
	// other maps and sets that a dying resource calls back into are already gone.
	fRetained.clear();
	fCache.clear();
	fNames.clear();
}

lua_State*
TextureFactory::GetL() const
{
	return fDisplay ? fDisplay->GetL() : nullptr;
}

// ----------------------------------------------------------------------------

SharedPtr<TextureResource>
TextureFactory::FindOrLoad(const char* path, int baseDirectory, uint32_t flags, bool isMask)
{
	// A lookup by name alone needs no display and no file system, so it comes before the check for
	// them. A null path is looked up as an empty name.
	if (kVirtualTextures == baseDirectory)
	{
		return Find(path ? path : "");
	}
	if (!fDisplay || !path)
	{
		return SharedPtr<TextureResource>();
	}

	// The resource directory holds the files the game and the runtime ship,
	// which do not change while the game runs: a name that gave a texture
	// still alive gives it again without asking the file system. Once the
	// texture has gone the name is looked up anew, so a file changed or
	// removed meanwhile is seen then. The directories a game writes to are
	// looked at on every call.
	const bool isByName = MPlatform::ResourceDirectory == baseDirectory;
	// Bit 0 of the kind is the mask and bit 1 the suffix variant, so a mask asked for with its
	// variant has kind 3. The other load flags are no part of the key: a texture still alive is
	// given as its first load made it. The lookup borrows path and must not outlive this call.
	const NameLookup lookup = {
		path, baseDirectory, (uint8_t)((isMask ? 1 : 0) | ((flags & kSuffixVariantFlag) ? 2 : 0))
	};
	if (isByName)
	{
		SharedPtr<TextureResource> known = FindByName(lookup);
		if (known.NotNull())
		{
			return known;
		}
	}

	// Named by the running Lua function (newImage, newImageSheet, a fill...).
	if (kLiteralPath != baseDirectory && GetL() && LuaDirectory::RefusesFileName(GetL(), nullptr, path))
	{
		return SharedPtr<TextureResource>();
	}

	String name(fAllocator);
	name.Set(path);
	// Stays false when no variant is found. The plain name is then loaded, and the resource is
	// made as not scaled.
	bool isVariant = false;
	if (flags & kSuffixVariantFlag)
	{
		String variant(fAllocator);
		isVariant = fDisplay->GetImageFilename(path, baseDirectory, variant);
		if (isVariant)
		{
			name.Set(variant.GetString());
		}
	}

	String resolved(fAllocator);
	// A literal path is not tested for existence here, so a missing file behind one shows up only
	// when CreateBitmap is asked for it, without the warning below.
	if (kLiteralPath == baseDirectory)
	{
		resolved.Set(name.GetString());
	}
	else
	{
		fDisplay->GetOwner().GetPlatform().PathForFile(name.GetString(), baseDirectory, MPlatform::kTestFileExists, resolved);
	}
	if (!resolved.GetString() || !*resolved.GetString())
	{
		OrvaneLuaWarning(GetL(), "Failed to find image '%s'", name.GetString());
		return SharedPtr<TextureResource>();
	}

	std::string key = CacheKey(resolved, isMask);
	SharedPtr<TextureResource> result = Find(key);
	if (result.IsNull())
	{
		PlatformBitmap* bitmap = CreateBitmap(resolved.GetString(), flags, isMask);
		if (!bitmap)
		{
			return SharedPtr<TextureResource>();
		}
		result = NewBitmapResource(key, bitmap, true, isVariant);
	}
	// Done also when the path cache had the texture: this name may be a new one for the same file,
	// or its entry may hold an older content scale.
	if (isByName)
	{
		RememberName(lookup, result);
	}
	return result;
}

SharedPtr<TextureResource>
TextureFactory::FindByName(const NameLookup& lookup)
{
	auto entry = fNames.find(lookup);
	if (entry == fNames.end())
	{
		return SharedPtr<TextureResource>();
	}
	SharedPtr<TextureResource> result = entry->second.resource.Lock();
	if (result.IsNull())
	{
		fNames.erase(entry);
		return result;
	}
	// The variant a name stands for follows the content scale.
	if ((lookup.kind & 2) && (entry->second.sx != fDisplay->GetSx() || entry->second.sy != fDisplay->GetSy()))
	{
		// The entry is left in place: FindOrLoad resolves the name again, and RememberName then
		// overwrites it with the new texture and scale.
		return SharedPtr<TextureResource>();
	}
	return result;
}

void
TextureFactory::RememberName(const NameLookup& lookup, const SharedPtr<TextureResource>& resource)
{
	// The scale is stored for every name, but FindByName compares it only for those that asked for
	// the variant.
	NameEntry known = { WeakPtr<TextureResource>(resource), fDisplay->GetSx(), fDisplay->GetSy() };
	auto entry = fNames.find(lookup);
	if (entry != fNames.end())
	{
		entry->second = known;
		return;
	}
	// The name is copied into a string only here. The searches compare the borrowed characters
	// directly, which the transparent NameKeyLess allows.
	fNames.emplace(NameKey{ lookup.name, lookup.baseDirectory, lookup.kind }, known);
}

SharedPtr<TextureResource>
TextureFactory::FindOrLoad(const FilePath& path, uint32_t flags, bool isMask)
{
	return FindOrLoad(path.GetFilename(), path.GetBaseDirectory(), flags, isMask);
}

SharedPtr<TextureResource>
TextureFactory::Find(const std::string& name)
{
	auto entry = fCache.find(name);
	if (entry == fCache.end())
	{
		return SharedPtr<TextureResource>();
	}
	SharedPtr<TextureResource> result = entry->second.Lock();
	if (result.IsNull())
	{
		fCache.erase(entry);
	}
	return result;
}

SharedPtr<TextureResource>
TextureFactory::FindOrCreateFromBitmap(PlatformBitmap* bitmap, bool cache)
{
	if (!bitmap)
	{
		return SharedPtr<TextureResource>();
	}
	char key[32];
	// The bitmap's address serves as its name. An address can come back only after its bitmap was
	// deleted, and by then the resource that owned it is gone too, so Find drops the stale entry
	// instead of returning it.
	snprintf(key, sizeof(key), "%p", (void*)bitmap);
	if (cache)
	{
		SharedPtr<TextureResource> result = Find(key);
		if (result.NotNull())
		{
			// The cached resource already owns this very bitmap.
			return result;
		}
	}
	return NewBitmapResource(key, bitmap, cache, false);
}

PlatformBitmap*
TextureFactory::CreateBitmap(const char* path, uint32_t flags, bool isMask) const
{
	// fDisplay is not checked here: FindOrLoad, the one caller, has already returned when there is
	// none.
	PlatformBitmap* bitmap = fDisplay->GetOwner().GetPlatform().CreateBitmap(path, isMask);
	if (!bitmap)
	{
		return nullptr;
	}
	const DisplayDefaults& defaults = fDisplay->GetDefaults();
	bitmap->SetMagFilter(defaults.GetMagTextureFilter());
	bitmap->SetMinFilter(defaults.GetMinTextureFilter());
	bitmap->SetWrapX(defaults.GetTextureWrapX());
	bitmap->SetWrapY(defaults.GetTextureWrapY());
	static const PlatformBitmap::PropertyMask kProperties[] = {
		PlatformBitmap::kPremultiplied, PlatformBitmap::kFullResolution,
		PlatformBitmap::kUprightBits, PlatformBitmap::kSuffixVariant
	};
	// The same bit is tested in the flags and named to the bitmap, so LoadFlag and the property
	// masks must keep equal values. A flag that is not set leaves the property as the platform
	// made it; it does not switch it off.
	for (PlatformBitmap::PropertyMask property : kProperties)
	{
		if (flags & property)
		{
			bitmap->SetProperty(property, true);
		}
	}
	return bitmap;
}

SharedPtr<TextureResource>
TextureFactory::NewBitmapResource(const std::string& key, PlatformBitmap* bitmap, bool cache, bool scaled)
{
	SharedPtr<TextureResource> result(TextureResourceBitmap::Create(*this, bitmap, scaled));
	if (fDisplay && fDisplay->GetDefaults().ShouldPreloadTextures())
	{
		// Queued weakly: a texture dropped before the next Preload is not kept alive just to be
		// uploaded.
		fPreloadQueue.push_back(WeakPtr<TextureResource>(result));
	}
	if (cache)
	{
		AddToCache(key, result);
	}
	return result;
}

void
TextureFactory::AddToCache(const std::string& key, const SharedPtr<TextureResource>& resource)
{
	// Replaces any entry the key had, dead or alive. The resource takes the key as its name
	// because Retain files it under that name, and Release must find it by the same string.
	fCache[key] = WeakPtr<TextureResource>(resource);
	resource->SetName(key);
}

// ----------------------------------------------------------------------------

SharedPtr<TextureResource>
TextureFactory::GetDefault()
{
	SharedPtr<TextureResource> result = fDefault.Lock();
	if (result.IsNull())
	{
		result = SharedPtr<TextureResource>(TextureResourceBitmap::CreateDefault(*this, Texture::kRGBA, Texture::kNearest));
		// Only a weak reference stays here, so the caller has to hold the result. Once the last
		// holder lets go, the next call makes a new one.
		fDefault = result;
	}
	return result;
}

SharedPtr<TextureResource>
TextureFactory::GetMaskDefault()
{
	SharedPtr<TextureResource> result = fMaskDefault.Lock();
	if (result.NotNull())
	{
		return result;
	}
	const int size = kMaskDefaultSize;
	BufferBitmap* bitmap = new BufferBitmap(fAllocator, size, size, PlatformBitmap::kMask, PlatformBitmap::kUp);
	uint8_t* pixels = static_cast<uint8_t*>(bitmap->GetBits(fAllocator));
	// Rows are taken to be size bytes apart: with 8, row 2 sets bytes 18 to 21 and row 5 bytes 42
	// to 45. Nothing here writes the zeros around the square.
	for (int row = 2; row <= 5; ++row)
	{
		memset(pixels + row * size + 2, 0xFF, 4);
	}
	// Render-types encoding: 1 is nearest.
	bitmap->SetMagFilter(1);
	bitmap->SetMinFilter(1);
	result = FindOrCreateFromBitmap(bitmap, true);
	fMaskDefault = result;
	return result;
}

SharedPtr<TextureResource>
TextureFactory::GetVideo()
{
	SharedPtr<TextureResource> result = fVideo.Lock();
	if (result.NotNull())
	{
		return result;
	}
	result = SharedPtr<TextureResource>(TextureResourceBitmap::CreateVideo(*this));
	// A new camera texture starts with the source chosen last, even if SetVideoSource was called
	// while none existed.
	static_cast<VideoTexture*>(result->GetTexture())->SetSource((VideoTexture::_Source)fVideoSource);
	fVideo = result;
	return result;
}

void
TextureFactory::SetVideoSource(int source)
{
	fVideoSource = source;
	SharedPtr<TextureResource> video = fVideo.Lock();
	if (video.NotNull())
	{
		static_cast<VideoTexture*>(video->GetTexture())->SetSource((VideoTexture::_Source)source);
	}
}

// Only camera paints hold the camera texture: while one lives, each frame
// asks the scene to draw again.
void
TextureFactory::SetVideoFrame(uint32_t width, uint32_t height, const unsigned char* rgba)
{
	SharedPtr<TextureResource> video = fVideo.Lock();
	if (video.IsNull())
	{
		return;
	}
	static_cast<VideoTexture*>(video->GetTexture())->SetFrame(width, height, rgba);
	if (fDisplay)
	{
		fDisplay->Invalidate();
	}
}

SharedPtr<TextureResource>
TextureFactory::Create(
	int width, int height, Texture::_Format format, Texture::_Filter filter,
	Texture::_Wrap wrap, bool readBack)
{
	return SharedPtr<TextureResource>(TextureResourceBitmap::CreateRenderTarget(
		*this, width, height, format, filter, wrap, readBack));
}

SharedPtr<TextureResource>
TextureFactory::CreateCanvas(
	const std::string& name, int pixelWidth, int pixelHeight, bool isMask, float width, float height)
{
	SharedPtr<TextureResource> existing = Find(name);
	if (existing.NotNull())
	{
		return existing;
	}
	TextureResourceCanvas* canvas = TextureResourceCanvas::Create(*this, pixelWidth, pixelHeight, isMask, width, height);
	if (!canvas)
	{
		return SharedPtr<TextureResource>();
	}
	SharedPtr<TextureResource> result(canvas);
	AddToCache(name, result);
	return result;
}

SharedPtr<TextureResource>
TextureFactory::CreateExternal(
	const std::string& name, const OrvaneExternalTextureCallbacks& callbacks, void* userData)
{
	// Looks among the retained resources, not in the cache: a plugin texture that is alive but not
	// retained is not given again, and the new one takes over its cache entry.
	auto retained = fRetained.find(name);
	if (retained != fRetained.end())
	{
		return retained->second;
	}
	SharedPtr<TextureResource> result(TextureResourceExternal::Create(*this, callbacks, userData));
	AddToCache(name, result);
	// Teardown finds plugin textures by this set, as neither map tells them apart by key.
	fExternalNames.insert(name);
	return result;
}

SharedPtr<TextureResource>
TextureFactory::CreateTextBitmap(
	const char* text, const PlatformFont& font, int width, int height,
	const char* alignment, float& baselineOffset)
{
	if (!fDisplay)
	{
		return SharedPtr<TextureResource>();
	}
	PlatformBitmap* bitmap = fDisplay->GetOwner().GetPlatform().CreateTextBitmap(
		text, &font, width, height, alignment, baselineOffset);
	// Not cached, so no later request can be given this bitmap, and UpdateTextBitmap may rewrite
	// its pixels in place. A null bitmap comes back as an empty resource.
	return FindOrCreateFromBitmap(bitmap, false);
}

// A new size counts anew in the texture memory, when the old one counted.
bool
TextureFactory::UpdateTextBitmap(
	TextureResource& resource, const char* text, const PlatformFont& font, int width, int height,
	const char* alignment, float& baselineOffset)
{
	PlatformBitmap* bitmap = resource.GetBitmap();
	Texture* texture = resource.GetTexture();
	if (!fDisplay || !bitmap || !texture)
	{
		return false;
	}
	if (!fDisplay->GetOwner().GetPlatform().UpdateTextBitmap(
			*bitmap, text, &font, width, height, alignment, baselineOffset))
	{
		return false;
	}
	if (resource.GetCountedBytes() > 0 && resource.GetCountedBytes() != texture->GetSizeInBytes())
	{
		// The order matters: AddMemory does nothing while a count stands, and SubtractMemory
		// clears it. With 4096 bytes counted and 8192 now, the tally falls by 4096 and then rises
		// by 8192.
		SubtractMemory(resource);
		AddMemory(resource);
	}
	// Needed at an unchanged size too, since the pixels are new.
	texture->Invalidate();
	return true;
}

// ----------------------------------------------------------------------------

void
TextureFactory::Retain(const SharedPtr<TextureResource>& resource)
{
	// The factory names resources in AddToCache. Text bitmaps and render targets do not pass
	// through it, so unless something else named them they are not retained.
	if (resource.NotNull() && !resource->GetName().empty())
	{
		fRetained[resource->GetName()] = resource;
	}
}

// The entry is moved out first: the resource it held may die here and must
// find the map consistent.
void
TextureFactory::Release(const std::string& name)
{
	auto entry = fRetained.find(name);
	if (entry == fRetained.end())
	{
		return;
	}
	SharedPtr<TextureResource> resource = entry->second;
	fRetained.erase(entry);
}

// Every canvas is held while any is emptied: deleting one's objects may
// drop the last reference to another, or to itself.
void
TextureFactory::DeleteCanvasObjects()
{
	std::vector<SharedPtr<TextureResource>> canvases;
	for (const auto& entry : fCache)
	{
		// Locked directly and not through Find, which erases dead entries and could invalidate the
		// iterator of this walk.
		SharedPtr<TextureResource> resource = entry.second.Lock();
		if (resource.NotNull() && resource->GetType() == TextureResource::kTypeCanvas)
		{
			canvases.push_back(resource);
		}
	}
	for (const SharedPtr<TextureResource>& canvas : canvases)
	{
		static_cast<TextureResourceCanvas&>(*canvas).DeleteObjects();
	}
}

// The released resources die only once the map is consistent again: their
// destructors call back into the factory.
void
TextureFactory::ReleaseByType(int type)
{
	std::map<std::string, SharedPtr<TextureResource>> released;
	if (kAllTypes == type)
	{
		released.swap(fRetained);
		return;
	}
	for (auto entry = fRetained.begin(); entry != fRetained.end();)
	{
		const SharedPtr<TextureResource>& resource = entry->second;
		if (resource.IsNull() || (int)resource->GetType() == type)
		{
			// The copy holds the resource across the erase, so no destructor runs while the map is
			// being walked. Empty entries are swept out whatever the type asked for.
			released.insert(*entry);
			entry = fRetained.erase(entry);
		}
		else
		{
			++entry;
		}
	}
}

void
TextureFactory::QueuePreload(const std::string& name)
{
	// An unknown name queues an empty reference, which Preload skips.
	fPreloadQueue.push_back(WeakPtr<TextureResource>(Find(name)));
}

void
TextureFactory::QueueCanvasUpdate(const std::string& name)
{
	// A set, so a canvas changed several times before UpdateTextures is rendered once.
	fCanvasUpdates.insert(name);
}

void
TextureFactory::Preload(Renderer& renderer)
{
	for (const WeakPtr<TextureResource>& entry : fPreloadQueue)
	{
		SharedPtr<TextureResource> resource = entry.Lock();
		Texture* texture = resource.NotNull() ? resource->GetTexture() : nullptr;
		// A texture that got its GPU resource since it was queued is not created again.
		if (texture && !texture->GetGPUResource())
		{
			renderer.QueueCreate(texture);
		}
	}
	fPreloadQueue.clear();
}

void
TextureFactory::UpdateTextures(Renderer& renderer)
{
	std::set<std::string> names;
	// Taken out first: a canvas queued again while another renders goes into the emptied set and
	// waits for the next call, and the set being walked does not change.
	names.swap(fCanvasUpdates);
	for (const std::string& name : names)
	{
		auto retained = fRetained.find(name);
		SharedPtr<TextureResource> resource = retained != fRetained.end() ? retained->second : Find(name);
		if (resource.NotNull())
		{
			resource->Render(renderer);
		}
	}
}

void
TextureFactory::Teardown()
{
	std::set<std::string> names;
	// A resource that goes during its teardown may call ForgetExternal, which would otherwise
	// erase from the set being walked. A second Teardown finds no names left.
	names.swap(fExternalNames);
	for (const std::string& name : names)
	{
		SharedPtr<TextureResource> resource = Find(name);
		if (resource.NotNull())
		{
			resource->Teardown();
		}
	}
}

void
TextureFactory::QueueRelease(Texture* texture, PlatformBitmap* bitmap)
{
	if (!fDisplay)
	{
		// Without a display there is no scene queue to wait in. The texture goes before the bitmap
		// it reads, the same order as in the queue below.
		delete texture;
		delete bitmap;
		return;
	}
	Scene& scene = fDisplay->GetScene();
	scene.QueueRelease(texture);
	if (bitmap)
	{
		scene.QueueRelease(new ReleasedBitmap(fAllocator, bitmap));
	}
}

// Only textures made while the main chunk is loaded count, and each resource
// takes back exactly what it added: earlier textures never wrap the tally.
void
TextureFactory::AddMemory(TextureResource& resource)
{
	Texture* texture = resource.GetTexture();
	if (!fDisplay || !texture || resource.GetCountedBytes() > 0)
	{
		return;
	}
	if (!fDisplay->GetOwner().IsMainLoaded())
	{
		return;
	}
	uint32_t bytes = texture->GetSizeInBytes();
	// The size is noted on the resource because the texture may have another one by the time it is
	// subtracted. A count above zero also makes a second AddMemory do nothing.
	resource.SetCountedBytes(bytes);
	fTextureMemory += bytes;
}

void
TextureFactory::SubtractMemory(TextureResource& resource)
{
	uint32_t bytes = resource.GetCountedBytes();
	// Takes at most what is left, as the tally is unsigned: with 100 bytes left and 300 to take,
	// it ends at 0. Clearing the count makes a repeated call subtract nothing.
	fTextureMemory -= bytes < fTextureMemory ? bytes : fTextureMemory;
	resource.SetCountedBytes(0);
}

} // namespace Kav
