#ifndef Kav_PlatformWebViewObject_H
#define Kav_PlatformWebViewObject_H

#include "Kav_MBrowserCore.h"
#include "Kav_PlatformDisplayObject.h"

#include <string>

namespace Kav
{

// native.newWebView: the navigation rules and urlRequest events of a web
// view over any browser core (a real one in a window, the stand-in
// headless).
//
// State kept across calls: whether the page engine's configuration is still
// open. It is until the page view is first used (a request, a load, a
// navigation or stop, a property of the page, a native property the
// configuration does not take); from then on native properties go to the
// page view only, so a configuration setting takes effect only when set
// before the first use. Removed by the game, the view stops loading and
// refuses navigations, so nothing more reaches the game.
class PlatformWebViewObject : public PlatformDisplayObject, public MBrowserCoreClient
{
	public:
		// Takes ownership of core.
		PlatformWebViewObject(const Rect& bounds, MBrowserCore* core);
		virtual ~PlatformWebViewObject();

	public:
		virtual bool Initialize() override;
		virtual void GetSelfBounds(Rect& out) const override;
		virtual const LuaProxyVTable& ProxyVTable() const override;
		// The page follows the object's screen rectangle each frame drawn.
		virtual void Prepare(const Display& display) override;
		virtual void DidRemoveFromParent(lua_State* L, GroupObject& parent) override;

		// MNativeProperties
		virtual int ValueForKey(lua_State* L, const char* key) const override;
		virtual bool SetValueForKey(lua_State* L, const char* key, int valueIndex) override;
		// The configuration's settings while it is open, then the page view's.
		virtual int GetNativeProperty(lua_State* L, const char* key) const override;
		virtual bool SetNativeProperty(lua_State* L, const char* key, int valueIndex) override;

		// MBrowserCoreClient
		virtual bool DecideNavigation(const char* url, int type) override;
		virtual void DidFinishNavigation(const char* url) override;
		virtual void DidFailNavigation(const char* url, const char* errorMessage, int errorCode) override;

	public:
		// request(url [, base]): a base is a URL or a directory constant.
		void Request(const std::string& url, const std::string& base);
		void Load(const char* html, const std::string& base);
		void Stop();
		bool Back();
		bool Forward();
		void Reload();
		bool IsLoading() const { return fIsLoading; }
		MBrowserCore& GetCore() const { return *fCore; }

	protected:
		virtual void DidChangeViewShown() override { PlaceView(); }

	private:
		// The core shows the page over the object's screen rectangle, told
		// again when that or the shown state changed.
		void PlaceView();
		// The page view is used: the configuration closes.
		void UsePageView() const { fIsConfigurationOpen = false; }

	private:
		MBrowserCore* fCore;
		std::string fLoadingUrl;
		float fHalfWidth;
		float fHalfHeight;
		bool fIsLoading;
		bool fBounces;
		bool fHasBackground;
		mutable bool fIsConfigurationOpen;
};

} // namespace Kav

#endif
