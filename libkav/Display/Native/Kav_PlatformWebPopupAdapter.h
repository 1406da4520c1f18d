#ifndef Kav_PlatformWebPopupAdapter_H
#define Kav_PlatformWebPopupAdapter_H

namespace Kav
{

class LuaResource;
class UrlRequestEvent;

// The web pop-up's one call into Lua: asking its listener about a URL.
class PlatformWebPopupAdapter
{
	public:
		// Dispatches the event with one result; its truth when the listener
		// ran, else the fallback.
		static bool AskListener(const LuaResource& listener, const UrlRequestEvent& event, bool fallback);
};

} // namespace Kav

#endif
