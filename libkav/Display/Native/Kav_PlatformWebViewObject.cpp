/*
 * Drives a browser core from a display object: the game's requests go down to the core, and the
 * core's navigation callbacks come back as events. fIsLoading joins the two directions, since a
 * finish is reported only while it is raised, and a repeated finish is dropped. Placement travels
 * separately, when a frame is prepared or the shown state changes.
 */
#include "Kav_PlatformWebViewObject.h"

#include "Kav_BrowserUrl.h"
#include "Kav_LuaProxyVTable.h"
#include "Kav_MPlatform.h"
#include "Kav_ServiceEvent.h"

#include <string.h>

namespace Kav
{

PlatformWebViewObject::PlatformWebViewObject(const Rect& bounds, MBrowserCore* core) :
	fCore(core),
	fHalfWidth(0.5f * (bounds.xMax - bounds.xMin)),
	fHalfHeight(0.5f * (bounds.yMax - bounds.yMin)),
	fIsLoading(false),
	fBounces(true),
	fHasBackground(true),
	fIsConfigurationOpen(true)
{
	// The object's origin is the centre of bounds: x from 10 to 110 gives a half width of 50 and a
	// translation of 60.
	Translate(0.5f * (bounds.xMin + bounds.xMax), 0.5f * (bounds.yMin + bounds.yMax));
	fCore->SetClient(this);
}

PlatformWebViewObject::~PlatformWebViewObject()
{
	// After this the core calls no one back.
	fCore->SetClient(nullptr);
	delete fCore;
}

bool
PlatformWebViewObject::Initialize()
{
	return true;
}

void
PlatformWebViewObject::GetSelfBounds(Rect& out) const
{
	out.xMin = -fHalfWidth;
	out.yMin = -fHalfHeight;
	out.xMax = fHalfWidth;
	out.yMax = fHalfHeight;
}

const LuaProxyVTable&
PlatformWebViewObject::ProxyVTable() const
{
	return GetWebViewObjectProxyVTable();
}

void
PlatformWebViewObject::Prepare(const Display& display)
{
	PlatformDisplayObject::Prepare(display);
	PlaceView();
}

void
PlatformWebViewObject::DidRemoveFromParent(lua_State* L, GroupObject& parent)
{
	PlatformDisplayObject::DidRemoveFromParent(L, parent);
	// Lowered before Stop, so that a finish reported while stopping is dropped.
	fIsLoading = false;
	fCore->Stop();
}

void
PlatformWebViewObject::PlaceView()
{
	Rect bounds;
	GetScreenBounds(bounds);
	if (IsNewPlacement(bounds, IsViewShown()))
	{
		fCore->SetScreenBounds(bounds, IsViewShown());
	}
}

void
PlatformWebViewObject::Request(const std::string& url, const std::string& base)
{
	UsePageView();
	std::string resolved = BrowserUrl::Resolve(base, url);
	if (fIsLoading)
	{
		fCore->Stop();
	}
	// A jump inside the page neither shows the overlay nor counts as loading.
	bool isFragmentChange = BrowserUrl::IsFragmentChange(fLoadingUrl, resolved);
	// Replaced only after the comparison above, which needs the former address.
	fLoadingUrl = resolved;
	fCore->LoadUrl(resolved.c_str());
	if (!isFragmentChange)
	{
		fIsLoading = true;
	}
}

void
PlatformWebViewObject::Load(const char* html, const std::string& base)
{
	UsePageView();
	if (fIsLoading)
	{
		fCore->Stop();
	}
	// Forgets the last requested address, so that a later Request is not compared with a page this
	// call replaced. Null HTML stops a running load and starts none.
	fLoadingUrl.clear();
	if (html)
	{
		fIsLoading = true;
		fCore->LoadHtml(html, base.empty() ? nullptr : base.c_str());
	}
}

void
PlatformWebViewObject::Stop()
{
	UsePageView();
	fCore->Stop();
}

bool
PlatformWebViewObject::Back()
{
	UsePageView();
	return fCore->CanGoBack() && fCore->GoBack();
}

bool
PlatformWebViewObject::Forward()
{
	UsePageView();
	return fCore->CanGoForward() && fCore->GoForward();
}

void
PlatformWebViewObject::Reload()
{
	UsePageView();
	fCore->Reload();
}

bool
PlatformWebViewObject::DecideNavigation(const char* url, int type)
{
	DispatchEventWithTarget(UrlRequestEvent(url, type));
	// A removed view (also by this listener) navigates no further.
	if (IsRemoved())
	{
		return false;
	}
	// A link, a history step or a reload has not raised the flag by itself; without this,
	// DidFinishNavigation would drop its finish.
	if (UrlRequestEvent::kLink == type || UrlRequestEvent::kHistory == type || UrlRequestEvent::kReload == type)
	{
		fIsLoading = true;
	}
	return true;
}

void
PlatformWebViewObject::DidFinishNavigation(const char* url)
{
	if (!fIsLoading)
	{
		return;
	}
	// Lowered before the event, so that a listener which starts a new request leaves the flag
	// raised.
	fIsLoading = false;
	DispatchEventWithTarget(UrlRequestEvent(url, UrlRequestEvent::kLoaded));
}

void
PlatformWebViewObject::DidFailNavigation(const char* url, const char* errorMessage, int errorCode)
{
	// Unlike a finish, a failure is reported even when no load is marked.
	fIsLoading = false;
	DispatchEventWithTarget(UrlRequestEvent(url, errorMessage, errorCode));
}

} // namespace Kav
