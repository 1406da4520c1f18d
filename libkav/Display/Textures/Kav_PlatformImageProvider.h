#ifndef Kav_PlatformImageProvider_H
#define Kav_PlatformImageProvider_H

#include "Kav_PlatformModalInteractionProvider.h"

namespace Kav
{

class PlatformBitmap;

// Lets the game pick or capture a photo (media.selectPhoto and friends). The
// answer reaches the listener as one "completion" event.
class PlatformImageProvider : public PlatformModalInteractionProvider
{
	public:
		typedef PlatformModalInteractionProvider Super;

		enum Source
		{
			kPhotoLibrary = 0,
			kCamera = 1,
			kSavedPhotosAlbum = 2,
			kNumSources
		};

		struct Result
		{
				// Owned; becomes the event's image object. Null when the photo went
				// to a file or nothing was picked.
				PlatformBitmap* bitmap;
				bool completed;
		};

	public:
		PlatformImageProvider(const LuaStateHandle& handle);
		virtual ~PlatformImageProvider();

	public:
		virtual bool IsSourceAvailable(int source) const = 0;
		virtual bool HasAccessToSource(int source) const = 0;
		// A null destination makes the picked photo an image object.
		virtual void Show(int source, const char* destinationPath, lua_State* L) = 0;

	public:
		// Sets "completed" and, with a bitmap, "target" (a new image object that
		// takes the bitmap over). data is a Result.
		static void AddProperties(lua_State* L, void* data);
};

} // namespace Kav

#endif
