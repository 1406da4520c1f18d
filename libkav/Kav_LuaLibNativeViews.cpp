/*
 * Builds the web and map views, drives the web popup, and lets C code put a view of its own on the
 * stage. newWebView and newMapView differ only in what they hand to PushNativeView, which turns
 * the arguments into bounds, has the platform create the object and leaves its proxy on the Lua
 * stack. OrvanePushNativeObject goes through the same stages for a view described by callbacks:
 * prepare, set the Lua state handle, add to a parent, initialize. The popup is one shared platform
 * object, so its options are set before it is shown.
 */
#include "Kav_LuaLibNativeViews.h"

#include "Kav_Display.h"
#include "Kav_DisplayDefaults.h"
#include "Kav_Log.h"
#include "Kav_Lua.h"
#include "Kav_LuaContext.h"
#include "Kav_LuaLibDisplay.h"
#include "Kav_LuaResource.h"
#include "Kav_MPlatform.h"
#include "Kav_PlatformDisplayObject.h"
#include "Kav_PlatformPluginViewObject.h"
#include "Kav_PlatformWebPopup.h"
#include "Kav_Runtime.h"

#include "lua.h"
#include "lauxlib.h"

namespace Kav
{

namespace
{

typedef PlatformDisplayObject* (MPlatform::*ViewFactory)(const Rect& bounds) const;

// The construction the native views share; pushes the proxy and returns 1, or
// 0 with nothing pushed.
int PushNativeView(lua_State* L, ViewFactory factory, const char* functionName, const char* eventName, bool needsFiveArguments)
{
	// Arguments that are missing or no numbers read as 0, so a call without a size ends at the
	// next test.
	float x = (float)lua_tonumber(L, 1);
	float y = (float)lua_tonumber(L, 2);
	float width = (float)lua_tonumber(L, 3);
	float height = (float)lua_tonumber(L, 4);
	// NaN fails the comparison as well. The runtime is needed because the display comes from it.
	if (!(width > 0.0f && height > 0.0f) || !LuaContext::HasRuntime(L))
	{
		return 0;
	}
	Display& display = LuaContext::GetRuntime(L)->GetDisplay();
	Rect bounds;
	// For x = 100 and width = 40, V1 compatibility takes x as the left edge and gives 100 to 140;
	// otherwise x is the centre and the span is 80 to 120.
	if (display.GetDefaults().IsV1Compatibility())
	{
		bounds.xMin = x;
		bounds.yMin = y;
		bounds.xMax = x + width;
		bounds.yMax = y + height;
	}
	else
	{
		bounds.xMin = x - 0.5f * width;
		bounds.yMin = y - 0.5f * height;
		bounds.xMax = x + 0.5f * width;
		bounds.yMax = y + 0.5f * height;
	}
	MPlatform& platform = *LuaContext::GetPlatform(L);
	PlatformDisplayObject* object = (platform.*factory)(bounds);
	if (!object)
	{
		return 0;
	}
	object->Preinitialize(display);
	object->SetLuaStateHandle(LuaContext::GetContext(L)->GetHandle());
	if (!LuaLibDisplay::AddToParentAndPush(L, display, object, nullptr))
	{
		return 0;
	}
	int proxyIndex = lua_gettop(L);
	// The proxy lies just above the arguments, so proxyIndex - 1 is how many the script passed.
	// With four, the proxy is at index 5 and 5 - 1 is not above 4, which keeps it from being
	// tested as its own listener; with five arguments the result is 5 and the listener counts.
	bool hasListener = !needsFiveArguments || proxyIndex - 1 > 4;
	if (hasListener && Lua::IsListener(L, 5, eventName))
	{
		OrvaneLuaWarning(L, "The 'listener' argument to %s( left, top, width, height [, listener] ) is deprecated. "
			"Call the object method o:addEventListener( '%s', listener ) instead", functionName, eventName);
		lua_getfield(L, proxyIndex, "addEventListener");
		lua_pushvalue(L, proxyIndex);
		lua_pushstring(L, eventName);
		lua_pushvalue(L, 5);
		// The protected call keeps an error in addEventListener from ending the construction: its
		// message is popped and the view is still returned.
		if (0 != lua_pcall(L, 3, 0, 0))
		{
			lua_pop(L, 1);
		}
	}
	// Comes after the listener was attached; lua_settop then leaves the proxy as the top value to
	// return.
	object->Initialize();
	lua_settop(L, proxyIndex);
	return 1;
}

} // namespace

// Asks for the count of arguments to be checked before index 5 is read as a listener.
int
LuaLibNativeViews::newWebView(lua_State* L)
{
	return PushNativeView(L, &MPlatform::CreateNativeWebView, "native.newWebView", "urlRequest", true);
}

int
LuaLibNativeViews::newMapView(lua_State* L)
{
	return PushNativeView(L, &MPlatform::CreateNativeMapView, "native.newMapView", "userInput", false);
}

int
LuaLibNativeViews::showWebPopup(lua_State* L)
{
	// Without a runtime there is no display: the bounds then come from the arguments or stay as
	// constructed, and Preinitialize is skipped.
	Display* display = LuaContext::HasRuntime(L) ? &LuaContext::GetRuntime(L)->GetDisplay() : nullptr;
	Rect bounds;
	int urlIndex = 1;
	// Four leading numbers are a rectangle and move the URL to argument 5 and the options to 6.
	// Otherwise the URL is argument 1 and the popup covers the content area.
	if (lua_isnumber(L, 1) && lua_isnumber(L, 2) && lua_isnumber(L, 3) && lua_isnumber(L, 4))
	{
		float x = (float)lua_tonumber(L, 1);
		float y = (float)lua_tonumber(L, 2);
		float width = (float)lua_tonumber(L, 3);
		float height = (float)lua_tonumber(L, 4);
		if (!(width > 0.0f) || !(height > 0.0f))
		{
			OrvaneLuaError(L, "Bad parameters to native.showWebPopup() width (%g) and height (%g) must be positive", width, height);
		}
		bounds.xMin = x;
		bounds.yMin = y;
		bounds.xMax = x + width;
		bounds.yMax = y + height;
		urlIndex = 5;
	}
	else if (display)
	{
		bounds.xMin = 0.0f;
		bounds.yMin = 0.0f;
		bounds.xMax = (float)display->ContentWidth();
		bounds.yMax = (float)display->ContentHeight();
	}
	// lua_tostring gives null for a value that is neither text nor number, so this one test also
	// covers a missing URL.
	const char* url = lua_tostring(L, urlIndex);
	if (!url)
	{
		OrvaneLuaError(L, "Bad parameter to native.showWebPopup() string expected for url parameter");
		return 0;
	}
	MPlatform& platform = *LuaContext::GetPlatform(L);
	PlatformWebPopup* popup = platform.GetWebPopup();
	if (!popup)
	{
		return 0;
	}
	// Tested before the first setting is changed, so a call from the popup's own listener leaves
	// it as it is.
	if (popup->IsInCallback())
	{
		OrvaneLuaLogPrefix(L, "ERROR: ", "Cannot call native.showWebPopup() from another native.showWebPopup()\n");
		return 0;
	}
	int options = urlIndex + 1;
	if (lua_istable(L, options))
	{
		lua_getfield(L, options, "urlRequest");
		if (Lua::IsListener(L, -1, "urlRequest"))
		{
			popup->SetCallback(new LuaResource(LuaContext::GetContext(L)->GetHandle(), -1));
		}
		else
		{
			// Clears a listener that an earlier call may have set.
			popup->SetCallback(nullptr);
		}
		lua_pop(L, 1);

		// Entries marked onlyBoolean are skipped for other types, nil included, which leaves the
		// popup's own setting. baseUrl is handed on whatever it is, so leaving it out passes nil.
		static const struct { const char* key; bool onlyBoolean; } kKeys[] =
		{
			{ "hasBackground", true }, { "baseUrl", false }, { "autoCancel", true },
		};
		for (const auto& entry : kKeys)
		{
			lua_getfield(L, options, entry.key);
			if (!entry.onlyBoolean || lua_isboolean(L, -1))
			{
				popup->SetValueForKey(L, entry.key, lua_gettop(L));
			}
			lua_pop(L, 1);
		}
	}
	if (display)
	{
		popup->Preinitialize(*display);
	}
	popup->SetStageBounds(bounds);
	// The last step, once callback, options and bounds are set.
	popup->Show(platform, url);
	return 0;
}

// Inside the popup's own listener it logs and returns no value; otherwise it returns whether a
// popup was closed, false when the platform has none.
int
LuaLibNativeViews::cancelWebPopup(lua_State* L)
{
	PlatformWebPopup* popup = LuaContext::GetPlatform(L)->GetWebPopup();
	if (popup && popup->IsInCallback())
	{
		OrvaneLuaLogPrefix(L, "ERROR: ", "Cannot call native.cancelWebPopup() from native.showWebPopup() listener\n");
		return 0;
	}
	lua_pushboolean(L, popup && popup->Close());
	return 1;
}

// Expects the library table on the top and leaves the stack level unchanged; entries with the same
// names are replaced. While a function lies above the table, the table is at -2.
void
LuaLibNativeViews::Register(lua_State* L)
{
	static const luaL_Reg kFunctions[] =
	{
		{ "showWebPopup", showWebPopup },
		{ "cancelWebPopup", cancelWebPopup },
		{ "newMapView", newMapView },
		{ "newWebView", newWebView },
		{ nullptr, nullptr }
	};
	// The entry with the null name ends the loop, so it has to stay last.
	for (const luaL_Reg* entry = kFunctions; entry->name; ++entry)
	{
		lua_pushcfunction(L, entry->func);
		lua_setfield(L, -2, entry->name);
	}
}

} // namespace Kav

// Here x and y are the top left corner whatever the compatibility mode. Returns the number of
// values pushed, so a Lua C function can return it directly; a null callback table, a size that is
// not positive or a missing runtime gives 0.
extern "C" int
OrvanePushNativeObject(lua_State* L, const OrvaneNativeObjectCallbacks* object, float x, float y, float width, float height)
{
	using namespace Kav;
	if (!object || !(width > 0.0f) || !(height > 0.0f) || !LuaContext::HasRuntime(L))
	{
		return 0;
	}
	Display& display = LuaContext::GetRuntime(L)->GetDisplay();
	Rect bounds;
	bounds.xMin = x;
	bounds.yMin = y;
	bounds.xMax = x + width;
	bounds.yMax = y + height;
	PlatformPluginViewObject* view = new PlatformPluginViewObject(bounds, *object);
	view->Preinitialize(display);
	view->SetLuaStateHandle(LuaContext::GetContext(L)->GetHandle());
	int n = LuaLibDisplay::AddToParentAndPush(L, display, view, nullptr);
	// Only a view that was added to a parent is initialized.
	if (n > 0)
	{
		view->Initialize();
	}
	return n;
}
