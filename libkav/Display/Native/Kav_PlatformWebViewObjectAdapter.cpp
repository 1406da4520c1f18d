/*
 * Exposes the web view to Lua. ValueForKey hands out C functions by name, and those that act on a
 * view find it again from argument 1, doing nothing or returning false when there is none. Native
 * properties travel as BrowserSetting values, tried on the configuration while it is open, then on
 * the page view, then on the base class. The order matters: the step past the configuration closes
 * it for good, even when a property is only read.
 */
#include "Kav_PlatformWebViewObject.h"

#include "Kav_BrowserUrl.h"
#include "Kav_LuaContext.h"
#include "Kav_LuaDirectory.h"
#include "Kav_LuaProxy.h"
#include "Kav_LuaProxyVTable.h"
#include "Kav_MPlatform.h"
#include "Kav_String.h"

#include "lua.h"

#include <string.h>

// The web view's Lua methods and properties.
namespace Kav
{

namespace
{

// The static cast relies on the class check: the vtable passed here is the one
// PlatformWebViewObject::ProxyVTable returns.
PlatformWebViewObject*
ToWebView(lua_State* L)
{
	return static_cast<PlatformWebViewObject*>(
		LuaProxy::GetDisplayObjectOfClass(L, 1, PlatformDisplayObject::GetWebViewObjectProxyVTable()));
}

// A directory constant gives the file URL of the directory; a string is a URL.
std::string
BaseAt(lua_State* L, int index)
{
	if (LUA_TLIGHTUSERDATA == lua_type(L, index))
	{
		const char* base = LuaDirectory::DirectoryConstantBase();
		const char* value = static_cast<const char*>(lua_touserdata(L, index));
		// A constant's distance from base is its directory index, so base + 2 means directory 2.
		// Light userdata outside the range gives an empty base.
		if (value >= base && value < base + LuaDirectory::kNumDirectories)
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

int
request(lua_State* L)
{
	PlatformWebViewObject* view = ToWebView(L);
	int type = lua_type(L, 2);
	// With a directory for its base the URL is a file name there.
	bool namesFile = LUA_TLIGHTUSERDATA == lua_type(L, 3);
	// The name goes on as a C string, which would end at an embedded NUL and so name another file.
	if (namesFile && LuaDirectory::RefusesNulAt(L, "webView:request()", 2))
	{
		return 0;
	}
	// Numbers pass too, because lua_tostring converts them: 42 is requested as "42". Other types
	// are ignored without an error.
	if (view && (LUA_TSTRING == type || LUA_TNUMBER == type))
	{
		view->Request(lua_tostring(L, 2), BaseAt(L, 3));
	}
	return 0;
}

int
load(lua_State* L)
{
	PlatformWebViewObject* view = ToWebView(L);
	int type = lua_type(L, 2);
	if (view && (LUA_TSTRING == type || LUA_TNUMBER == type))
	{
		view->Load(lua_tostring(L, 2), BaseAt(L, 3));
	}
	return 0;
}

int
stop(lua_State* L)
{
	if (PlatformWebViewObject* view = ToWebView(L))
	{
		view->Stop();
	}
	return 0;
}

int
back(lua_State* L)
{
	PlatformWebViewObject* view = ToWebView(L);
	lua_pushboolean(L, view && view->Back());
	return 1;
}

int
forward(lua_State* L)
{
	PlatformWebViewObject* view = ToWebView(L);
	lua_pushboolean(L, view && view->Forward());
	return 1;
}

int
reload(lua_State* L)
{
	if (PlatformWebViewObject* view = ToWebView(L))
	{
		view->Reload();
	}
	return 0;
}

int
resize(lua_State* L)
{
	return 0;
}

int
deleteCookies(lua_State* L)
{
	if (PlatformWebViewObject* view = ToWebView(L))
	{
		// Goes straight to the core, so unlike the navigation methods it leaves the configuration
		// open.
		view->GetCore().DeleteCookies();
	}
	return 0;
}

// Booleans, numbers and strings; false for any other value.
bool
ToSetting(lua_State* L, int index, BrowserSetting& out)
{
	// The switch is on the actual Lua type, so the string "1" stays a string, where lua_isnumber
	// would accept it as a number.
	switch (lua_type(L, index))
	{
		case LUA_TBOOLEAN:
			out.type = BrowserSetting::kBoolean;
			out.boolean = lua_toboolean(L, index) != 0;
			return true;
		case LUA_TNUMBER:
			out.type = BrowserSetting::kNumber;
			out.number = lua_tonumber(L, index);
			return true;
		case LUA_TSTRING:
		{
			size_t length = 0;
			// Taking the length keeps text with embedded NULs whole; PushSetting pushes it back
			// the same way.
			const char* text = lua_tolstring(L, index, &length);
			out.type = BrowserSetting::kString;
			out.text.assign(text, length);
			return true;
		}
		default:
			return false;
	}
}

// The type must be one of these three, since the count returned is 1 whatever was pushed.
int
PushSetting(lua_State* L, const BrowserSetting& value)
{
	switch (value.type)
	{
		case BrowserSetting::kBoolean: lua_pushboolean(L, value.boolean); break;
		case BrowserSetting::kNumber: lua_pushnumber(L, value.number); break;
		case BrowserSetting::kString: lua_pushlstring(L, value.text.data(), value.text.size()); break;
	}
	return 1;
}

} // namespace

int
PlatformWebViewObject::GetNativeProperty(lua_State* L, const char* key) const
{
	BrowserSetting value;
	// Reading a key the configuration knows leaves it open. A key it does not know falls through
	// and closes it, and later writes then reach the page view only.
	if (fIsConfigurationOpen && fCore->GetSetting(MBrowserCore::kConfiguration, key, value))
	{
		return PushSetting(L, value);
	}
	UsePageView();
	if (fCore->GetSetting(MBrowserCore::kPageView, key, value))
	{
		return PushSetting(L, value);
	}
	return PlatformDisplayObject::GetNativeProperty(L, key);
}

bool
PlatformWebViewObject::SetNativeProperty(lua_State* L, const char* key, int valueIndex)
{
	BrowserSetting value;
	bool isConverted = ToSetting(L, valueIndex, value);
	// A value ToSetting cannot convert, such as a table, skips both attempts on the core but still
	// closes the configuration before the base class gets it.
	if (isConverted && fIsConfigurationOpen && fCore->SetSetting(MBrowserCore::kConfiguration, key, value))
	{
		return true;
	}
	UsePageView();
	if (isConverted && fCore->SetSetting(MBrowserCore::kPageView, key, value))
	{
		return true;
	}
	return PlatformDisplayObject::SetNativeProperty(L, key, valueIndex);
}

// The key must not be null, as it goes straight to strcmp. Looking up a method does not touch the
// page: the configuration stays open until a function that uses the page is called.
int
PlatformWebViewObject::ValueForKey(lua_State* L, const char* key) const
{
	static const struct
	{
			const char* name;
			lua_CFunction function;
	} kMethods[] = {
		{ "request", request },
		{ "load", load },
		{ "stop", stop },
		{ "back", back },
		{ "forward", forward },
		{ "reload", reload },
		{ "resize", resize },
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
	static const char* const kPageKeys[] = { "canGoBack", "canGoForward", "bounces", "hasBackground" };
	for (const char* name : kPageKeys)
	{
		if (0 == strcmp(key, name))
		{
			// Reading one of these four counts as using the page; keys passed on to
			// ValueForVisibleKey do not close the configuration here.
			UsePageView();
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
	else
	{
		return ValueForVisibleKey(L, key);
	}
	return 1;
}

bool
PlatformWebViewObject::SetValueForKey(lua_State* L, const char* key, int valueIndex)
{
	if (0 == strcmp(key, "bounces"))
	{
		UsePageView();
		// Lua truth applies: nil and false turn it off, while 0 turns it on.
		fBounces = lua_toboolean(L, valueIndex) != 0;
		return true;
	}
	if (0 == strcmp(key, "hasBackground"))
	{
		UsePageView();
		fHasBackground = lua_toboolean(L, valueIndex) != 0;
		return true;
	}
	if (SetValueForVisibleKey(L, key, valueIndex))
	{
		return true;
	}
	// The method names cannot be replaced.
	static const char* const kIgnored[] = { "request", "stop", "back", "forward", "reload", "resize" };
	for (const char* name : kIgnored)
	{
		if (0 == strcmp(key, name))
		{
			// The assignment is reported as handled although nothing was stored.
			return true;
		}
	}
	return false;
}

} // namespace Kav
