/*
 * Connects a web view in the display tree to a browser core. Lua reads a method by key, and the
 * function it gets finds the object in argument 1 and forwards to Request, Load, Back and the
 * like. The core answers through DecideNavigation, DidFinishNavigation and DidFailNavigation,
 * which turn into events on the object. fIsLoading links the two directions: it is set as a page
 * load begins and cleared by a finish or a failure. Position and visibility go to the core through
 * PlaceView.
 */
#include "Kav_PlatformWebViewObject.h"

#include "Kav_BrowserUrl.h"
#include "Kav_LuaContext.h"
#include "Kav_LuaLibSystem.h"
#include "Kav_LuaProxy.h"
#include "Kav_LuaProxyVTable.h"
#include "Kav_MPlatform.h"
#include "Kav_ServiceEvent.h"
#include "Kav_String.h"

#include "lua.h"

#include <string.h>

namespace Kav
{

namespace
{

// The static_cast holds only because the lookup asks for the web view class; callers test the
// result for null.
PlatformWebViewObject* ToWebView(lua_State* L)
{
	return static_cast<PlatformWebViewObject*>(
		LuaProxy::GetDisplayObjectOfClass(L, 1, PlatformDisplayObject::GetWebViewObjectProxyVTable()));
}

// A directory constant gives the file URL of the directory; a string is a URL.
std::string BaseAt(lua_State* L, int index)
{
	if (LUA_TLIGHTUSERDATA == lua_type(L, index))
	{
		const char* base = LuaLibSystem::DirectoryConstantBase();
		const char* value = static_cast<const char*>(lua_touserdata(L, index));
		// A directory constant is an address in a block starting at base, so its offset is the
		// directory's index: base + 2 means directory 2. Other light userdata gives an empty base.
		if (value >= base && value < base + LuaLibSystem::kNumDirectories)
		{
			String path(LuaContext::GetAllocator(L));
			LuaContext::GetPlatform(L)->PathForFile(nullptr, (int)(value - base), MPlatform::kDefaultPathFlags, path);
			return path.IsEmpty() ? std::string() : BrowserUrl::FileUrlForDirectory(path.GetString());
		}
		return std::string();
	}
	if (LUA_TSTRING == lua_type(L, index))
	{
		return lua_tostring(L, index);
	}
	return std::string();
}

int request(lua_State* L)
{
	PlatformWebViewObject* view = ToWebView(L);
	int type = lua_type(L, 2);
	// Numbers pass too, since lua_tostring converts them: 42 is requested as "42".
	if (view && (LUA_TSTRING == type || LUA_TNUMBER == type))
	{
		view->Request(lua_tostring(L, 2), BaseAt(L, 3));
	}
	return 0;
}

int load(lua_State* L)
{
	PlatformWebViewObject* view = ToWebView(L);
	int type = lua_type(L, 2);
	if (view && (LUA_TSTRING == type || LUA_TNUMBER == type))
	{
		view->Load(lua_tostring(L, 2), BaseAt(L, 3));
	}
	return 0;
}

int stop(lua_State* L)
{
	if (PlatformWebViewObject* view = ToWebView(L))
	{
		view->Stop();
	}
	return 0;
}

int back(lua_State* L)
{
	PlatformWebViewObject* view = ToWebView(L);
	// Lua gets false both without a view and when there is no page to go back to.
	lua_pushboolean(L, view && view->Back());
	return 1;
}

int forward(lua_State* L)
{
	PlatformWebViewObject* view = ToWebView(L);
	lua_pushboolean(L, view && view->Forward());
	return 1;
}

int reload(lua_State* L)
{
	if (PlatformWebViewObject* view = ToWebView(L))
	{
		view->Reload();
	}
	return 0;
}

int resize(lua_State* L)
{
	return 0;
}

int deleteCookies(lua_State* L)
{
	if (PlatformWebViewObject* view = ToWebView(L))
	{
		view->GetCore().DeleteCookies();
	}
	return 0;
}

} // namespace

// Takes ownership of core, which must not be null. The bounds become half sizes around a local
// origin plus a translation to their centre: x from 100 to 300 gives fHalfWidth 100 and a
// translation of 200.
PlatformWebViewObject::PlatformWebViewObject(const Rect& bounds, MBrowserCore* core)
:	fCore(core),
	fHalfWidth(0.5f * (bounds.xMax - bounds.xMin)),
	fHalfHeight(0.5f * (bounds.yMax - bounds.yMin)),
	fIsLoading(false),
	fBounces(true),
	fHasBackground(true),
	fIsViewHidden(false),
	fWasViewHidden(false)
{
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

bool
PlatformWebViewObject::UpdateTransform(const Matrix& parentContentMatrix)
{
	bool changed = PlatformDisplayObject::UpdateTransform(parentContentMatrix);
	if (changed)
	{
		PlaceView();
	}
	return changed;
}

void
PlatformWebViewObject::PlaceView()
{
	Rect bounds;
	GetScreenBounds(bounds);
	// The core learns of visibility only here, so each change of fIsViewHidden has to be followed
	// by this call.
	fCore->SetScreenBounds(bounds, !fIsViewHidden);
}

void
PlatformWebViewObject::DidMoveOffscreen()
{
	PlatformDisplayObject::DidMoveOffscreen();
	// Saved before the flag is forced, so that WillMoveOnscreen can restore it: a view hidden by
	// isVisible = false stays hidden when it returns to the stage.
	fWasViewHidden = fIsViewHidden;
	fIsViewHidden = true;
	PlaceView();
}

void
PlatformWebViewObject::WillMoveOnscreen()
{
	PlatformDisplayObject::WillMoveOnscreen();
	fIsViewHidden = fWasViewHidden;
	fWasViewHidden = false;
	PlaceView();
}

int
PlatformWebViewObject::ValueForKey(lua_State* L, const char* key) const
{
	static const struct { const char* name; lua_CFunction function; } kMethods[] =
	{
		{ "request", request }, { "load", load }, { "stop", stop }, { "back", back },
		{ "forward", forward }, { "reload", reload }, { "resize", resize },
		{ "deleteCookies", deleteCookies },
	};
	for (const auto& method : kMethods)
	{
		if (0 == strcmp(key, method.name))
		{
			lua_pushcfunction(L, method.function);
			return 1;
		}
	}
	if (0 == strcmp(key, "canGoBack"))
	{
		lua_pushboolean(L, fCore->CanGoBack());
	}
	else if (0 == strcmp(key, "canGoForward"))
	{
		lua_pushboolean(L, fCore->CanGoForward());
	}
	else if (0 == strcmp(key, "bounces"))
	{
		lua_pushboolean(L, fBounces);
	}
	else if (0 == strcmp(key, "hasBackground"))
	{
		lua_pushboolean(L, fHasBackground);
	}
	else if (0 == strcmp(key, "isVisible"))
	{
		lua_pushboolean(L, !fIsViewHidden);
	}
	else
	{
		// The result is the number of values pushed, so 0 marks an unknown key.
		return 0;
	}
	return 1;
}

bool
PlatformWebViewObject::SetValueForKey(lua_State* L, const char* key, int valueIndex)
{
	if (0 == strcmp(key, "bounces"))
	{
		fBounces = lua_toboolean(L, valueIndex) != 0;
		return true;
	}
	if (0 == strcmp(key, "hasBackground"))
	{
		fHasBackground = lua_toboolean(L, valueIndex) != 0;
		return true;
	}
	if (0 == strcmp(key, "isVisible"))
	{
		fIsViewHidden = !lua_toboolean(L, valueIndex);
		PlaceView();
		return true;
	}
	// The method names cannot be replaced.
	static const char* const kIgnored[] = { "request", "stop", "back", "forward", "reload", "resize" };
	for (const char* name : kIgnored)
	{
		if (0 == strcmp(key, name))
		{
			return true;
		}
	}
	return false;
}

void
PlatformWebViewObject::Request(const std::string& url, const std::string& base)
{
	std::string resolved = BrowserUrl::Resolve(base, url);
	if (fIsLoading)
	{
		fCore->Stop();
	}
	// A jump inside the page neither shows the overlay nor counts as loading.
	bool isFragmentChange = BrowserUrl::IsFragmentChange(fLoadingUrl, resolved);
	// Replaced only after the fragment test, which needs the previous address.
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
	if (fIsLoading)
	{
		fCore->Stop();
	}
	// A page given as text has no address of its own; clearing keeps the next Request from being
	// compared with an older one.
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
	fCore->Stop();
}

bool
PlatformWebViewObject::Back()
{
	return fCore->CanGoBack() && fCore->GoBack();
}

bool
PlatformWebViewObject::Forward()
{
	return fCore->CanGoForward() && fCore->GoForward();
}

void
PlatformWebViewObject::Reload()
{
	fCore->Reload();
}

bool
PlatformWebViewObject::DecideNavigation(const char* url, int type)
{
	// The event only informs: navigation goes ahead whatever a listener does.
	DispatchEventWithTarget(UrlRequestEvent(url, type));
	// These types can begin without Request or Load, and Reload() leaves the flag alone, so it is
	// set here; otherwise their finish would raise no loaded event.
	if (UrlRequestEvent::kLink == type || UrlRequestEvent::kHistory == type || UrlRequestEvent::kReload == type)
	{
		fIsLoading = true;
	}
	return true;
}

void
PlatformWebViewObject::DidFinishNavigation(const char* url)
{
	// A finish with no load under way, as after a jump inside the page, raises nothing.
	if (!fIsLoading)
	{
		return;
	}
	// Cleared before the dispatch, so that a load started by a listener keeps its own flag.
	fIsLoading = false;
	DispatchEventWithTarget(UrlRequestEvent(url, UrlRequestEvent::kLoaded));
}

void
PlatformWebViewObject::DidFailNavigation(const char* url, const char* errorMessage, int errorCode)
{
	// Unlike a finish, a failure is reported even when no load was counted.
	fIsLoading = false;
	DispatchEventWithTarget(UrlRequestEvent(url, errorMessage, errorCode));
}

} // namespace Kav
