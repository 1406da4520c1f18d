/*
 * Turns the content table of a Lua configuration into viewport, defaults and shader header
 * settings, then answers image file queries from a suffix table kept in the Lua registry.
 * ReadContentTable reads the size first and takes scale, suffixes and alignment only when that
 * size is usable. GetImageSuffix and GetImageFilename push the suffix table, walk it from its last
 * entry down and pop it again. The helpers leave the Lua stack at the height they found, apart
 * from PushImageSuffixTable, which leaves the table on top when it returns true and pushes nothing
 * otherwise.
 */
#include "Kav_Display.h"

#include "Kav_DisplayDefaults.h"
#include "Kav_DisplayViewport.h"
#include "Kav_LuaContext.h"
#include "Kav_LuaChunkLoaders.h"
#include "Kav_MDisplayOwner.h"
#include "Kav_MPlatform.h"
#include "Kav_PlatformSurface.h"
#include "Kav_String.h"

#include "Kav_ProgramHeader.h"

#include "lua.h"
#include "lauxlib.h"

#include <math.h>
#include <string.h>
#include <strings.h>

// The display read from the content table of the configuration, and the
// image suffix table kept in the Lua registry.
namespace Kav
{

static const float kScaleEpsilon = 1.1920929e-7f;

static int
ScaleModeForName(const char* name)
{
	// The order has to follow DisplayViewport::ScaleMode, since the result is the index plus one:
	// "letterbox" at index 2 gives 3, kScaleLetterbox.
	static const char* const kNames[] = { "zoomEven", "zoomStretch", "letterbox", "adaptive" };
	for (int i = 0; name && i < (int)(sizeof(kNames) / sizeof(kNames[0])); i++)
	{
		if (0 == strcasecmp(name, kNames[i]))
		{
			return i + 1;
		}
	}
	return DisplayViewport::kScaleNone;
}

// -1 for the first name, 0 for "center", 1 for the last; 0 for anything else.
static int
AlignmentForName(const char* name, const char* first, const char* last)
{
	if (!name)
	{
		return DisplayViewport::kAlignCenter;
	}
	if (0 == strcasecmp(name, first))
	{
		return DisplayViewport::kAlignMin;
	}
	if (0 == strcasecmp(name, last))
	{
		return DisplayViewport::kAlignMax;
	}
	return DisplayViewport::kAlignCenter;
}

static const char*
StringField(lua_State* L, int index, const char* key)
{
	lua_getfield(L, index, key);
	// The type is tested first because lua_tostring would also accept a number and convert it in
	// place.
	const char* result = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : nullptr;
	lua_pop(L, 1);
	// The content table keeps the string alive.
	return result;
}

static int
IntegerField(lua_State* L, int index, const char* key)
{
	lua_getfield(L, index, key);
	int result = lua_type(L, -1) == LUA_TNUMBER ? (int)lua_tointeger(L, -1) : 0;
	lua_pop(L, 1);
	return result;
}

static void
ReadShaderPrecision(lua_State* L, int index, ProgramHeader& header)
{
	lua_getfield(L, index, "shaderPrecision");
	if (lua_type(L, -1) == LUA_TSTRING)
	{
		header.SetPrecision(ProgramHeader::PrecisionForString(lua_tostring(L, -1)));
	}
	else if (lua_istable(L, -1))
	{
		for (lua_pushnil(L); lua_next(L, -2); lua_pop(L, 1))
		{
			// The key type is checked before lua_tostring sees it: converting a numeric key in
			// place would confuse lua_next.
			if (lua_type(L, -2) != LUA_TSTRING || lua_type(L, -1) != LUA_TSTRING)
			{
				continue;
			}
			header.SetPrecision(
				ProgramHeader::TypeForString(lua_tostring(L, -2)),
				ProgramHeader::PrecisionForString(lua_tostring(L, -1)));
		}
	}
	lua_pop(L, 1);
}

void
Display::ReadContentTable(lua_State* L, int index, ProgramHeader& header)
{
	ReadShaderPrecision(L, index, header);

	int width = IntegerField(L, index, "width");
	int height = IntegerField(L, index, "height");
	// Handled before the size check, so it takes effect even when the table has no usable size.
	if (IntegerField(L, index, "graphicsCompatibility") != 0)
	{
		fDefaults->SetV1Compatibility(true);
	}
	int mode = ScaleModeForName(StringField(L, index, "scale"));
	// Adaptive content ignores the width and height of the table and takes those of the device.
	if (mode == DisplayViewport::kScaleAdaptive)
	{
		width = DeviceWidth();
		height = DeviceHeight();
	}
	if (width < 1 || height < 1)
	{
		return;
	}

	if (mode == DisplayViewport::kScaleNone)
	{
		mode = DisplayViewport::kScaleZoomStretch;
	}
	// The size goes in before the mode, because SetScaleMode computes the scale factors from the
	// stored size. Without a surface the content size serves as the screen size.
	fViewport->SetContentSize(width, height);
	fViewport->SetScaleMode(mode,
		fSurface ? (float)fSurface->NativeWidth() : (float)width,
		fSurface ? (float)fSurface->NativeHeight() : (float)height);

	ReadImageSuffixTable(L, index);

	fViewport->SetAlignment(
		AlignmentForName(StringField(L, index, "xAlign"), "left", "right"),
		AlignmentForName(StringField(L, index, "yAlign"), "top", "bottom"));
}

// The built-in runtime chunk defines _createImageSuffixTable, which turns
// content.imageSuffix into an array sorted by scale; it is needed only here.
void
Display::ReadImageSuffixTable(lua_State* L, int index)
{
	lua_CFunction loader = LuaChunkLoaders::FindChunkLoader("runtime");
	int top = lua_gettop(L);
	int status = loader ? LuaContext::DoBufferOnState(L, loader, nullptr) : -1;
	lua_settop(L, top);
	if (status != 0)
	{
		return;
	}

	lua_getglobal(L, "_createImageSuffixTable");
	// The function is already on the stack here, so index has to be a positive position; a
	// relative one would now point at another slot.
	lua_getfield(L, index, "imageSuffix");
	if (lua_isfunction(L, -2) && lua_istable(L, -1) && 0 == LuaContext::DoCall(L, 1, 1) && lua_istable(L, -1))
	{
		// luaL_ref pops the table into the registry, where it outlives the stack reset and the
		// removal of the global below.
		fImageSuffixTable = luaL_ref(L, LUA_REGISTRYINDEX);
	}
	lua_settop(L, top);
	lua_pushnil(L);
	lua_setglobal(L, "_createImageSuffixTable");
}

// ----------------------------------------------------------------------------

static bool
IsUnitScale(float sx, float sy)
{
	return fabsf(sx - 1.0f) < kScaleEpsilon && fabsf(sy - 1.0f) < kScaleEpsilon;
}

// Walks the table from the largest scale down and calls visit(suffix) for
// each entry whose scale is at most screenScale, until visit returns true.
template <typename Visitor>
static void
VisitSuffixes(lua_State* L, float screenScale, Visitor visit)
{
	// Starting at the end relies on the array being sorted by rising scale. With a screenScale of
	// 2 and scales 1.5, 2 and 3, the entry for 3 is skipped and 2 is visited before 1.5.
	for (int i = (int)lua_objlen(L, -1); i >= 1; i--)
	{
		lua_rawgeti(L, -1, i);
		lua_getfield(L, -1, "scale");
		lua_getfield(L, -2, "suffix");
		bool matches = lua_isnumber(L, -2) && lua_tonumber(L, -2) <= screenScale && lua_isstring(L, -1);
		// The visitor runs with three values on the stack and must leave the height unchanged, or
		// the pop below removes the wrong ones.
		bool done = matches && visit(lua_tostring(L, -1));
		lua_pop(L, 3);
		if (done)
		{
			return;
		}
	}
}

void
Display::GetImageSuffix(String& suffix) const
{
	// The push is tested last, so an early return leaves nothing to pop.
	if (IsUnitScale(GetSx(), GetSy()) || !PushImageSuffixTable())
	{
		return;
	}
	lua_State* L = GetL();
	VisitSuffixes(L, 1.0f / GetSx(), [&suffix](const char* text)
		{
		suffix.Set(text);
		return true; });
	lua_pop(L, 1);
}

bool
Display::GetImageFilename(const char* filename, int baseDirectory, String& result) const
{
	const char* dot = filename ? strrchr(filename, '.') : nullptr;
	if (!dot || IsUnitScale(GetSx(), GetSy()) || !PushImageSuffixTable())
	{
		return false;
	}
	lua_State* L = GetL();
	const MPlatform& platform = fOwner.GetPlatform();
	bool found = false;
	VisitSuffixes(L, 1.0f / GetSx(), [&](const char* suffix)
		{
		lua_pushlstring(L, filename, dot - filename);
		lua_pushstring(L, suffix);
		lua_pushstring(L, dot);
		lua_concat(L, 3);
		String path(GetAllocator());
		platform.PathForFile(lua_tostring(L, -1), baseDirectory, MPlatform::kTestFileExists, path);
		found = path.GetString() && *path.GetString();
		if (found)
		{
			// The caller gets the file name, not the path; result is left alone when no candidate
			// exists.
			result.Set(lua_tostring(L, -1));
		}
		lua_pop(L, 1);
		return found; });
	lua_pop(L, 1);
	return found;
}

bool
Display::PushImageSuffixTable() const
{
	lua_State* L = GetL();
	if (!L || fImageSuffixTable == LUA_NOREF)
	{
		return false;
	}
	lua_rawgeti(L, LUA_REGISTRYINDEX, fImageSuffixTable);
	return true;
}

void
Display::ReleaseImageSuffixTable()
{
	// luaL_unref ignores LUA_NOREF, so a display without a table can be released too.
	static_assert(kNoImageSuffixTable == LUA_NOREF, "the display's empty reference is Lua's");
	lua_State* L = GetL();
	if (L)
	{
		luaL_unref(L, LUA_REGISTRYINDEX, fImageSuffixTable);
	}
}

} // namespace Kav
