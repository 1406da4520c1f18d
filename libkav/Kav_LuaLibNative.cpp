/*
 * Binds Lua calls to the platform object that LuaContext::GetPlatform returns. Open fills the
 * table and creates the metatable that marks alert handles, so it has to run before showAlert. An
 * alert travels as a reference boxed in a userdata: showAlert fills the box, cancelAlert empties
 * it, and AlertComplete takes the outcome to the Lua listener. The native display objects share
 * one construction path, NewNativeObject, steered by a small record for each function. The web
 * popup is a single object held by the platform; it is configured first and shown last, and both
 * showing and cancelling are refused while its own callback runs.
 */
#include "Kav_LuaLibNative.h"

#include "Kav_Display.h"
#include "Kav_DisplayDefaults.h"
#include "Kav_Lua.h"
#include "Kav_LuaContext.h"
#include "Kav_LuaDirectory.h"
#include "Kav_LuaLibDisplay.h"
#include "Kav_LuaLibFont.h"
#include "Kav_LuaProxy.h"
#include "Kav_LuaResource.h"
#include "Kav_MPlatform.h"
#include "Kav_PlatformDisplayObject.h"
#include "Kav_PlatformWebPopup.h"
#include "Kav_Runtime.h"
#include "Kav_LuaCallGuard.h"
#include "Kav_ServiceEvent.h"
#include "../include/OrvaneNative.h"

#include <string.h>

#include "lua.h"
#include "lauxlib.h"

namespace Kav
{

// Registry name of the metatable. showAlert attaches it to a handle and cancelAlert checks for it,
// so a foreign userdata raises a Lua error instead of being read as an alert reference.
static const char kAlertMetatable[] = "native.Alert";
// Both sizes the label array in showAlert and bounds the loop that fills it.
static const int kMaxAlertButtons = 5;

// The font name is argument 1. The size counts only when argument 2 is a real number: a missing
// size gives 0, and so does the text "12", because lua_type does not convert.
int
LuaLibNative::newFont(lua_State* L)
{
	float size = lua_type(L, 2) == LUA_TNUMBER ? (float)lua_tonumber(L, 2) : 0.0f;
	return LuaLibFont::PushFont(L, LuaLibFont::CreateFont(L, *LuaContext::GetPlatform(L), 1, size));
}

// The platform fills the table it is pointed to by stack index. Finding no fonts only warns, so
// the script still gets a table and can loop over it without a nil check.
int
LuaLibNative::getFontNames(lua_State* L)
{
	lua_newtable(L);
	if (LuaContext::GetPlatform(L)->PushSystemFontNames(L, lua_gettop(L)) <= 0)
	{
		OrvaneLuaWarning(L, "No system fonts found");
	}
	return 1;
}

// Alerts ---------------------------------------------------------------------

int
LuaLibNative::showAlert(lua_State* L)
{
	// lua_isstring accepts numbers too, so a numeric title or message passes. Anything else is
	// logged and answered with nil.
	if (!lua_isstring(L, 1) || !lua_isstring(L, 2))
	{
		OrvaneLuaError(L, "native.showAlert() called with unexpected parameters");
		lua_pushnil(L);
		return 1;
	}
	const char* title = lua_tostring(L, 1);
	const char* message = lua_tostring(L, 2);

	const char* labels[kMaxAlertButtons];
	int count = 0;
	LuaResource* listener = nullptr;
	// Labels and listener belong together: argument 4 is looked at only when argument 3 is a
	// table.
	if (lua_istable(L, 3))
	{
		// A sixth label is never read; the first one that is no text ends them.
		for (; count < kMaxAlertButtons; count++)
		{
			// Lua arrays start at 1. With { "OK", "Cancel" } the loop stores two labels, finds nil
			// at index 3 and stops with count at 2, so the null written to the third slot is not
			// counted.
			lua_rawgeti(L, 3, count + 1);
			bool isText = lua_isstring(L, -1) != 0;
			// The table keeps the value (numbers are converted in place).
			labels[count] = isText ? lua_tostring(L, -1) : nullptr;
			lua_pop(L, 1);
			if (!isText)
			{
				break;
			}
		}
		if (Lua::IsListener(L, 4, CompletionEvent().Name()))
		{
			listener = new LuaResource(L, 4);
		}
		else if (!lua_isnoneornil(L, 4))
		{
			// A wrong listener is reported, but the alert is still shown, without a listener.
			OrvaneLuaError(L, "native.showAlert() expects a listener as argument #4 (got %s)", luaL_typename(L, 4));
		}
	}

	// A non-null result leaves the listener with the platform. On null it still belongs to this
	// function, which deletes it; that also holds when there was none, as deleting null does
	// nothing.
	MPlatform::NativeAlertRef alert = LuaContext::GetPlatform(L)->ShowNativeAlert(title, message, labels, count, listener);
	if (!alert)
	{
		// One alert at a time: the second is not shown.
		delete listener;
		lua_pushnil(L);
		return 1;
	}
	// The userdata holds only the reference. Open gives its metatable no __gc, so the collector
	// can take the handle while the alert stays up.
	MPlatform::NativeAlertRef* box = static_cast<MPlatform::NativeAlertRef*>(lua_newuserdata(L, sizeof(alert)));
	*box = alert;
	luaL_getmetatable(L, kAlertMetatable);
	lua_setmetatable(L, -2);
	return 1;
}

// A second cancel through the same handle finds the box empty and does nothing.
int
LuaLibNative::cancelAlert(lua_State* L)
{
	MPlatform::NativeAlertRef* box = static_cast<MPlatform::NativeAlertRef*>(luaL_checkudata(L, 1, kAlertMetatable));
	if (!*box)
	{
		return 0;
	}
	// The box is emptied before the platform is called, so a cancel that comes back through the
	// same handle during that call stops at the null test.
	MPlatform::NativeAlertRef alert = *box;
	*box = nullptr;
	int index = lua_type(L, 2) == LUA_TNUMBER ? (int)lua_tointeger(L, 2) : 0;
	LuaContext::GetPlatform(L)->CancelNativeAlert(alert, index);
	return 0;
}

// The listener can outlive the Lua state or its runtime, so both are tested before anything is
// pushed. With no listener to push, the report is dropped.
void
LuaLibNative::AlertComplete(LuaResource& listener, int buttonIndex, bool cancelled)
{
	lua_State* L = listener.GetLuaState();
	if (!L || !LuaContext::HasRuntime(L))
	{
		return;
	}
	LuaCallGuard guard(L);
	CompletionEvent event;
	int nargs = listener.PushListenerAndEvent(event);
	if (nargs <= 0)
	{
		return;
	}
	// Button 0 becomes index 1, in step with the 1-based label table the script passed in. The
	// event table lies on the top, so with the value pushed above it, it is at -2.
	lua_pushinteger(L, buttonIndex + 1);
	lua_setfield(L, -2, "index");
	lua_pushstring(L, cancelled ? "cancelled" : "clicked");
	lua_setfield(L, -2, "action");
	// A failed call leaves one value, which is popped to keep the stack level; the platform is not
	// told of the failure.
	if (LuaContext::DoCall(L, nargs, 0) != 0)
	{
		lua_pop(L, 1);
	}
}

// Lua truth applies: a missing argument, nil and false switch it off, while the number 0 switches
// it on.
int
LuaLibNative::setActivityIndicator(lua_State* L)
{
	LuaContext::GetPlatform(L)->SetActivityIndicator(lua_toboolean(L, 1) != 0);
	return 0;
}

int
LuaLibNative::requestExit(lua_State* L)
{
	// The 0 stands where the stack index of an options table would go, as in
	// LuaLibSystem::request.
	LuaContext::GetPlatform(L)->RequestSystem(L, "exitApplication", 0);
	return 0;
}

// Web pop-up -----------------------------------------------------------------

// With a directory for its base the popup's URL is a file name there.
static bool
NamesFile(lua_State* L, int optionsIndex)
{
	if (!lua_istable(L, optionsIndex))
	{
		return false;
	}
	lua_getfield(L, optionsIndex, "baseUrl");
	// Directory constants are light userdata (LuaLibSystem::Open pushes them so); a baseUrl given
	// as text is therefore not taken for a directory.
	bool isDirectory = lua_type(L, -1) == LUA_TLIGHTUSERDATA;
	lua_pop(L, 1);
	return isDirectory;
}

// Takes (url [, options]) for the whole content area, or (x, y, width, height, url [, options]).
// The refusals come before the popup is touched, so a refused call leaves its settings as they
// were.
int
LuaLibNative::showWebPopup(lua_State* L)
{
	Display& display = LuaLibDisplay::DisplayFor(L);
	Rect bounds(0.0f, 0.0f, (float)display.ContentWidth(), (float)display.ContentHeight());
	int urlIndex = 1;
	// All four must be numbers or numeric text, otherwise argument 1 is the URL. With (10, 20,
	// 300, 200, "a.html") the bounds run from 10, 20 to 310, 220, the URL is argument 5 and the
	// options are argument 6.
	if (lua_isnumber(L, 1) && lua_isnumber(L, 2) && lua_isnumber(L, 3) && lua_isnumber(L, 4))
	{
		float x = (float)lua_tonumber(L, 1);
		float y = (float)lua_tonumber(L, 2);
		float width = (float)lua_tonumber(L, 3);
		float height = (float)lua_tonumber(L, 4);
		// Written as "not greater" so that NaN counts as bad too. After the message the call goes
		// on: a width of -5 with a height of 40 becomes 0 by 40.
		if (!(width > 0.0f) || !(height > 0.0f))
		{
			OrvaneLuaError(L, "Bad parameters to native.showWebPopup() width (%g) and height (%g) must be positive", width, height);
			// The rectangle is clamped to the one corner, so it is never left half set.
			width = width > 0.0f ? width : 0.0f;
			height = height > 0.0f ? height : 0.0f;
		}
		bounds = Rect(x, y, x + width, y + height);
		urlIndex = 5;
	}
	if (!lua_isstring(L, urlIndex))
	{
		OrvaneLuaError(L, "Bad parameter to native.showWebPopup() string expected for url parameter");
		return 0;
	}
	const MPlatform& platform = *LuaContext::GetPlatform(L);
	PlatformWebPopup* popup = platform.GetWebPopup();
	if (!popup)
	{
		return 0;
	}
	// A listener may not show the popup again: the steps below would give it a new callback while
	// the present one is still running.
	if (popup->IsInCallback())
	{
		OrvaneLuaLogPrefix(L, "ERROR: ", "Cannot call native.showWebPopup() from another native.showWebPopup()\n");
		return 0;
	}
	const char* url = lua_tostring(L, urlIndex);
	int optionsIndex = urlIndex + 1;
	if (NamesFile(L, optionsIndex) && LuaDirectory::RefusesNulAt(L, "native.showWebPopup()", urlIndex))
	{
		return 0;
	}
	if (lua_istable(L, optionsIndex))
	{
		// Null is set when the options hold no listener, so one from an earlier call does not stay
		// attached.
		lua_getfield(L, optionsIndex, "urlRequest");
		popup->SetCallback(Lua::IsListener(L, -1, "urlRequest")
				? new LuaResource(L, lua_gettop(L))
				: nullptr);
		lua_pop(L, 1);
		static const char* const kKeys[] = { "hasBackground", "baseUrl", "autoCancel" };
		for (const char* key : kKeys)
		{
			lua_getfield(L, optionsIndex, key);
			// Comparing pointers is enough, since key is itself an element of kKeys. baseUrl is
			// passed on whatever its type, nil included; the two others only as booleans, so
			// leaving them out keeps the popup's own setting.
			bool isBaseUrl = key == kKeys[1];
			if (isBaseUrl || lua_type(L, -1) == LUA_TBOOLEAN)
			{
				popup->SetValueForKey(L, key, lua_gettop(L));
			}
			lua_pop(L, 1);
		}
	}
	// Show comes last, when callback, options and bounds are all in place.
	popup->Preinitialize(display);
	popup->SetStageBounds(bounds);
	popup->Show(platform, url);
	return 0;
}

// Answers whether Close succeeded, and false when the platform has no popup. From inside the
// popup's own listener it logs and returns no value.
int
LuaLibNative::cancelWebPopup(lua_State* L)
{
	PlatformWebPopup* popup = LuaContext::GetPlatform(L)->GetWebPopup();
	if (!popup)
	{
		lua_pushboolean(L, 0);
		return 1;
	}
	if (popup->IsInCallback())
	{
		OrvaneLuaLogPrefix(L, "ERROR: ", "Cannot call native.cancelWebPopup() from native.showWebPopup() listener\n");
		return 0;
	}
	lua_pushboolean(L, popup->Close() ? 1 : 0);
	return 1;
}

// Native display objects -----------------------------------------------------

namespace
{

// A pointer to an MPlatform factory method, which lets one function build the different kinds of
// object.
typedef PlatformDisplayObject* (MPlatform::*NativeFactory)(const Rect& bounds) const;

// What sets one factory function apart from another. The functions below each keep a static record
// of it and pass it to NewNativeObject.
struct NativeKind
{
		const char* functionName;
		NativeFactory factory;
		// The event a listener argument is added for; null when none is taken.
		const char* listenerEvent;
		// True raises a Lua error for a width or height that is not positive; false makes the
		// function return nothing.
		bool raisesOnBadSize;
};

// Checks the size, builds the object, adds it to its parent, attaches a listener given as argument
// 5, then initializes it. Returns 1 with the proxy on the top, or 0 when no object came about.
int
NewNativeObject(lua_State* L, const NativeKind& kind)
{
	// Counted before anything is pushed; later the top includes the proxy as well.
	int argc = lua_gettop(L);
	float x = (float)lua_tonumber(L, 1);
	float y = (float)lua_tonumber(L, 2);
	float width = (float)lua_tonumber(L, 3);
	float height = (float)lua_tonumber(L, 4);
	// Missing arguments read as 0 and so fail here, as does NaN.
	bool isWidthBad = !(width > 0.0f);
	bool isHeightBad = !(height > 0.0f);
	if (isWidthBad || isHeightBad)
	{
		if (kind.raisesOnBadSize)
		{
			const char* what = isWidthBad && isHeightBad ? "width and height" : isWidthBad ? "width"
																						   : "height";
			return luaL_error(L, "%s() requires %s greater than zero", kind.functionName, what);
		}
		return 0;
	}

	Display& display = LuaLibDisplay::DisplayFor(L);
	Rect bounds;
	// In V1 compatibility x and y are the top left corner, otherwise the centre. With x = 100 and
	// width = 40 the object spans 100 to 140 in the first case and 80 to 120 in the second.
	if (display.GetDefaults().IsV1Compatibility())
	{
		bounds = Rect(x, y, x + width, y + height);
	}
	else
	{
		bounds.SetCenterAndSize(x, y, width, height);
	}

	const MPlatform& platform = *LuaContext::GetPlatform(L);
	PlatformDisplayObject* object = (platform.*kind.factory)(bounds);
	if (!object)
	{
		return 0;
	}
	object->Preinitialize(display);
	object->SetLuaStateHandle(LuaContext::GetContext(L)->GetHandle());
	if (LuaLibDisplay::AddToParentAndPush(L, display, object, nullptr) == 0)
	{
		return 0;
	}
	int proxyIndex = lua_gettop(L);

	// With exactly four arguments the proxy itself lands at index 5, so for "urlRequest" a
	// listener is looked for only from five arguments on. The null test comes first because strcmp
	// must not get a null event name.
	bool takesListener = kind.listenerEvent
		&& (strcmp(kind.listenerEvent, "urlRequest") != 0 || argc > 4);
	if (takesListener && Lua::IsListener(L, 5, kind.listenerEvent))
	{
		OrvaneLuaWarning(L, "The 'listener' argument to %s( left, top, width, height [, listener] ) is deprecated. "
							"Call the object method o:addEventListener( '%s', listener ) instead",
			kind.functionName, kind.listenerEvent);
		// Makes the same call as o:addEventListener( event, listener ): the method, the object as
		// self, then two arguments. lua_call lets an error in it go on to the script.
		lua_getfield(L, proxyIndex, "addEventListener");
		lua_pushvalue(L, proxyIndex);
		lua_pushstring(L, kind.listenerEvent);
		lua_pushvalue(L, 5);
		lua_call(L, 3, 0);
	}
	// Runs after the listener was added, so the listener is already in place during
	// initialization.
	object->Initialize();
	// Drops whatever lies above the proxy, so that the one returned value is the proxy.
	lua_settop(L, proxyIndex);
	return 1;
}

} // namespace

// The one factory here that raises a Lua error on a bad size; the others return nothing.
int
LuaLibNative::newTextBox(lua_State* L)
{
	static const NativeKind kKind = { "native.newTextBox", &MPlatform::CreateNativeTextBox, "userInput", true };
	return NewNativeObject(L, kKind);
}

int
LuaLibNative::newTextField(lua_State* L)
{
	static const NativeKind kKind = { "native.newTextField", &MPlatform::CreateNativeTextField, "userInput", false };
	return NewNativeObject(L, kKind);
}

int
LuaLibNative::newMapView(lua_State* L)
{
	static const NativeKind kKind = { "native.newMapView", &MPlatform::CreateNativeMapView, "userInput", false };
	return NewNativeObject(L, kKind);
}

int
LuaLibNative::newWebView(lua_State* L)
{
	static const NativeKind kKind = { "native.newWebView", &MPlatform::CreateNativeWebView, "urlRequest", false };
	return NewNativeObject(L, kKind);
}

// The null event means argument 5 is ignored.
int
LuaLibNative::newVideo(lua_State* L)
{
	static const NativeKind kKind = { "native.newVideo", &MPlatform::CreateNativeVideo, nullptr, false };
	return NewNativeObject(L, kKind);
}

// Keyboard, properties, pop-ups, sync ----------------------------------------

int
LuaLibNative::setKeyboardFocus(lua_State* L)
{
	PlatformDisplayObject* object = nullptr;
	if (!lua_isnil(L, 1))
	{
		// The cast gives null for an object that is not a native one, so the platform is then told
		// the same as for nil.
		object = dynamic_cast<PlatformDisplayObject*>(LuaProxy::GetProxyableObject(L, 1));
	}
	LuaContext::GetPlatform(L)->SetKeyboardFocus(object);
	return 0;
}

// Only a missing value is refused; an explicit nil is passed on. The platform gets the value by
// its stack index, 2.
int
LuaLibNative::setProperty(lua_State* L)
{
	luaL_argcheck(L, lua_isstring(L, 1), 1, "no string key provided");
	luaL_argcheck(L, !lua_isnone(L, 2), 2, "no value provided");
	LuaContext::GetPlatform(L)->SetNativeProperty(L, lua_tostring(L, 1), 2);
	return 0;
}

// The platform pushes the value itself and its count is what Lua gets.
int
LuaLibNative::getProperty(lua_State* L)
{
	luaL_argcheck(L, lua_isstring(L, 1), 1, "no string key provided");
	return LuaContext::GetPlatform(L)->PushNativeProperty(L, lua_tostring(L, 1));
}

// A name that is no text answers false without a message, unlike in showPopup.
int
LuaLibNative::canShowPopup(lua_State* L)
{
	bool result = lua_isstring(L, 1) && LuaContext::GetPlatform(L)->CanShowPopup(lua_tostring(L, 1));
	lua_pushboolean(L, result ? 1 : 0);
	return 1;
}

int
LuaLibNative::showPopup(lua_State* L)
{
	if (lua_type(L, 1) != LUA_TSTRING)
	{
		OrvaneLuaError(L, "native.showPopup() bad argument #1 (expected string name of the popup but got %s)", luaL_typename(L, 1));
		lua_pushboolean(L, 0);
		return 1;
	}
	// Index 0 tells the platform that there is no options table.
	int optionsIndex = 0;
	if (!lua_isnoneornil(L, 2))
	{
		if (!lua_istable(L, 2))
		{
			OrvaneLuaError(L, "native.showPopup() bad argument #2 (expected table but got %s)", luaL_typename(L, 2));
			lua_pushboolean(L, 0);
			return 1;
		}
		optionsIndex = 2;
	}
	const char* name = lua_tostring(L, 1);
	bool shown = LuaContext::GetPlatform(L)->ShowPopup(L, name, optionsIndex);
	if (!shown)
	{
		OrvaneLuaError(L, "native.showPopup() does not support %s popups on this device", name);
	}
	lua_pushboolean(L, shown ? 1 : 0);
	return 1;
}

// Returns nothing to the script; an unsupported popup is only logged.
int
LuaLibNative::hidePopup(lua_State* L)
{
	if (lua_type(L, 1) != LUA_TSTRING)
	{
		OrvaneLuaError(L, "native.hidePopup() bad argument #1 (expected string name of the popup but got %s)", luaL_typename(L, 1));
		return 0;
	}
	const char* name = lua_tostring(L, 1);
	if (!LuaContext::GetPlatform(L)->HidePopup(name))
	{
		OrvaneLuaError(L, "native.hidePopup() does not support %s popups on this device", name);
	}
	return 0;
}

// The platform reads the arguments from the stack and pushes the results; the count it returns
// goes straight to Lua.
int
LuaLibNative::setSync(lua_State* L)
{
	return LuaContext::GetPlatform(L)->SetSync(L);
}

int
LuaLibNative::getSync(lua_State* L)
{
	return LuaContext::GetPlatform(L)->GetSync(L);
}

int
LuaLibNative::Open(lua_State* L)
{
	// luaL_register stops at the null entry, so new functions go in front of it.
	static const luaL_Reg kFunctions[] = {
		{ "showAlert", showAlert },
		{ "cancelAlert", cancelAlert },
		{ "setActivityIndicator", setActivityIndicator },
		{ "showWebPopup", showWebPopup },
		{ "cancelWebPopup", cancelWebPopup },
		{ "newTextBox", newTextBox },
		{ "newTextField", newTextField },
		{ "newMapView", newMapView },
		{ "newWebView", newWebView },
		{ "newVideo", newVideo },
		{ "requestExit", requestExit },
		{ "newFont", newFont },
		{ "getFontNames", getFontNames },
		{ "setKeyboardFocus", setKeyboardFocus },
		{ "setProperty", setProperty },
		{ "getProperty", getProperty },
		{ "canShowPopup", canShowPopup },
		{ "showPopup", showPopup },
		{ "hidePopup", hidePopup },
		{ "setSync", setSync },
		{ "getSync", getSync },
		{ nullptr, nullptr }
	};
	luaL_register(L, "native", kFunctions);
	LuaLibFont::Open(L);
	// Only the registry entry is wanted here, so the table it pushes is popped at once.
	luaL_newmetatable(L, kAlertMetatable);
	lua_pop(L, 1);
	return 1;
}

} // namespace Kav
