#ifndef Kav_PlatformVideoProvider_H
#define Kav_PlatformVideoProvider_H

#include "Kav_PlatformModalInteractionProvider.h"

#include <stdint.h>

namespace Kav
{

// Lets the game pick or record a video (media.selectVideo, captureVideo).
class PlatformVideoProvider : public PlatformModalInteractionProvider
{
	public:
		typedef PlatformModalInteractionProvider Super;

		enum Quality
		{
			kLow = 0,
			kMedium = 1,
			kHigh = 2
		};

		struct Result
		{
				// The picked video's URL; null when nothing was picked.
				const char* url;
				int duration;
				int64_t fileSize;
		};

	public:
		PlatformVideoProvider(const LuaStateHandle& handle);
		virtual ~PlatformVideoProvider();

	public:
		virtual bool IsSourceAvailable(int source) const = 0;
		// maxDuration in seconds; 0 or less is no limit.
		virtual void Show(int source, lua_State* L, int maxDuration, int quality) = 0;

	public:
		// "url", "duration" and "fileSize" where known, and "completed".
		static void AddProperties(lua_State* L, void* data);
};

} // namespace Kav

#endif
