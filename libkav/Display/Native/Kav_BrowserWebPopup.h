#ifndef Kav_BrowserWebPopup_H
#define Kav_BrowserWebPopup_H

#include "Kav_MBrowserCore.h"
#include "Kav_PlatformWebPopup.h"

#include <string>

namespace Kav
{

// The web pop-up over a browser core: every navigation away from the
// requested page asks the listener, and a "no" or an unanswered failure
// closes the pop-up.
class BrowserWebPopup : public PlatformWebPopup, public MBrowserCoreClient
{
	public:
		// Takes ownership of core.
		BrowserWebPopup(MBrowserCore* core);
		virtual ~BrowserWebPopup();

	public:
		virtual int GetValueForKey(lua_State* L, const char* key) const override;
		virtual bool SetValueForKey(lua_State* L, const char* key, int valueIndex) override;
		virtual void Show(const MPlatform& platform, const char* url) override;
		virtual bool Close() override;
		virtual void Preinitialize(const Display& display) override;
		virtual void Relayout() override;

		// MBrowserCoreClient
		virtual bool DecideNavigation(const char* url, int type) override;
		virtual void DidFinishNavigation(const char* url) override;
		virtual void DidFailNavigation(const char* url, const char* errorMessage, int errorCode) override;

	public:
		bool IsOpen() const { return fIsOpen; }

	private:
		// The page goes over the pop-up's screen rectangle, or the whole
		// screen without one.
		void Place();

	private:
		MBrowserCore* fCore;
		// The display of the latest showWebPopup call, to place the page on
		// the screen.
		const Display* fDisplay;
		std::string fLoadingUrl;
		std::string fBaseUrl;
		int fBaseDirectory;
		bool fIsOpen;
		bool fIsLoading;
		bool fHasBackground;
};

} // namespace Kav

#endif
