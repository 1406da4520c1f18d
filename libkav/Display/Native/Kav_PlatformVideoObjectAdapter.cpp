/*
 * Connects the video object to Lua. ValueForKey hands out the methods and property values, and
 * SetValueForKey takes assignments; each method finds the video from argument 1 and does nothing
 * when there is none. Mute, toggle and fill mode are answered from the object's own fields, while
 * times and the paused state are asked of the source.
 */
#include "Kav_PlatformVideoObject.h"

#include "Kav_LuaLog.h"
#include "Kav_LuaContext.h"
#include "Kav_LuaDirectory.h"
#include "Kav_LuaProxy.h"
#include "Kav_MVideoSource.h"
#include "Kav_String.h"

#include "lua.h"

#include <string.h>

// The video object's Lua methods and properties.
namespace Kav
{

namespace
{

// Indexed by FillMode, so the order must match that enum.
const char* const kFillModeNames[] = { "letterbox", "zoomEven", "zoomStretch" };

PlatformVideoObject*
ToVideo(lua_State* L)
{
	return static_cast<PlatformVideoObject*>(
		LuaProxy::GetDisplayObjectOfClass(L, 1, PlatformDisplayObject::GetVideoObjectProxyVTable()));
}

// load(path [, baseDirectory | media.RemoteSource])
int
load(lua_State* L)
{
	PlatformVideoObject* video = ToVideo(L);
	// The type test is strict: a number is not taken as a path, and the call then returns without
	// a warning or an event.
	if (!video || LUA_TSTRING != lua_type(L, 2)) { return 0; }
	int index = 2;
	String path(LuaContext::GetAllocator(L));
	bool isRemote = false;
	LuaDirectory::ResolvePathArguments(L, index, path, isRemote);
	// The warning comes in addition to the "failed" event that Load leaves for the next frame.
	if (!video->Load(path.GetString(), isRemote))
	{
		OrvaneLuaWarning(L, "video:load() could not load video from path '%s'", lua_tostring(L, 2));
	}
	return 0;
}

int
play(lua_State* L)
{
	if (PlatformVideoObject* video = ToVideo(L)) { video->Play(); }
	return 0;
}

int
pause(lua_State* L)
{
	if (PlatformVideoObject* video = ToVideo(L)) { video->Pause(); }
	return 0;
}

// seek(seconds): anything but a number goes to the start.
int
seek(lua_State* L)
{
	if (PlatformVideoObject* video = ToVideo(L))
	{
		video->Seek(LUA_TNUMBER == lua_type(L, 2) ? lua_tonumber(L, 2) : 0.0);
	}
	return 0;
}

} // namespace

// Returns the number of values pushed. Keys that are neither a method nor a property of the video
// go on to those shared by visible objects.
int
PlatformVideoObject::ValueForKey(lua_State* L, const char* key) const
{
	static const struct
	{
			const char* name;
			lua_CFunction function;
	} kMethods[] = {
		{ "load", load },
		{ "play", play },
		{ "pause", pause },
		{ "seek", seek },
	};
	for (const auto& method : kMethods)
	{
		if (0 == strcmp(key, method.name))
		{
			lua_pushcfunction(L, method.function);
			return 1;
		}
	}
	if (0 == strcmp(key, "currentTime"))
	{
		lua_pushnumber(L, fSource->GetCurrentTime());
	}
	else if (0 == strcmp(key, "totalTime"))
	{
		lua_pushnumber(L, fSource->GetTotalTime());
	}
	else if (0 == strcmp(key, "isMuted"))
	{
		lua_pushboolean(L, fIsMuted);
	}
	else if (0 == strcmp(key, "isPaused"))
	{
		// A view with no open video counts as paused.
		lua_pushboolean(L, !fSource->IsOpen() || fSource->IsPaused());
	}
	else if (0 == strcmp(key, "fillMode"))
	{
		lua_pushstring(L, kFillModeNames[fFillMode]);
	}
	else if (0 == strcmp(key, "isToggleEnabled"))
	{
		lua_pushboolean(L, fIsToggleEnabled);
	}
	else
	{
		return ValueForVisibleKey(L, key);
	}
	return 1;
}

bool
PlatformVideoObject::SetValueForKey(lua_State* L, const char* key, int valueIndex)
{
	if (SetValueForVisibleKey(L, key, valueIndex)) { return true; }
	if (0 == strcmp(key, "isMuted"))
	{
		// Kept in the object as well as passed on, because Load applies it again to the next
		// video.
		fIsMuted = lua_toboolean(L, valueIndex) != 0;
		fSource->SetMuted(fIsMuted);
		return true;
	}
	if (0 == strcmp(key, "isToggleEnabled"))
	{
		fIsToggleEnabled = lua_toboolean(L, valueIndex) != 0;
		return true;
	}
	if (0 == strcmp(key, "fillMode"))
	{
		// A value that is not a string becomes an empty name, which matches no mode, so it selects
		// letterbox just as an unknown name does.
		const char* name = lua_type(L, valueIndex) == LUA_TSTRING ? lua_tostring(L, valueIndex) : "";
		FillMode mode = kLetterbox;
		if (0 == strcmp(name, kFillModeNames[kZoomEven])) { mode = kZoomEven; }
		else if (0 == strcmp(name, kFillModeNames[kZoomStretch])) { mode = kZoomStretch; }
		SetFillMode(mode);
		return true;
	}
	// The methods cannot be replaced, and whether it is paused is read only.
	static const char* const kIgnored[] = { "isPaused", "load", "play", "pause", "seek" };
	for (const char* name : kIgnored)
	{
		// Returning true marks the assignment as handled, so it is dropped without any effect. For
		// other unknown keys false leaves the decision to the caller.
		if (0 == strcmp(key, name)) { return true; }
	}
	return false;
}

} // namespace Kav
