/*
 * Gives Lua scripts access to display objects: reading a key yields a method or a property value,
 * and writing a key changes the object. ValueForKey and SetValueForKey look the name up in a
 * string list whose positions match an enum, switch on the index, and fall back to the geometric
 * names. HotValueForKey and SetHotValueForKey answer a short set of names without hashing, through
 * the same position, alpha and anchor helpers, so a change to one route has to be matched in the
 * other. Readers return the number of values pushed, with 0 meaning the key was not answered;
 * writers return whether they accepted the key, and record the change location when they did.
 */
#include "Kav_LuaProxyVTable.h"

#include "Kav_BitmapMask.h"
#include "Kav_Display.h"
#include "Kav_DisplayDefaults.h"
#include "Kav_FilePath.h"
#include "Kav_GroupObject.h"
#include "Kav_LuaProxyVTableHelpers.h"
#include "Kav_MEventSink.h"
#include "Kav_StageObject.h"
#include "Kav_String.h"

#include "lua.h"
#include "lauxlib.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>

namespace Kav
{

// ----------------------------------------------------------------------------
// DisplayObject methods

static bool
IsNumericString(const char* key)
{
	// Without this test an empty key would count as a number: strtod would convert nothing and
	// leave end on the terminator, which is just what the last line accepts.
	if (!key || !*key)
	{
		return false;
	}
	char* end = nullptr;
	strtod(key, &end);
	// The whole key has to be consumed: "12" leaves end on the terminator and passes, while "12a"
	// stops at the 'a' and fails.
	return end && *end == '\0';
}

static int
translate(lua_State* L)
{
	// The object sits at stack index 1 in a colon call, so the script's own arguments start at 2.
	// They are checked only when there is an object; luaL_checknumber raises a Lua error on a bad
	// one, before the object is touched.
	DisplayObject* o = SelfObject(L);
	if (o)
	{
		float dx = (float)luaL_checknumber(L, 2);
		float dy = (float)luaL_checknumber(L, 3);
		o->Translate(dx, dy);
	}
	return 0;
}

static int
scale(lua_State* L)
{
	DisplayObject* o = SelfObject(L);
	if (o)
	{
		float sx = (float)luaL_checknumber(L, 2);
		float sy = (float)luaL_checknumber(L, 3);
		o->Scale(sx, sy, false);
	}
	return 0;
}

static int
rotate(lua_State* L)
{
	DisplayObject* o = SelfObject(L);
	if (o)
	{
		o->Rotate((float)luaL_checknumber(L, 2));
	}
	return 0;
}

static int
getParent(lua_State* L)
{
	DisplayObject* o = SelfObject(L);
	// This asks only that the object has some stage, whereas the "parent" property, through
	// PushParent, also wants that stage to be current or an offscreen root. The two can therefore
	// differ for the same object.
	if (!o || !o->GetStage() || o->IsOffscreenRoot() || !o->GetParent())
	{
		lua_pushnil(L);
		return 1;
	}
	return LuaLibDisplay::PushProxy(L, *o->GetParent());
}

static int
setReferencePoint(lua_State* L)
{
	DisplayObject* o = SelfObject(L);
	if (!o)
	{
		return 0;
	}
	// luaL_error jumps out of the function, so nothing below runs for an object outside v1
	// compatibility.
	if (!o->IsProperty(DisplayObject::kIsV1Compatibility))
	{
		return luaL_error(L, "ERROR: object:setReferencePoint() is only available in graphicsCompatibility 1.0 mode. Use anchor points instead.");
	}
	// lua_isnil is true only for an explicit nil. A call with no argument at all takes the other
	// branch, where lua_touserdata gives null and reference point 0 is set.
	bool isNil = lua_isnil(L, 2);
	if (isNil)
	{
		o->ResetReferencePoint();
	}
	else
	{
		const void* value = lua_touserdata(L, 2);
		o->SetReferencePoint(value
				? Kav_LuaIndexForConstant(LuaLibDisplay::ReferencePointBase(), value, LuaLibDisplay::kNumReferencePoints, 0)
				: 0);
	}
	// On a group, setting a point also turns child anchoring on, and resetting it with nil turns
	// that off again.
	if (o->AsGroupObject())
	{
		o->SetAnchorChildren(!isNil);
	}
	return 0;
}

static int
removeSelf(lua_State* L)
{
	DisplayObject* o = SelfObject(L);
	if (!o)
	{
		lua_pushnil(L);
		return 1;
	}
	// Removal goes through the parent group, which is given the child's index, and whatever Remove
	// pushes becomes the script's result. An offscreen root or an object without a parent is left
	// alone and returns no value.
	GroupObject* parent = o->GetParent();
	if (o->IsOffscreenRoot() || !parent)
	{
		return 0;
	}
	return LuaGroupObjectProxyVTable::Remove(L, *parent, parent->Find(o));
}

static int
localToContent(lua_State* L)
{
	DisplayObject* o = SelfObject(L);
	if (!o)
	{
		return 0;
	}
	Vertex2 point = { (float)luaL_checknumber(L, 2), (float)luaL_checknumber(L, 3) };
	// The point is converted in place, so the pushes below return content coordinates.
	o->LocalToContent(point);
	lua_pushnumber(L, point.x);
	lua_pushnumber(L, point.y);
	return 2;
}

static int
contentToLocal(lua_State* L)
{
	DisplayObject* o = SelfObject(L);
	if (!o)
	{
		return 0;
	}
	// Unlike localToContent, this reads its arguments with lua_tonumber, so a missing or
	// non-numeric coordinate becomes 0 instead of raising an error.
	Vertex2 point = { (float)lua_tonumber(L, 2), (float)lua_tonumber(L, 3) };
	o->ContentToLocal(point);
	lua_pushnumber(L, point.x);
	lua_pushnumber(L, point.y);
	return 2;
}

// Changes the stacking order by inserting the object again into the parent it already has: toFront
// passes -1 and toBack passes 0. Objects without a parent and offscreen roots are skipped.
static void
MoveWithinParent(lua_State* L, int index)
{
	DisplayObject* o = SelfObject(L);
	if (o && o->GetParent() && !o->IsOffscreenRoot())
	{
		o->GetParent()->Insert(index, o, false);
	}
}

static int
toFront(lua_State* L)
{
	MoveWithinParent(L, -1);
	return 0;
}

static int
toBack(lua_State* L)
{
	MoveWithinParent(L, 0);
	return 0;
}

// A "FilePath" made by graphics.newMask sets a mask; nil or any other
// non-userdata removes it.
static int
setMask(lua_State* L)
{
	DisplayObject* o = SelfObject(L);
	if (!o)
	{
		return 0;
	}
	BitmapMask* mask = nullptr;
	if (lua_isuserdata(L, 2))
	{
		// The userdata block holds a pointer to the FilePath, hence the double indirection.
		// Userdata of another kind raises a Lua error here, before the current mask is changed.
		FilePath* path = *static_cast<FilePath**>(luaL_checkudata(L, 2, FilePath::kMetatableName));
		MEventSink* sink = LuaContext::GetEventSink(L);
		// A null path or a missing sink leaves the mask null, which has the same effect as passing
		// nil.
		mask = path && sink ? BitmapMask::Create(sink->GetDisplay(), *path) : nullptr;
	}
	o->SetMask(LuaContext::GetAllocator(L), mask);
	return 0;
}

static int
_setHasListener(lua_State* L)
{
	DisplayObject* o = SelfObject(L);
	if (!o)
	{
		return 0;
	}
	uint8_t mask = DisplayObject::ListenerMaskForName(lua_tostring(L, 2));
	// A mask of 0 stands for a name that is no known listener, and the call is then ignored. An
	// omitted third argument reads as false and so clears the flag.
	if (mask)
	{
		o->SetHasListener(mask, lua_toboolean(L, 3) != 0);
	}
	return 0;
}

// ----------------------------------------------------------------------------
// LuaDisplayObjectProxyVTable

const LuaDisplayObjectProxyVTable&
LuaDisplayObjectProxyVTable::Instance()
{
	// Built on the first call and then shared by every caller.
	static const LuaDisplayObjectProxyVTable sTable;
	return sTable;
}

// Without a mask the mask keys read 0 and false.
static const char* const kDisplayObjectKeys[] = {
	"translate",
	"scale",
	"rotate",
	"getParent",
	"setReferencePoint",
	"removeSelf",
	"localToContent",
	"contentToLocal",
	"stageBounds#",
	"stageWidth#",
	"stageHeight#",
	"numChildren#",
	"length#",
	"isVisible",
	"isHitTestable",
	"alpha",
	"parent",
	"stage",
	"x",
	"y",
	"anchorX",
	"anchorY",
	"contentBounds",
	"contentWidth",
	"contentHeight",
	"toFront",
	"toBack",
	"setMask",
	"maskX",
	"maskY",
	"maskScaleX",
	"maskScaleY",
	"maskRotation",
	"isHitTestMasked",
	"_setHasListener",
};

// Each value is the position of its name in kDisplayObjectKeys, because ValueForKey switches
// directly on the looked-up index. A key has to be added at the same place in both lists.
enum DisplayObjectKey
{
	kTranslate = 0,
	kScale,
	kRotate,
	kGetParent,
	kSetReferencePoint,
	kRemoveSelf,
	kLocalToContent,
	kContentToLocal,
	kStageBoundsKey,
	kStageWidthKey,
	kStageHeightKey,
	kNumChildrenHidden,
	kLength,
	kIsVisible,
	kIsHitTestable,
	kAlpha,
	kParent,
	kStage,
	kX,
	kY,
	kAnchorX,
	kAnchorY,
	kContentBounds,
	kContentWidth,
	kContentHeight,
	kToFront,
	kToBack,
	kSetMask,
	// The five mask keys must stay consecutive and in this order, since ValueForKey turns them
	// into a mask property number by subtracting kMaskX.
	kMaskX,
	kMaskY,
	kMaskScaleX,
	kMaskScaleY,
	kMaskRotation,
	kIsHitTestMasked,
	kSetHasListener,

	kNumDisplayObjectKeys
};

// This catches a key missing from one list, but not two entries in a different order, which would
// silently answer one name with another's value.
static_assert(sizeof(kDisplayObjectKeys) / sizeof(kDisplayObjectKeys[0]) == kNumDisplayObjectKeys, "key list and enum agree");

static int
PushContentBounds(lua_State* L, DisplayObject& o)
{
	Rect bounds = o.GetStageBounds();
	// Empty bounds are reported as four zeros, so scripts never see the coordinates an empty Rect
	// happens to hold.
	if (bounds.IsEmpty())
	{
		bounds = Rect(0.0f, 0.0f, 0.0f, 0.0f);
	}
	lua_createtable(L, 0, 4);
	lua_pushnumber(L, bounds.xMin);
	// lua_setfield pops the value it stores, so the table is back on top after each pair and -2 is
	// right every time.
	lua_setfield(L, -2, "xMin");
	lua_pushnumber(L, bounds.yMin);
	lua_setfield(L, -2, "yMin");
	lua_pushnumber(L, bounds.xMax);
	lua_setfield(L, -2, "xMax");
	lua_pushnumber(L, bounds.yMax);
	lua_setfield(L, -2, "yMax");
	return 1;
}

static int
PushContentSize(lua_State* L, DisplayObject& o, bool isWidth)
{
	const Rect& bounds = o.GetStageBounds();
	float size = bounds.IsEmpty() ? 0.0f : (isWidth ? bounds.Width() : bounds.Height());
	// The size is cut to a whole number, so a width of 99.7 reads as 99, while contentBounds keeps
	// its fractions.
	lua_pushinteger(L, (lua_Integer)(int)size);
	return 1;
}

// The one condition shared by PushPosition and SetPosition. Both must use it, or a position would
// be shifted in one direction only.
static bool
IsReferencePointMode(const DisplayObject& o)
{
	return o.IsProperty(DisplayObject::kIsV1Compatibility) && o.IsProperty(DisplayObject::kIsReferencePointSet);
}

// x or y as Lua sees them: relative to the reference point in v1 mode.
static int
PushPosition(lua_State* L, DisplayObject& o, bool isX)
{
	float value = isX ? o.GetTransform().GetX() : o.GetTransform().GetY();
	if (IsReferencePointMode(o))
	{
		Vertex2 offset = o.GetAnchorOffset();
		// Takes off the offset that SetPosition adds. With an offset of 10, writing x = 50 stores
		// 60, and reading gives 60 - 10 = 50.
		value -= isX ? offset.x : offset.y;
	}
	lua_pushnumber(L, value);
	return 1;
}

static int
PushParent(lua_State* L, DisplayObject& o)
{
	StageObject* stage = o.GetStage();
	GroupObject* parent = o.GetParent();
	if (stage && (stage->IsCurrent() || stage->IsOffscreenRoot()) && !o.IsOffscreenRoot() && parent)
	{
		return LuaLibDisplay::PushProxy(L, *parent);
	}
	lua_pushnil(L);
	return 1;
}

static int
PushStage(lua_State* L, DisplayObject& o)
{
	StageObject* stage = o.GetStage();
	// An object on a stage that is not the current one reads nil here, even though it has a stage.
	if (stage && stage->IsCurrent())
	{
		return LuaLibDisplay::PushProxy(L, *stage);
	}
	lua_pushnil(L);
	return 1;
}

// The keys outside the table: the geometric names and the debugging keys.
// Kept apart from ValueForKey so the frequent keys' switch stays small.
static int
PushOtherValue(
	lua_State* L, const LuaDisplayObjectProxyVTable& table, const MLuaProxyOwner& object,
	DisplayObject& o, const char* key)
{
	int kind = DisplayObject::GeometricPropertyForName(LuaContext::GetAllocator(L), key);
	// A result equal to kNumGeometricProperties means the name is not a geometric one, so the
	// debugging names are tried next.
	if (kind < DisplayObject::kNumGeometricProperties)
	{
		lua_pushnumber(L, o.GetGeometricProperty(kind));
		return 1;
	}
	if (0 == strcmp(key, "_properties"))
	{
		return table.PushProperties(L, table, object);
	}
	if (0 == strcmp(key, "_type"))
	{
		lua_pushstring(L, o.GetName());
	}
	else if (0 == strcmp(key, "_defined"))
	{
		o.GetDefinedLocation().Push(L);
	}
	else if (0 == strcmp(key, "_lastChange"))
	{
		o.GetLastChangeLocation().Push(L);
	}
	else
	{
		return 0;
	}
	return 1;
}

// Pushes the value for a key and returns 1, or returns 0 with nothing pushed when the key is null,
// is claimed by IsGameKey or is unknown. Listed names are answered in the switch, the others by
// PushOtherValue.
int
LuaDisplayObjectProxyVTable::ValueForKey(lua_State* L, const MLuaProxyOwner& object, const char* key, bool forListing) const
{
	if (!key || IsGameKey(key))
	{
		return 0;
	}
	// Static, so a hash that HashFor stores here outlives the call and can serve later lookups for
	// all objects.
	static StringHash* sHash = nullptr;
	DisplayObject& o = ObjectOf(object);
	int index = HashFor(L, kDisplayObjectKeys, kNumDisplayObjectKeys, sHash).Lookup(key);
	switch (index)
	{
		case kTranslate: return PushMethod(L, translate);
		case kScale: return PushMethod(L, scale);
		case kRotate: return PushMethod(L, rotate);
		case kGetParent: return PushMethod(L, getParent);
		case kSetReferencePoint: return PushMethod(L, setReferencePoint);
		case kRemoveSelf: return PushMethod(L, removeSelf);
		case kLocalToContent: return PushMethod(L, localToContent);
		case kContentToLocal: return PushMethod(L, contentToLocal);
		case kToFront: return PushMethod(L, toFront);
		case kToBack: return PushMethod(L, toBack);
		case kSetMask: return PushMethod(L, setMask);
		case kSetHasListener: return PushMethod(L, _setHasListener);
		case kStageBoundsKey:
		case kContentBounds:
			return PushContentBounds(L, o);
		case kStageWidthKey:
		case kContentWidth:
			return PushContentSize(L, o, true);
		case kStageHeightKey:
		case kContentHeight:
			return PushContentSize(L, o, false);
		// An explicit nil with a count of 1 marks the key as answered; returning 0 would report it
		// as unknown.
		case kNumChildrenHidden:
			lua_pushnil(L);
			return 1;
		case kLength:
			// Objects that are not groups have no children and report a length of 0.
			lua_pushinteger(L, o.AsGroupObject() ? o.AsGroupObject()->NumChildren() : 0);
			return 1;
		case kIsVisible:
			lua_pushboolean(L, o.IsVisible());
			return 1;
		case kIsHitTestable:
			lua_pushboolean(L, o.IsHitTestable());
			return 1;
		case kAlpha:
			lua_pushnumber(L, o.GetAlpha() / 255.0);
			return 1;
		case kParent:
			return PushParent(L, o);
		case kStage:
			return PushStage(L, o);
		case kX:
		case kY:
			// Only "x" and "y" reach this case, so the first letter is enough to tell them apart.
			return PushPosition(L, o, key[0] == 'x');
		case kAnchorX:
			lua_pushnumber(L, o.GetAnchorX());
			return 1;
		case kAnchorY:
			lua_pushnumber(L, o.GetAnchorY());
			return 1;
		case kMaskX:
		case kMaskY:
		case kMaskScaleX:
		case kMaskScaleY:
		case kMaskRotation:
			// Gives 0 for maskX up to 4 for maskRotation; maskScaleX, for instance, becomes 2.
			lua_pushnumber(L, o.GetMaskGeometricProperty(index - kMaskX));
			return 1;
		case kIsHitTestMasked:
			lua_pushboolean(L, o.GetMask() && o.IsProperty(DisplayObject::kIsHitTestMasked));
			return 1;
		default:
			break;
	}
	return PushOtherValue(L, *this, object, o, key);
}

// Builds one string from three parts: the geometric values, the dump of the listed keys, and the
// keys of an extension if there is one. It pushes that string and returns 1.
int
LuaDisplayObjectProxyVTable::PushProperties(lua_State* L, const LuaProxyVTable& table, const MLuaProxyOwner& object) const
{
	// These names are resolved by GeometricPropertyForName and are absent from kDisplayObjectKeys,
	// so the dump of that list would leave them out.
	static const char* const kGeometricKeys[] = { "xScale", "yScale", "rotation", "width", "height" };
	Kav_Allocator* allocator = LuaContext::GetAllocator(L);
	DisplayObject& o = ObjectOf(object);

	std::string geometric;
	char buffer[256];
	for (const char* key : kGeometricKeys)
	{
		int kind = DisplayObject::GeometricPropertyForName(allocator, key);
		// %g keeps six significant digits, so the listing shows rounded values: 1234567 appears as
		// 1.23457e+06.
		snprintf(buffer, sizeof(buffer), "\"%s\": %g", key, o.GetGeometricProperty(kind));
		if (!geometric.empty())
		{
			geometric += ", ";
		}
		geometric += buffer;
	}

	String properties(allocator);
	DumpProperties(table, L, object, kDisplayObjectKeys, kNumDisplayObjectKeys, properties);
	// Building a std::string from a null pointer is undefined, so a null buffer is replaced by an
	// empty text.
	std::string listing(properties.GetString() ? properties.GetString() : "");
	// A physics body adds its own keys.
	const LuaProxyVTable* extensions = o.GetProxy() ? o.GetProxy()->GetExtensionsDelegate() : nullptr;
	if (extensions && 1 == extensions->ValueForKey(L, object, "_properties", false))
	{
		listing += ", ";
		// The text is copied before the pop, because Lua may free the string once it is off the
		// stack.
		listing += lua_tostring(L, -1);
		lua_pop(L, 1);
	}
	lua_pushfstring(L, "%s, %s", geometric.c_str(), listing.c_str());
	return 1;
}

// ----------------------------------------------------------------------------

static const char* const kDisplayObjectSetterKeys[] = {
	"isVisible",
	"isHitTestable",
	"alpha",
	"parent",
	"stage",
	"x",
	"y",
	"anchorX",
	"anchorY",
	"stageBounds",
	"maskX",
	"maskY",
	"maskScaleX",
	"maskScaleY",
	"maskRotation",
	"isHitTestMasked",
};

// Positions in kDisplayObjectSetterKeys, under the same rule as DisplayObjectKey: same order in
// both lists, with the mask entries consecutive. The numbers differ from those of the reading
// enum, so the two must not be mixed.
enum DisplayObjectSetterKey
{
	kSetIsVisible = 0,
	kSetIsHitTestable,
	kSetAlpha,
	kSetParent,
	kSetStage,
	kSetX,
	kSetY,
	kSetAnchorX,
	kSetAnchorY,
	kSetStageBounds,
	kSetMaskX,
	kSetMaskY,
	kSetMaskScaleX,
	kSetMaskScaleY,
	kSetMaskRotation,
	kSetIsHitTestMasked,

	kNumDisplayObjectSetterKeys
};

static_assert(sizeof(kDisplayObjectSetterKeys) / sizeof(kDisplayObjectSetterKeys[0]) == kNumDisplayObjectSetterKeys, "key list and enum agree");

// The number times 255, truncated and clamped; NaN counts as 0.
static uint8_t
AlphaByte(lua_Number value)
{
	// Truncation means a value may not read back exactly: 0.5 gives 127.5, is stored as 127, and
	// reads as 127 / 255, about 0.498.
	double scaled = value * 255.0;
	// Written as a negated comparison because every comparison with NaN is false. A plain "scaled
	// <= 0.0" would let NaN through to the cast, which is undefined for it.
	if (!(scaled > 0.0))
	{
		return 0;
	}
	return scaled >= 255.0 ? 255 : (uint8_t)scaled;
}

static void
SetAnchor(lua_State* L, DisplayObject& o, int valueIndex, bool isX)
{
	// The type test is stricter than lua_isnumber: a numeric string such as "0.5" is refused with
	// an error, although the other numeric setters convert it.
	if (lua_type(L, valueIndex) != LUA_TNUMBER)
	{
		luaL_error(L, isX ? "ERROR: o.anchorX can only be set to a number.\n" : "ERROR: o.anchorY can only be set to a number.\n");
		return;
	}
	float value = (float)lua_tonumber(L, valueIndex);
	if (LuaLibDisplay::DisplayFor(L).GetDefaults().IsAnchorClamped())
	{
		// With clamping on, 1.5 is stored as 1 and -0.2 as 0; with it off, anchors outside the
		// object are kept as given.
		value = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
	}
	if (isX)
	{
		o.SetAnchorX(value);
	}
	else
	{
		o.SetAnchorY(value);
	}
}

static void
SetPosition(lua_State* L, DisplayObject& o, int valueIndex, bool isX)
{
	// A value that is not a number converts to 0, so assigning nil to x moves the object to 0
	// instead of raising an error.
	float value = (float)lua_tonumber(L, valueIndex);
	if (IsReferencePointMode(o))
	{
		Vertex2 offset = o.GetAnchorOffset();
		value += isX ? offset.x : offset.y;
	}
	o.SetGeometricProperty(isX ? DisplayObject::kOriginX : DisplayObject::kOriginY, value);
}

// Applies one assignment from Lua and returns true when the key belongs to this table, even if
// nothing changed, as with read-only names. On false the object is untouched and no change
// location is recorded.
bool
LuaDisplayObjectProxyVTable::SetValueForKey(lua_State* L, MLuaProxyOwner& object, const char* key, int valueIndex) const
{
	if (!key || IsGameKey(key))
	{
		return false;
	}
	static StringHash* sHash = nullptr;
	DisplayObject& o = ObjectOf(object);
	int index = HashFor(L, kDisplayObjectSetterKeys, kNumDisplayObjectSetterKeys, sHash).Lookup(key);
	switch (index)
	{
		case kSetIsVisible:
			o.SetVisible(lua_toboolean(L, valueIndex) != 0);
			break;
		case kSetIsHitTestable:
			o.SetProperty(DisplayObject::kIsHitTestable, lua_toboolean(L, valueIndex) != 0);
			break;
		case kSetAlpha:
			o.SetAlpha(AlphaByte(lua_tonumber(L, valueIndex)));
			break;
		case kSetX:
		case kSetY:
			SetPosition(L, o, valueIndex, 0 == strcmp(key, "x"));
			break;
		case kSetAnchorX:
		case kSetAnchorY:
			SetAnchor(L, o, valueIndex, 0 == strcmp(key, "anchorX"));
			break;
		case kSetIsHitTestMasked:
			o.SetHitTestMasked(lua_toboolean(L, valueIndex) != 0);
			break;
		case kSetMaskX:
		case kSetMaskY:
		case kSetMaskScaleX:
		case kSetMaskScaleY:
		case kSetMaskRotation:
			// Numeric strings pass this test. Anything else is dropped without an error, yet the
			// key still counts as handled.
			if (lua_isnumber(L, valueIndex))
			{
				o.SetMaskGeometricProperty(index - kSetMaskX, (float)lua_tonumber(L, valueIndex));
			}
			break;
		// Accepting these without acting keeps them from being reported as unknown keys.
		case kSetParent:
		case kSetStage:
		case kSetStageBounds:
			// Read-only.
			break;
		default:
		{
			int kind = DisplayObject::GeometricPropertyForName(LuaContext::GetAllocator(L), key);
			if (kind < DisplayObject::kNumGeometricProperties)
			{
				o.SetGeometricProperty(kind, (float)lua_tonumber(L, valueIndex));
			}
			else if (!IsNumericString(key))
			{
				return false;
			}
			break;
		}
	}
	// Reached by every accepted key, including the read-only ones. This is the location that
	// "_lastChange" reads back.
	o.SetLastChangeLocation(L);
	return true;
}

// ----------------------------------------------------------------------------
// Hot keys

enum HotKey
{
	// The values from kHotX to kHotRotation, 1 to 5, index kHotGeometric, so their order is tied
	// to that array.
	kHotNone = 0,
	kHotX,
	kHotY,
	kHotXScale,
	kHotYScale,
	kHotRotation,
	kHotAlpha,
	kHotIsVisible,
	kHotAnchorX,
	kHotAnchorY
};

// Recognises the hot keys by their first letters, without hashing.
static HotKey
HotKeyFor(const char* key)
{
	// The key must not be null, as it is read at once. An empty key meets the terminator here and
	// falls to the default.
	switch (key[0])
	{
		case 'x':
			return key[1] == 0 ? kHotX : 0 == strcmp(key + 1, "Scale") ? kHotXScale
																	   : kHotNone;
		case 'y':
			return key[1] == 0 ? kHotY : 0 == strcmp(key + 1, "Scale") ? kHotYScale
																	   : kHotNone;
		case 'r':
			return 0 == strcmp(key + 1, "otation") ? kHotRotation : kHotNone;
		case 'a':
			return 0 == strcmp(key + 1, "lpha")  ? kHotAlpha
				: 0 == strcmp(key + 1, "nchorX") ? kHotAnchorX
				: 0 == strcmp(key + 1, "nchorY") ? kHotAnchorY
												 : kHotNone;
		case 'i':
			return 0 == strcmp(key + 1, "sVisible") ? kHotIsVisible : kHotNone;
		default:
			return kHotNone;
	}
}

// Indexed by HotKey. The first slot only fills the place of kHotNone, and the array ends at
// kHotRotation: kHotAlpha is 6, one past the last entry, so just the position, scale and rotation
// keys may be used as an index.
static const DisplayObject::GeometricProperty kHotGeometric[] = {
	DisplayObject::kNumGeometricProperties,
	DisplayObject::kOriginX,
	DisplayObject::kOriginY,
	DisplayObject::kScaleX,
	DisplayObject::kScaleY,
	DisplayObject::kRotation,
};

// The short route for reads. It returns 0 for a name it does not recognise, which says nothing
// about whether ValueForKey knows it. There is no null check, so the caller must pass a real key.
int
LuaDisplayObjectProxyVTable::HotValueForKey(lua_State* L, const MLuaProxyOwner& object, const char* key) const
{
	// Objects made and removed in numbers look their removal up each time;
	// no class answers the name otherwise. Only read here: a write of the
	// name takes the ordinary way.
	if (key[0] == 'r' && key[1] == 'e' && 0 == strcmp(key, "removeSelf"))
	{
		return PushMethod(L, removeSelf);
	}
	DisplayObject& o = ObjectOf(object);
	switch (HotKeyFor(key))
	{
		case kHotX:
		case kHotY:
			return PushPosition(L, o, key[0] == 'x');
		case kHotXScale:
		case kHotYScale:
		case kHotRotation:
			lua_pushnumber(L, o.GetGeometricProperty(kHotGeometric[HotKeyFor(key)]));
			return 1;
		case kHotAlpha:
			lua_pushnumber(L, o.GetAlpha() / 255.0);
			return 1;
		case kHotIsVisible:
			lua_pushboolean(L, o.IsVisible());
			return 1;
		case kHotAnchorX:
			lua_pushnumber(L, o.GetAnchorX());
			return 1;
		case kHotAnchorY:
			lua_pushnumber(L, o.GetAnchorY());
			return 1;
		default:
			return 0;
	}
}

// The short route for writes, using the same helpers and conversions as SetValueForKey. False
// means the name is not a hot one and the object has not been changed. The key must not be null.
bool
LuaDisplayObjectProxyVTable::SetHotValueForKey(lua_State* L, MLuaProxyOwner& object, const char* key, int valueIndex) const
{
	DisplayObject& o = ObjectOf(object);
	HotKey hot = HotKeyFor(key);
	switch (hot)
	{
		case kHotX:
		case kHotY:
			SetPosition(L, o, valueIndex, hot == kHotX);
			break;
		case kHotXScale:
		case kHotYScale:
		case kHotRotation:
			o.SetGeometricProperty(kHotGeometric[hot], (float)lua_tonumber(L, valueIndex));
			break;
		case kHotAlpha:
			o.SetAlpha(AlphaByte(lua_tonumber(L, valueIndex)));
			break;
		case kHotIsVisible:
			o.SetVisible(lua_toboolean(L, valueIndex) != 0);
			break;
		case kHotAnchorX:
		case kHotAnchorY:
			SetAnchor(L, o, valueIndex, hot == kHotAnchorX);
			break;
		default:
			return false;
	}
	// Recorded here as well, so "_lastChange" is kept up whichever route a write takes.
	o.SetLastChangeLocation(L);
	return true;
}

} // namespace Kav
