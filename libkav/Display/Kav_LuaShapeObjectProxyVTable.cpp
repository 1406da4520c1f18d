/*
 * Gives Lua the paint, stroke, blend-mode and vertex-colour keys of shapes. A read tries path,
 * fill and stroke by name, then a hashed key list whose index picks the case, and hands what is
 * left to the display-object table; a write compares names in turn and falls back the same way.
 * Methods are pushed as C functions that look their object up again from the self argument when
 * called. Colour calls recolour the paint there is or create one, and setting a stroke width makes
 * sure a stroke exists.
 */
#include "Kav_LuaProxyVTable.h"

#include "Kav_Display.h"
#include "Kav_DisplayDefaults.h"
#include "Kav_LuaProxyVTableHelpers.h"
#include "Kav_Paint.h"
#include "Kav_ShapeObject.h"
#include "Kav_ShapePath.h"
#include "Kav_String.h"

#include "lua.h"
#include "lauxlib.h"

#include <string.h>

namespace Kav
{

// ----------------------------------------------------------------------------
// Shapes

static ShapeObject*
SelfShape(lua_State* L)
{
	// The cast gives null both for an object that is gone and for one that is no shape, so each
	// caller has to cope with null.
	return dynamic_cast<ShapeObject*>(SelfObject(L));
}

int
setFillColor(lua_State* L)
{
	ShapeObject* shape = SelfShape(L);
	// A table replaces the whole paint, while plain numbers go through SetPaintColor, which
	// recolours the present fill. A null shape skips this branch and is turned away there.
	if (shape && lua_istable(L, 2))
	{
		shape->SetFill(LuaLibDisplay::ToPaint(L, LuaLibDisplay::DisplayFor(L), 2));
		return 0;
	}
	return SetPaintColor(L, shape, &ShapeObject::GetFill, &ShapeObject::SetFillColor, &ShapeObject::SetFill);
}

static int
setStrokeColor(lua_State* L)
{
	return SetPaintColor(L, SelfShape(L), &ShapeObject::GetStroke, &ShapeObject::SetStrokeColor, &ShapeObject::SetStroke);
}

// Without the paint a vertex colour would tint nothing: a white one comes first.
static int
SetShapeVertexColor(lua_State* L, bool isFill)
{
	ShapeObject* shape = SelfShape(L);
	if (!shape)
	{
		return 0;
	}
	Display& display = LuaLibDisplay::DisplayFor(L);
	if (isFill && !shape->GetFill())
	{
		shape->SetFill(LuaLibDisplay::NewColorPaint(display, 0xffffffff));
	}
	else if (!isFill && !shape->GetStroke())
	{
		shape->SetStroke(LuaLibDisplay::NewColorPaint(display, 0xffffffff));
	}
	// Lua counts vertices from 1: index 1 becomes 0, while 0 and negative numbers become -1, which
	// names no vertex. A value that is not a number raises a Lua error here.
	int index = ZeroBasedIndex(luaL_checkinteger(L, 2));
	uint32_t color = LuaLibDisplay::ToColor(L, 3, IsByteColorRange(*shape));
	ShapePath& path = shape->GetPath();
	// The path reports whether the colour was taken, and the shape is invalidated only then.
	bool changed = isFill ? path.SetFillVertexColor(index, color) : path.SetStrokeVertexColor(index, color);
	if (changed)
	{
		shape->Invalidate(DisplayObject::kGeometryFlag | DisplayObject::kColorFlag);
	}
	return 0;
}

static int
setFillVertexColor(lua_State* L)
{
	return SetShapeVertexColor(L, true);
}

static int
setStrokeVertexColor(lua_State* L)
{
	return SetShapeVertexColor(L, false);
}

const LuaShapeObjectProxyVTable&
LuaShapeObjectProxyVTable::Instance()
{
	static const LuaShapeObjectProxyVTable sTable;
	return sTable;
}

// The order is part of the code: a key's position is the number its case carries in ValueForKey,
// so "strokeWidth" at position 3 is case 3. Insert or move a key and the cases must follow.
static const char* const kShapeKeys[] = {
	"blendMode",
	"setFillColor",
	"setStrokeColor",
	"strokeWidth",
	"innerStrokeWidth",
	"setFillVertexColor",
	"fillVertexCount",
	"setStrokeVertexColor",
	"strokeVertexCount",
};
static const int kNumShapeKeys = (int)(sizeof(kShapeKeys) / sizeof(kShapeKeys[0]));

// The path and paints read as userdata whose adapters expose their keys; a
// missing paint reads nil. 0 for other keys.
static int
PushShapeUserdata(lua_State* L, const ShapeObject& shape, const char* key)
{
	Paint* paint = nullptr;
	if (0 == strcmp(key, "path"))
	{
		shape.GetPath().PushProxy(L);
		return 1;
	}
	else if (0 == strcmp(key, "fill"))
	{
		paint = shape.GetFill();
	}
	else if (0 == strcmp(key, "stroke"))
	{
		paint = shape.GetStroke();
	}
	else
	{
		return 0;
	}
	if (paint)
	{
		paint->PushProxy(L);
	}
	else
	{
		lua_pushnil(L);
	}
	return 1;
}

int
LuaShapeObjectProxyVTable::HotValueForKey(lua_State* L, const MLuaProxyOwner& object, const char* key) const
{
	// The first letter is tested before strcmp, so most keys are passed on after a few character
	// compares. key[0] is read unchecked, hence key must not be null.
	if (key[0] == 's' && 0 == strcmp(key, "setFillColor"))
	{
		return PushMethod(L, setFillColor);
	}
	// Sizes are read to lay shapes out; no shape class answers them itself.
	if ((key[0] == 'w' && 0 == strcmp(key, "width")) || (key[0] == 'h' && 0 == strcmp(key, "height")))
	{
		lua_pushnumber(L, ObjectOf(object).GetGeometricProperty(key[0] == 'w' ? DisplayObject::kWidth : DisplayObject::kHeight));
		return 1;
	}
	return LuaDisplayObjectProxyVTable::HotValueForKey(L, object, key);
}

int
LuaShapeObjectProxyVTable::ValueForKey(lua_State* L, const MLuaProxyOwner& object, const char* key, bool forListing) const
{
	if (!key)
	{
		return 0;
	}
	// Keys with a leading underscore, bar the few that IsGameKey lets through, skip the name
	// compares and the hash lookup.
	if (IsGameKey(key))
	{
		return LuaDisplayObjectProxyVTable::ValueForKey(L, object, key, forListing);
	}
	const ShapeObject& shape = static_cast<const ShapeObject&>(ObjectOf(object));
	// These three names are not in kShapeKeys, so they are matched before the lookup and stay out
	// of the listing. A missing paint still returns 1 with a nil pushed, which ends the search
	// here instead of asking the parent.
	int userdata = PushShapeUserdata(L, shape, key);
	if (userdata)
	{
		return userdata;
	}
	// Built by HashFor on the first lookup and then shared by every shape.
	static StringHash* sHash = nullptr;
	switch (HashFor(L, kShapeKeys, kNumShapeKeys, sHash).Lookup(key))
	{
		case 0:
			lua_pushstring(L, RenderTypes::StringForBlendType(shape.GetBlendType()));
			return 1;
		case 1: return PushMethod(L, setFillColor);
		case 2: return PushMethod(L, setStrokeColor);
		case 3:
			lua_pushinteger(L, shape.GetStrokeWidth());
			return 1;
		case 4:
			lua_pushinteger(L, shape.GetInnerStrokeWidth());
			return 1;
		case 5: return PushMethod(L, setFillVertexColor);
		case 6:
			lua_pushinteger(L, shape.GetPath().GetFillVertexCount());
			return 1;
		case 7: return PushMethod(L, setStrokeVertexColor);
		case 8:
			lua_pushinteger(L, shape.GetPath().GetStrokeVertexCount());
			return 1;
		default:
			break;
	}
	if (0 != strcmp(key, "_properties"))
	{
		return LuaDisplayObjectProxyVTable::ValueForKey(L, object, key, forListing);
	}
	// Other kinds get an unbraced part here, because a derived table such as the sprite's asks for
	// the braces itself and joins this listing to its own.
	bool isBraced = 0 == strcmp(shape.GetName(), "ShapeObject") || 0 == strcmp(shape.GetName(), "ImageObject");
	return ListOwnThenParent(L, object, key, forListing, kShapeKeys, kNumShapeKeys, isBraced);
}

// A stroke width needs a stroke: the default stroke colour when there is none.
static void
EnsureStroke(ShapeObject& shape, Display& display)
{
	// A stroke that is already there keeps its paint.
	if (!shape.GetStroke())
	{
		shape.SetStroke(LuaLibDisplay::NewColorPaint(display, display.GetDefaults().GetStrokeColor()));
	}
}

bool
LuaShapeObjectProxyVTable::SetValueForKey(lua_State* L, MLuaProxyOwner& object, const char* key, int valueIndex) const
{
	if (!key || IsGameKey(key))
	{
		return LuaDisplayObjectProxyVTable::SetValueForKey(L, object, key, valueIndex);
	}
	ShapeObject& shape = static_cast<ShapeObject&>(ObjectOf(object));
	Display& display = LuaLibDisplay::DisplayFor(L);
	if (0 == strcmp(key, "fill"))
	{
		shape.SetFill(LuaLibDisplay::ToPaint(L, display, valueIndex));
	}
	else if (0 == strcmp(key, "stroke"))
	{
		shape.SetStroke(LuaLibDisplay::ToPaint(L, display, valueIndex));
	}
	else if (0 == strcmp(key, "blendMode"))
	{
		// The type is checked first because lua_tostring would also accept a number and turn it
		// into a string in place. Any value that is not a string selects the normal blend mode.
		const char* name = lua_type(L, valueIndex) == LUA_TSTRING ? lua_tostring(L, valueIndex) : nullptr;
		shape.SetBlendMode(name ? RenderTypes::BlendTypeForString(name) : RenderTypes::kNormal);
	}
	else if (0 == strcmp(key, "strokeWidth"))
	{
		uint8_t width = LuaLibDisplay::ToByte(lua_tonumber(L, valueIndex));
		// The inner part gets the smaller half and the outer part the rest, so both add up to the
		// width: 5 gives 2 and 3, 1 gives 0 and 1, 255 gives 127 and 128.
		uint8_t inner = (width >> 1) & 0x7f;
		shape.SetInnerStrokeWidth(inner);
		shape.SetOuterStrokeWidth((uint8_t)(width - inner));
		EnsureStroke(shape, display);
	}
	else if (0 == strcmp(key, "innerStrokeWidth"))
	{
		// Sets the inner part alone; the outer width stays as it was.
		shape.SetInnerStrokeWidth(LuaLibDisplay::ToByte(lua_tonumber(L, valueIndex)));
		EnsureStroke(shape, display);
	}
	else
	{
		return LuaDisplayObjectProxyVTable::SetValueForKey(L, object, key, valueIndex);
	}
	return true;
}

const LuaProxyVTable&
LuaShapeObjectProxyVTable::Parent() const
{
	// The same table that the getter and setter above fall back to; the two have to agree.
	return LuaDisplayObjectProxyVTable::Instance();
}

} // namespace Kav
