/*
 * Answers Lua's reads and writes of line object properties and supplies the methods a script calls
 * on a line. Both accessors look the key up in kLineKeys and switch on its position; a key that is
 * not there goes on to the display object table. A method key pushes a C function, which finds its
 * line again from the call's own arguments through SelfLine. The values themselves stay in the
 * LineObject, its path and its paint.
 */
#include "Kav_LuaProxyVTable.h"

#include "Kav_Display.h"
#include "Kav_LineObject.h"
#include "Kav_LuaProxyVTableHelpers.h"
#include "Kav_OpenPath.h"
#include "Kav_Paint.h"
#include "Kav_String.h"

#include "lua.h"
#include "lauxlib.h"

#include <string.h>

namespace Kav
{

// ----------------------------------------------------------------------------
// Lines

static LineObject*
SelfLine(lua_State* L)
{
	// Null when the object is of another kind, so a line method called on it has to check before
	// use.
	return dynamic_cast<LineObject*>(SelfObject(L));
}

static int
lineSetStrokeColor(lua_State* L)
{
	return SetPaintColor(L, SelfLine(L), &LineObject::GetStroke, &LineObject::SetStrokeColor, &LineObject::SetStroke);
}

static int
lineSetStroke(lua_State* L)
{
	LineObject* line = SelfLine(L);
	if (line)
	{
		line->SetStroke(LuaLibDisplay::ToPaint(L, LuaLibDisplay::DisplayFor(L), 2));
	}
	return 0;
}

// Complete pairs only: a trailing odd value is ignored.
static int
lineAppend(lua_State* L)
{
	LineObject* line = SelfLine(L);
	if (!line)
	{
		return 0;
	}
	int top = lua_gettop(L);
	// Argument 1 is the line itself. With line:append(10, 20, 30) top is 4: i = 2 appends (10,
	// 20), then i = 4 fails because 5 > 4. A bad argument raises an error after the earlier pairs
	// are already in.
	for (int i = 2; i + 1 <= top; i += 2)
	{
		float x = (float)luaL_checknumber(L, i);
		float y = (float)luaL_checknumber(L, i + 1);
		line->Append(x, y);
	}
	return 0;
}

static int
lineSetStrokeVertexColor(lua_State* L)
{
	LineObject* line = SelfLine(L);
	if (!line)
	{
		return 0;
	}
	Display& display = LuaLibDisplay::DisplayFor(L);
	if (!line->GetStroke())
	{
		line->SetStroke(LuaLibDisplay::NewColorPaint(display, 0xffffffff));
	}
	int index = ZeroBasedIndex(luaL_checkinteger(L, 2));
	uint32_t color = LuaLibDisplay::ToColor(L, 3, IsByteColorRange(*line));
	// Nothing is invalidated unless the path reports that it took the color.
	if (line->GetPath().SetStrokeVertexColor(index, color))
	{
		line->Invalidate(DisplayObject::kGeometryFlag | DisplayObject::kColorFlag);
	}
	return 0;
}

const LuaLineObjectProxyVTable&
LuaLineObjectProxyVTable::Instance()
{
	static const LuaLineObjectProxyVTable sTable;
	return sTable;
}

// The order is part of the code: a name's position is its case number in both switches, so
// "append" is 3 and "strokeWidth" is 6. Moving or inserting a name means renumbering both.
static const char* const kLineKeys[] = {
	"setColor",
	"setStrokeColor",
	"setStroke",
	"append",
	"blendMode",
	"width",
	"strokeWidth",
	"stroke",
	"anchorSegments",
	"setStrokeVertexColor",
	"strokeVertexCount",
};
static const int kNumLineKeys = (int)(sizeof(kLineKeys) / sizeof(kLineKeys[0]));

// The keys "_properties" lists: setColor and width are aliases.
static const char* const kLineListedKeys[] = {
	"setStrokeColor",
	"setStroke",
	"append",
	"blendMode",
	"strokeWidth",
	"stroke",
	"anchorSegments",
	"setStrokeVertexColor",
	"strokeVertexCount",
};

int
LuaLineObjectProxyVTable::ValueForKey(lua_State* L, const MLuaProxyOwner& object, const char* key, bool forListing) const
{
	if (!key)
	{
		return 0;
	}
	LineObject& line = static_cast<LineObject&>(ObjectOf(object));
	static StringHash* sHash = nullptr;
	switch (HashFor(L, kLineKeys, kNumLineKeys, sHash).Lookup(key))
	{
		case 0:
		case 1: return PushMethod(L, lineSetStrokeColor);
		case 2: return PushMethod(L, lineSetStroke);
		case 3: return PushMethod(L, lineAppend);
		case 4:
			lua_pushstring(L, RenderTypes::StringForBlendType(line.GetBlend()));
			return 1;
		case 5:
		case 6:
			lua_pushnumber(L, line.GetStrokeWidth());
			return 1;
		case 7:
			// Without a stroke this still returns 1 with nil: the key counts as found and the
			// lookup ends here.
			if (line.GetStroke())
			{
				line.GetStroke()->PushProxy(L);
			}
			else
			{
				lua_pushnil(L);
			}
			return 1;
		case 8:
			lua_pushboolean(L, line.ShouldOffsetWithAnchor());
			return 1;
		case 9: return PushMethod(L, lineSetStrokeVertexColor);
		case 10:
			lua_pushinteger(L, line.GetPath().GetStrokeVertexCount());
			return 1;
		default:
			break;
	}
	if (0 != strcmp(key, "_properties"))
	{
		return LuaDisplayObjectProxyVTable::ValueForKey(L, object, key, forListing);
	}
	// Each listed key comes back through this function with forListing set; method keys yield
	// functions, which the listing leaves out.
	return ListOwnThenParent(L, object, key, forListing, kLineListedKeys, (int)(sizeof(kLineListedKeys) / sizeof(kLineListedKeys[0])), true);
}

bool
LuaLineObjectProxyVTable::SetValueForKey(lua_State* L, MLuaProxyOwner& object, const char* key, int valueIndex) const
{
	if (!key)
	{
		return LuaDisplayObjectProxyVTable::SetValueForKey(L, object, key, valueIndex);
	}
	LineObject& line = static_cast<LineObject&>(ObjectOf(object));
	static StringHash* sHash = nullptr;
	switch (HashFor(L, kLineKeys, kNumLineKeys, sHash).Lookup(key))
	{
		// Methods and the vertex count cannot be assigned. Answering true drops the value; false
		// would let the proxy store it in its own table.
		case 0:
		case 1:
		case 2:
		case 3:
		case 9:
		case 10:
			return true;
		case 4:
		{
			const char* name = lua_type(L, valueIndex) == LUA_TSTRING ? lua_tostring(L, valueIndex) : nullptr;
			line.SetBlend(name ? RenderTypes::BlendTypeForString(name) : RenderTypes::kNormal);
			return true;
		}
		case 5:
		case 6:
			// A value that is not a number converts to 0, so assigning nil sets the width to 0.
			line.SetStrokeWidth((float)lua_tonumber(L, valueIndex));
			return true;
		case 7:
			line.SetStroke(LuaLibDisplay::ToPaint(L, LuaLibDisplay::DisplayFor(L), valueIndex));
			return true;
		case 8:
			line.SetAnchorSegments(lua_toboolean(L, valueIndex) != 0);
			return true;
		default:
			return LuaDisplayObjectProxyVTable::SetValueForKey(L, object, key, valueIndex);
	}
}

const LuaProxyVTable&
LuaLineObjectProxyVTable::Parent() const
{
	return LuaDisplayObjectProxyVTable::Instance();
}

} // namespace Kav
