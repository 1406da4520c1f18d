#ifndef Kav_MBrowserCore_H
#define Kav_MBrowserCore_H

#include "Kav_Rect.h"

#include <string>

namespace Kav
{

// What a browser core tells the web view or pop-up that drives it. Calls come
// from the host's loop, never from inside a call into the core.
class MBrowserCoreClient
{
	public:
		// Before a navigation starts; false cancels it. type is a
		// UrlRequestEvent type.
		virtual bool DecideNavigation(const char* url, int type) = 0;
		virtual void DidFinishNavigation(const char* url) = 0;
		virtual void DidFailNavigation(const char* url, const char* errorMessage, int errorCode) = 0;

	protected:
		~MBrowserCoreClient() {}
};

// A setting of a page engine as Lua gives and reads it.
struct BrowserSetting
{
		enum Type
		{
			kBoolean,
			kNumber,
			kString
		};

		Type type = kBoolean;
		bool boolean = false;
		double number = 0.0;
		std::string text;
};

// The page engine behind web views and the web pop-up. The navigation rules
// live in the clients, so every core raises the same events.
class MBrowserCore
{
	public:
		virtual ~MBrowserCore() {}

	public:
		virtual void SetClient(MBrowserCoreClient* client) = 0;
		// Loads an absolute URL (navigation type "other").
		virtual void LoadUrl(const char* url) = 0;
		// baseUrl may be null.
		virtual void LoadHtml(const char* html, const char* baseUrl) = 0;
		virtual void Stop() = 0;
		virtual void Reload() = 0;
		virtual bool CanGoBack() const = 0;
		virtual bool CanGoForward() const = 0;
		// False when there is no page in that direction.
		virtual bool GoBack() = 0;
		virtual bool GoForward() = 0;
		// The committed page's URL; empty before the first.
		virtual const char* GetUrl() const = 0;
		virtual void DeleteCookies() = 0;
		// Screen placement, for cores that show the page.
		virtual void SetScreenBounds(const Rect& bounds, bool visible) {}

		// Named settings, in the page engine's own names: those of its
		// configuration ("enable-javascript", "user-agent"...) and those of the
		// page view itself ("zoom-level"...). Reading is false when the core has
		// no such readable setting; writing when it has no such writable one or
		// the value does not fit it. A core without an engine has none.
		enum SettingScope
		{
			kConfiguration,
			kPageView
		};
		virtual bool GetSetting(SettingScope scope, const char* key, BrowserSetting& out) const { return false; }
		virtual bool SetSetting(SettingScope scope, const char* key, const BrowserSetting& value) { return false; }
};

} // namespace Kav

#endif
