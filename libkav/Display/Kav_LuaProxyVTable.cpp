#include "Kav_LuaProxyVTable.h"

#include "Kav_BitmapMask.h"
#include "Kav_Display.h"
#include "Kav_DisplayDefaults.h"
#include "Kav_EmbossedTextObject.h"
#include "Kav_FilePath.h"
#include "Kav_GroupObject.h"
#include "Kav_LuaLog.h"
#include "Kav_Lua.h"
#include "Kav_LuaContext.h"
#include "Kav_LuaLibDisplay.h"
#include "Kav_LuaLibFont.h"
#include "Kav_LineObject.h"
#include "Kav_LuaProxy.h"
#include "Kav_MDisplayOwner.h"
#include "Kav_MEventSink.h"
#include "Kav_MPlatform.h"
#include "Kav_MPlatformDevice.h"
#include "Kav_OpenPath.h"
#include "Kav_Paint.h"
#include "Kav_PlatformDisplayObject.h"
#include "Kav_ShapeObject.h"
#include "Kav_ShapePath.h"
#include "Kav_StageObject.h"
#include "Kav_String.h"
#include "Kav_StringHash.h"
#include "Kav_TextObject.h"

#include "lua.h"
#include "lauxlib.h"

#include <algorithm>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>

namespace Kav
{

static const size_t kListingBufferSize = 10240;

// ----------------------------------------------------------------------------
// Shared helpers

// A 1-based Lua index as 0-based; one no int can hold names no element (-1).
static int
ZeroBasedIndex(lua_Integer index)
{
	return (index >= 1 && index <= 2147483647) ? (int)(index - 1) : -1;
}

static const StringHash&
HashFor(lua_State* L, const char* const* keys, int count, StringHash*& cache)
{
	if (!cache)
	{
		cache = new StringHash(LuaContext::GetAllocator(L), const_cast<const char**>(keys), count, 0, 0, 1, __FILE__, __LINE__);
	}
	return *cache;
}

static DisplayObject&
ObjectOf(const MLuaProxyOwner& owner)
{
	return const_cast<DisplayObject&>(static_cast<const DisplayObject&>(owner));
}

// The object of a method's self argument; null when it is gone.
static DisplayObject*
SelfObject(lua_State* L)
{
	return static_cast<DisplayObject*>(LuaProxy::GetProxyableObject(L, 1));
}

static GroupObject*
SelfGroup(lua_State* L)
{
	DisplayObject* object = SelfObject(L);
	return object ? object->AsGroupObject() : nullptr;
}

static ShapeObject*
SelfShape(lua_State* L)
{
	return dynamic_cast<ShapeObject*>(SelfObject(L));
}

static int
PushMethod(lua_State* L, lua_CFunction method)
{
	Lua::PushCachedCFunction(L, method);
	return 1;
}

static bool
IsNumericString(const char* key)
{
	if (!key || !*key)
	{
		return false;
	}
	char* end = nullptr;
	strtod(key, &end);
	return end && *end == '\0';
}

static bool
ListsKey(const char* key)
{
	return !strchr(key, '#');
}

// One "key": value member; see DumpProperties. Nested tables, functions and
// userdata write nothing.
static size_t
FormatMember(lua_State* L, int index, const char* key, char* buffer, size_t size, size_t position);

static size_t
FormatString(const char* key, const char* text, char* buffer, size_t size, size_t position)
{
	std::string out;
	for (const char* c = text; *c && out.size() < kListingBufferSize - 1; ++c)
	{
		if (*c == '"' || *c == '\\')
		{
			out += '\\';
		}
		out += *c;
	}
	int written = snprintf(buffer + position, size - position, "\"%s\": \"%s\"", key, out.c_str());
	return written < 0 ? 0 : std::min((size_t)written, size - position - 1);
}

static size_t
FormatTable(lua_State* L, int index, const char* key, char* buffer, size_t size)
{
	int written = snprintf(buffer, size, "\"%s\": { ", key);
	size_t length = written < 0 ? 0 : std::min((size_t)written, size - 1);
	bool hasMember = false;
	for (lua_pushnil(L); lua_next(L, index); lua_pop(L, 1))
	{
		lua_pushvalue(L, -2);
		const char* memberKey = lua_tostring(L, -1);
		size_t start = length;
		if (hasMember && length + 2 < size)
		{
			memcpy(buffer + length, ", ", 3);
			length += 2;
		}
		size_t member = memberKey ? FormatMember(L, -2, memberKey, buffer, size, length) : 0;
		lua_pop(L, 1);
		if (member == 0)
		{
			length = start;
			buffer[length] = '\0';
			continue;
		}
		length += member;
		hasMember = true;
	}
	if (!hasMember)
	{
		buffer[0] = '\0';
		return 0;
	}
	written = snprintf(buffer + length, size - length, " }");
	return length + (written < 0 ? 0 : std::min((size_t)written, size - length - 1));
}

static size_t
FormatMember(lua_State* L, int index, const char* key, char* buffer, size_t size, size_t position)
{
	index = Lua::Normalize(L, index);
	if (position >= size - 1)
	{
		return 0;
	}
	switch (lua_type(L, index))
	{
		case LUA_TNUMBER:
		{
			int written = snprintf(buffer + position, size - position, "\"%s\": %g", key, lua_tonumber(L, index));
			return written < 0 ? 0 : std::min((size_t)written, size - position - 1);
		}
		case LUA_TBOOLEAN:
			return FormatString(key, lua_toboolean(L, index) ? "true" : "false", buffer, size, position);
		case LUA_TSTRING:
			if (lua_isnumber(L, index))
			{
				int written = snprintf(buffer + position, size - position, "\"%s\": %g", key, lua_tonumber(L, index));
				return written < 0 ? 0 : std::min((size_t)written, size - position - 1);
			}
			return FormatString(key, lua_tostring(L, index), buffer, size, position);
		case LUA_TTABLE:
			return position == 0 ? FormatTable(L, index, key, buffer, size) : 0;
		default:
			return 0;
	}
}

// ----------------------------------------------------------------------------
// LuaProxyVTable

bool
LuaProxyVTable::SetValueForKey(lua_State* L, MLuaProxyOwner& object, const char* key, int valueIndex) const
{
	return DefaultSetValueForKey(L, object, key, valueIndex);
}

const LuaProxyVTable&
LuaProxyVTable::Parent() const
{
	return RootParent();
}

bool
LuaProxyVTable::DefaultSetValueForKey(lua_State* L, MLuaProxyOwner& object, const char* key, int valueIndex) const
{
	return false;
}

int
LuaProxyVTable::JoinListing(lua_State* L, const String& own, bool isBraced)
{
	lua_pushfstring(L, "%s%s, %s%s", isBraced ? "{ " : "", own.GetString() ? own.GetString() : "", lua_tostring(L, -1),
		isBraced ? " }" : "");
	lua_remove(L, -2);
	return 1;
}

void
LuaProxyVTable::DumpProperties(const LuaProxyVTable& table, lua_State* L, const MLuaProxyOwner& object,
	const char* const keys[], int count, String& out)
{
	std::string result(out.GetString() ? out.GetString() : "");
	char* buffer = static_cast<char*>(malloc(kListingBufferSize));
	for (int i = 0; i < count; i++)
	{
		if (!ListsKey(keys[i]))
		{
			continue;
		}
		int pushed = table.ValueForKey(L, object, keys[i], true);
		if (pushed < 1)
		{
			continue;
		}
		buffer[0] = '\0';
		FormatMember(L, -1, keys[i], buffer, kListingBufferSize, 0);
		if (!result.empty() && buffer[0])
		{
			result += ", ";
		}
		result += buffer;
		lua_pop(L, pushed);
	}
	free(buffer);
	out.Set(result.c_str());
}

// ----------------------------------------------------------------------------
// DisplayObject methods

static int
translate(lua_State* L)
{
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
	if (!o->IsProperty(DisplayObject::kIsV1Compatibility))
	{
		return luaL_error(L, "ERROR: object:setReferencePoint() is only available in graphicsCompatibility 1.0 mode. Use anchor points instead.");
	}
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
	Vertex2 point = { (float)lua_tonumber(L, 2), (float)lua_tonumber(L, 3) };
	o->ContentToLocal(point);
	lua_pushnumber(L, point.x);
	lua_pushnumber(L, point.y);
	return 2;
}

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
		FilePath* path = *static_cast<FilePath**>(luaL_checkudata(L, 2, FilePath::kMetatableName));
		MEventSink* sink = LuaContext::GetEventSink(L);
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
	kMaskX,
	kMaskY,
	kMaskScaleX,
	kMaskScaleY,
	kMaskRotation,
	kIsHitTestMasked,
	kSetHasListener,

	kNumDisplayObjectKeys
};

static_assert(sizeof(kDisplayObjectKeys) / sizeof(kDisplayObjectKeys[0]) == kNumDisplayObjectKeys, "key list and enum agree");

static int
PushContentBounds(lua_State* L, DisplayObject& o)
{
	Rect bounds = o.GetStageBounds();
	if (bounds.IsEmpty())
	{
		bounds = Rect(0.0f, 0.0f, 0.0f, 0.0f);
	}
	lua_createtable(L, 0, 4);
	lua_pushnumber(L, bounds.xMin);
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
	lua_pushinteger(L, (lua_Integer)(int)size);
	return 1;
}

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

int
LuaDisplayObjectProxyVTable::ValueForKey(lua_State* L, const MLuaProxyOwner& object, const char* key, bool forListing) const
{
	if (!key)
	{
		return 0;
	}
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
		case kNumChildrenHidden:
			lua_pushnil(L);
			return 1;
		case kLength:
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

int
LuaDisplayObjectProxyVTable::PushProperties(lua_State* L, const LuaProxyVTable& table, const MLuaProxyOwner& object) const
{
	static const char* const kGeometricKeys[] = { "xScale", "yScale", "rotation", "width", "height" };
	Kav_Allocator* allocator = LuaContext::GetAllocator(L);
	DisplayObject& o = ObjectOf(object);

	std::string geometric;
	char buffer[256];
	for (const char* key : kGeometricKeys)
	{
		int kind = DisplayObject::GeometricPropertyForName(allocator, key);
		snprintf(buffer, sizeof(buffer), "\"%s\": %g", key, o.GetGeometricProperty(kind));
		if (!geometric.empty())
		{
			geometric += ", ";
		}
		geometric += buffer;
	}

	String properties(allocator);
	DumpProperties(table, L, object, kDisplayObjectKeys, kNumDisplayObjectKeys, properties);
	std::string listing(properties.GetString() ? properties.GetString() : "");
	// A physics body adds its own keys.
	const LuaProxyVTable* extensions = o.GetProxy() ? o.GetProxy()->GetExtensionsDelegate() : nullptr;
	if (extensions && 1 == extensions->ValueForKey(L, object, "_properties", false))
	{
		listing += ", ";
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
	double scaled = value * 255.0;
	if (!(scaled > 0.0))
	{
		return 0;
	}
	return scaled >= 255.0 ? 255 : (uint8_t)scaled;
}

static void
SetAnchor(lua_State* L, DisplayObject& o, int valueIndex, bool isX)
{
	if (lua_type(L, valueIndex) != LUA_TNUMBER)
	{
		luaL_error(L, isX ? "ERROR: o.anchorX can only be set to a number.\n" : "ERROR: o.anchorY can only be set to a number.\n");
		return;
	}
	float value = (float)lua_tonumber(L, valueIndex);
	if (LuaLibDisplay::DisplayFor(L).GetDefaults().IsAnchorClamped())
	{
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
	float value = (float)lua_tonumber(L, valueIndex);
	if (IsReferencePointMode(o))
	{
		Vertex2 offset = o.GetAnchorOffset();
		value += isX ? offset.x : offset.y;
	}
	o.SetGeometricProperty(isX ? DisplayObject::kOriginX : DisplayObject::kOriginY, value);
}

bool
LuaDisplayObjectProxyVTable::SetValueForKey(lua_State* L, MLuaProxyOwner& object, const char* key, int valueIndex) const
{
	if (!key)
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
			if (lua_isnumber(L, valueIndex))
			{
				o.SetMaskGeometricProperty(index - kSetMaskX, (float)lua_tonumber(L, valueIndex));
			}
			break;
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
	o.SetLastChangeLocation(L);
	return true;
}

// ----------------------------------------------------------------------------
// Hot keys

enum HotKey
{
	kHotNone = 0,
	kHotX,
	kHotY,
	kHotXScale,
	kHotYScale,
	kHotRotation,
	kHotAlpha,
	kHotIsVisible
};

// Recognises the hot keys by their first letters, without hashing.
static HotKey
HotKeyFor(const char* key)
{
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
			return 0 == strcmp(key + 1, "lpha") ? kHotAlpha : kHotNone;
		case 'i':
			return 0 == strcmp(key + 1, "sVisible") ? kHotIsVisible : kHotNone;
		default:
			return kHotNone;
	}
}

static const DisplayObject::GeometricProperty kHotGeometric[] = {
	DisplayObject::kNumGeometricProperties,
	DisplayObject::kOriginX,
	DisplayObject::kOriginY,
	DisplayObject::kScaleX,
	DisplayObject::kScaleY,
	DisplayObject::kRotation,
};

int
LuaDisplayObjectProxyVTable::HotValueForKey(lua_State* L, const MLuaProxyOwner& object, const char* key) const
{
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
		default:
			return 0;
	}
}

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
		default:
			return false;
	}
	o.SetLastChangeLocation(L);
	return true;
}

// ----------------------------------------------------------------------------
// Groups

static int
insert(lua_State* L)
{
	GroupObject* group = SelfGroup(L);
	return group ? LuaGroupObjectProxyVTable::Insert(L, *group) : 0;
}

static int
remove(lua_State* L)
{
	GroupObject* group = SelfGroup(L);
	if (!group)
	{
		return 0;
	}
	int index = -1;
	if (lua_istable(L, 2))
	{
		DisplayObject* child = static_cast<DisplayObject*>(LuaProxy::GetProxyableObject(L, 2));
		index = child ? group->Find(child) : -1;
	}
	else
	{
		index = ZeroBasedIndex(lua_tointeger(L, 2));
	}
	return LuaGroupObjectProxyVTable::Remove(L, *group, index);
}

int
LuaGroupObjectProxyVTable::Insert(lua_State* L, GroupObject& parent)
{
	// Clamped so a huge index reads as out of range instead of wrapping.
	int index = (int)std::min<lua_Integer>(std::max<lua_Integer>(lua_tointeger(L, 2), -2147483647), 2147483647);
	int objectArg = index != 0 ? 3 : 2;
	int position = index != 0 ? index - 1 : parent.NumChildren();
	bool resetTransform = lua_toboolean(L, objectArg + 1) != 0;

	LuaProxy* proxy = LuaProxy::GetProxy(L, objectArg);
	DisplayObject* child = proxy ? static_cast<DisplayObject*>(proxy->GetProxyOwner()) : nullptr;
	if (child == &parent)
	{
		return luaL_error(L, "ERROR: attempt to insert display object into itself");
	}
	if (!child)
	{
		return 0;
	}
	// Inserting an ancestor would close a cycle in the tree.
	if (parent.IsSelfOrAncestor(*child))
	{
		return luaL_error(L, "ERROR: attempt to insert display object into one of its own descendants");
	}
	if (child->IsOffscreenRoot())
	{
		OrvaneLuaWarning(L, "Insertion failed: display objects that are owned by offscreen resources cannot be inserted into groups");
		return 0;
	}
	if (child->IsProperty(DisplayObject::kIsBeingCollected) || parent.IsProperty(DisplayObject::kIsBeingCollected))
	{
		OrvaneLuaWarning(L, "Insertion failed: display objects that are being finalized cannot be inserted into groups or receive children");
		return 0;
	}
	if (position < 0 || position > parent.NumChildren())
	{
		OrvaneLuaWarning(L, "group index %d out of range (should be 1 to %d)", position + 1, parent.NumChildren());
	}

	GroupObject* oldParent = child->GetParent();
	parent.Insert(position, child, resetTransform);
	Display& display = LuaLibDisplay::DisplayFor(L);
	if (oldParent && oldParent != &parent && oldParent == display.GetOrphanage())
	{
		proxy->PushTable(L);
		proxy->AcquireTableRef(L);
		lua_pop(L, 1);
		child->WillMoveOnscreen();
	}
	return 0;
}

int
LuaGroupObjectProxyVTable::Remove(lua_State* L, GroupObject& parent, int index)
{
	// A subtree under collection stays as it is until it is deleted.
	if (index < 0 || index >= parent.NumChildren() || parent.IsProperty(DisplayObject::kIsBeingCollected))
	{
		lua_pushnil(L);
		return 1;
	}
	if (!parent.GetOwnStage())
	{
		return luaL_error(L, "ERROR: attempt to remove an object that's already been removed from the stage or whose parent/ancestor group has already been removed");
	}
	DisplayObject* child = parent.Release(index);
	parent.GetOwnStage()->DropFocus(*child);
	child->DidRemoveFromParent(L, parent);
	LuaLibDisplay::PushProxy(L, *child);

	Display& display = LuaLibDisplay::DisplayFor(L);
	GroupObject* holder = child->IsProperty(DisplayObject::kIsInHitTestTree)
		? static_cast<GroupObject*>(display.GetReserveStage())
		: display.GetOrphanage();
	// Released, the child no longer counts as the old parent's: the holder
	// adopts it without touching that array again.
	child->SetParent(nullptr);
	parent.DidRemove();
	holder->Insert(-1, child, false);
	// Its body goes with the next world step.
	child->RemoveExtensions();
	child->DidMoveOffscreen();
	return 1;
}

int
LuaGroupObjectProxyVTable::PushChild(lua_State* L, const GroupObject& group)
{
	if (lua_type(L, 2) != LUA_TNUMBER)
	{
		return 0;
	}
	lua_Number n = lua_tonumber(L, 2);
	if (!(n >= 1.0 && n <= group.NumChildren()))
	{
		return 0;
	}
	LuaProxy* proxy = group.ChildAt((int)n - 1).GetProxy();
	return proxy ? proxy->PushTable(L) : 0;
}

const LuaGroupObjectProxyVTable&
LuaGroupObjectProxyVTable::Instance()
{
	static const LuaGroupObjectProxyVTable sTable;
	return sTable;
}

static const char* const kGroupKeys[] = { "insert", "remove", "numChildren", "anchorChildren" };

int
LuaGroupObjectProxyVTable::ValueForKey(lua_State* L, const MLuaProxyOwner& object, const char* key, bool forListing) const
{
	const GroupObject& group = *ObjectOf(object).AsGroupObject();
	if (!key)
	{
		return PushChild(L, group);
	}
	static StringHash* sHash = nullptr;
	switch (HashFor(L, kGroupKeys, 4, sHash).Lookup(key))
	{
		case 0: return PushMethod(L, insert);
		case 1: return PushMethod(L, remove);
		case 2:
			lua_pushinteger(L, group.NumChildren());
			return 1;
		case 3:
			lua_pushboolean(L, group.IsProperty(DisplayObject::kIsAnchorChildren));
			return 1;
		default:
			break;
	}
	if (0 != strcmp(key, "_properties"))
	{
		return LuaDisplayObjectProxyVTable::ValueForKey(L, object, key, forListing);
	}
	String own(LuaContext::GetAllocator(L));
	DumpProperties(*this, L, object, kGroupKeys, 4, own);
	LuaDisplayObjectProxyVTable::ValueForKey(L, object, key, forListing);
	return JoinListing(L, own, true);
}

bool
LuaGroupObjectProxyVTable::SetValueForKey(lua_State* L, MLuaProxyOwner& object, const char* key, int valueIndex) const
{
	if (key && 0 == strcmp(key, "anchorChildren"))
	{
		ObjectOf(object).SetAnchorChildren(lua_toboolean(L, valueIndex) != 0);
		return true;
	}
	return LuaDisplayObjectProxyVTable::SetValueForKey(L, object, key, valueIndex);
}

const LuaProxyVTable&
LuaGroupObjectProxyVTable::Parent() const
{
	return LuaDisplayObjectProxyVTable::Instance();
}

// ----------------------------------------------------------------------------
// Stages: the touch focus.

// stage:setFocus(object [, id]): without an id the object gets every touch;
// with one, in multitouch mode, only that touch, else every touch while the
// id is not nil. A non-table object clears the single focus.
static int
setFocus(lua_State* L)
{
	DisplayObject* self = SelfObject(L);
	StageObject* stage = self ? self->GetStage() : nullptr;
	if (!stage || stage != self)
	{
		return 0;
	}
	if (!lua_istable(L, 2))
	{
		stage->SetFocusObject(nullptr);
		return 0;
	}
	DisplayObject* object = static_cast<DisplayObject*>(LuaProxy::GetProxyableObject(L, 2));
	if (lua_gettop(L) < 3)
	{
		stage->SetFocusObject(object);
		return 0;
	}
	const void* id = lua_touserdata(L, 3);
	const MPlatformDevice& device = LuaLibDisplay::DisplayFor(L).GetOwner().GetPlatform().GetDevice();
	if (device.DoesNotify(MPlatformDevice::kMultitouchEvent))
	{
		stage->SetFocus(object, id);
		return 0;
	}
	stage->SetFocusObject(id ? object : nullptr);
	return 0;
}

const LuaStageObjectProxyVTable&
LuaStageObjectProxyVTable::Instance()
{
	static const LuaStageObjectProxyVTable sTable;
	return sTable;
}

int
LuaStageObjectProxyVTable::ValueForKey(lua_State* L, const MLuaProxyOwner& object, const char* key, bool forListing) const
{
	if (key && 0 == strcmp(key, "setFocus"))
	{
		return PushMethod(L, setFocus);
	}
	if (!key || 0 != strcmp(key, "_properties"))
	{
		return LuaGroupObjectProxyVTable::ValueForKey(L, object, key, forListing);
	}
	LuaGroupObjectProxyVTable::ValueForKey(L, object, key, forListing);
	lua_pushfstring(L, "{ %s, %s }", "", lua_tostring(L, -1));
	lua_remove(L, -2);
	return 1;
}

const LuaProxyVTable&
LuaStageObjectProxyVTable::Parent() const
{
	return LuaGroupObjectProxyVTable::Instance();
}

// ----------------------------------------------------------------------------
// Shapes

static bool
IsByteColorRange(const DisplayObject& object)
{
	return object.IsProperty(DisplayObject::kIsV1Compatibility);
}

// A table argument is a paint description (a gradient from
// graphics.newGradient).
// The fill or stroke colour of a shape or a line from arguments 2 on: the
// paint there is takes the colour, else a new colour paint comes.
template <class Object, typename ColorArg>
static int
SetPaintColor(lua_State* L, Object* object, Paint* (Object::*get)() const,
	void (Object::*setColor)(ColorArg), void (Object::*setPaint)(Paint*))
{
	if (!object)
	{
		return 0;
	}
	uint32_t color = LuaLibDisplay::ToColor(L, 2, IsByteColorRange(*object));
	if ((object->*get)())
	{
		(object->*setColor)(color);
	}
	else
	{
		(object->*setPaint)(LuaLibDisplay::NewColorPaint(LuaLibDisplay::DisplayFor(L), color));
	}
	return 0;
}

static int
setFillColor(lua_State* L)
{
	ShapeObject* shape = SelfShape(L);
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
	int index = ZeroBasedIndex(luaL_checkinteger(L, 2));
	uint32_t color = LuaLibDisplay::ToColor(L, 3, IsByteColorRange(*shape));
	ShapePath& path = shape->GetPath();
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
	if (key[0] == 's' && 0 == strcmp(key, "setFillColor"))
	{
		return PushMethod(L, setFillColor);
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
	const ShapeObject& shape = static_cast<const ShapeObject&>(ObjectOf(object));
	int userdata = PushShapeUserdata(L, shape, key);
	if (userdata)
	{
		return userdata;
	}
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
	bool isBraced = 0 == strcmp(shape.GetName(), "ShapeObject") || 0 == strcmp(shape.GetName(), "ImageObject");
	String own(LuaContext::GetAllocator(L));
	DumpProperties(*this, L, object, kShapeKeys, kNumShapeKeys, own);
	LuaDisplayObjectProxyVTable::ValueForKey(L, object, key, forListing);
	return JoinListing(L, own, isBraced);
}

// A stroke width needs a stroke: the default stroke colour when there is none.
static void
EnsureStroke(ShapeObject& shape, Display& display)
{
	if (!shape.GetStroke())
	{
		shape.SetStroke(LuaLibDisplay::NewColorPaint(display, display.GetDefaults().GetStrokeColor()));
	}
}

bool
LuaShapeObjectProxyVTable::SetValueForKey(lua_State* L, MLuaProxyOwner& object, const char* key, int valueIndex) const
{
	if (!key)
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
		const char* name = lua_type(L, valueIndex) == LUA_TSTRING ? lua_tostring(L, valueIndex) : nullptr;
		shape.SetBlendMode(name ? RenderTypes::BlendTypeForString(name) : RenderTypes::kNormal);
	}
	else if (0 == strcmp(key, "strokeWidth"))
	{
		uint8_t width = LuaLibDisplay::ToByte(lua_tonumber(L, valueIndex));
		uint8_t inner = (width >> 1) & 0x7f;
		shape.SetInnerStrokeWidth(inner);
		shape.SetOuterStrokeWidth((uint8_t)(width - inner));
		EnsureStroke(shape, display);
	}
	else if (0 == strcmp(key, "innerStrokeWidth"))
	{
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
	return LuaDisplayObjectProxyVTable::Instance();
}

// ----------------------------------------------------------------------------
// Lines

static LineObject*
SelfLine(lua_State* L)
{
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
	String own(LuaContext::GetAllocator(L));
	DumpProperties(*this, L, object, kLineListedKeys, (int)(sizeof(kLineListedKeys) / sizeof(kLineListedKeys[0])), own);
	LuaDisplayObjectProxyVTable::ValueForKey(L, object, key, forListing);
	return JoinListing(L, own, true);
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

const LuaTextObjectProxyVTable&
LuaTextObjectProxyVTable::Instance()
{
	static const LuaTextObjectProxyVTable sTable;
	return sTable;
}

static const char* const kTextKeys[] = {
	"text",
	"size",
	"setMask",
	"setTextColor",
	"baselineOffset",
};

// What "_properties" lists: setMask has no value and setTextColor is the
// shape's setFillColor under another name.
static const char* const kTextListedKeys[] = {
	"text",
	"size",
	"baselineOffset",
};

int
LuaTextObjectProxyVTable::ValueForKey(lua_State* L, const MLuaProxyOwner& object, const char* key, bool forListing) const
{
	if (!key)
	{
		return 0;
	}
	const TextObject& text = static_cast<const TextObject&>(ObjectOf(object));
	static StringHash* sHash = nullptr;
	switch (HashFor(L, kTextKeys, 5, sHash).Lookup(key))
	{
		case 0:
			lua_pushstring(L, text.GetText());
			return 1;
		case 1:
			lua_pushnumber(L, text.GetSize());
			return 1;
		case 2:
			lua_pushnil(L);
			return 1;
		case 3: return PushMethod(L, setFillColor);
		case 4:
			lua_pushnumber(L, text.GetBaselineOffset());
			return 1;
		default:
			break;
	}
	if (0 != strcmp(key, "_properties"))
	{
		return LuaShapeObjectProxyVTable::ValueForKey(L, object, key, forListing);
	}
	bool isBraced = 0 == strcmp(text.GetName(), "TextObject");
	String own(LuaContext::GetAllocator(L));
	DumpProperties(*this, L, object, kTextListedKeys, 3, own);
	LuaShapeObjectProxyVTable::ValueForKey(L, object, key, forListing);
	return JoinListing(L, own, isBraced);
}

bool
LuaTextObjectProxyVTable::SetValueForKey(lua_State* L, MLuaProxyOwner& object, const char* key, int valueIndex) const
{
	if (!key)
	{
		return LuaShapeObjectProxyVTable::SetValueForKey(L, object, key, valueIndex);
	}
	TextObject& text = static_cast<TextObject&>(ObjectOf(object));
	if (0 == strcmp(key, "text"))
	{
		text.SetText(lua_tostring(L, valueIndex));
	}
	else if (0 == strcmp(key, "size"))
	{
		text.SetSize((float)lua_tonumber(L, valueIndex));
	}
	else if (0 == strcmp(key, "font"))
	{
		text.SetFont(LuaLibFont::CreateFont(L, *LuaContext::GetPlatform(L), valueIndex, text.GetSize()));
	}
	else
	{
		return LuaShapeObjectProxyVTable::SetValueForKey(L, object, key, valueIndex);
	}
	return true;
}

const LuaProxyVTable&
LuaTextObjectProxyVTable::Parent() const
{
	return LuaShapeObjectProxyVTable::Instance();
}

const LuaEmbossedTextObjectProxyVTable&
LuaEmbossedTextObjectProxyVTable::Instance()
{
	static const LuaEmbossedTextObjectProxyVTable sTable;
	return sTable;
}

static EmbossedTextObject*
SelfEmbossed(lua_State* L)
{
	return dynamic_cast<EmbossedTextObject*>(SelfObject(L));
}

static int
setText(lua_State* L)
{
	EmbossedTextObject* text = SelfEmbossed(L);
	if (text)
	{
		text->SetText(lua_tostring(L, 2));
	}
	return 0;
}

// In content-scaled units, unlike the size property.
static int
setSize(lua_State* L)
{
	EmbossedTextObject* text = SelfEmbossed(L);
	if (text)
	{
		text->SetSize((float)lua_tonumber(L, 2) / text->GetDisplay().ContentScaleX());
	}
	return 0;
}

static uint8_t
EmbossChannel(lua_State* L, int table, const char* key, bool isByteRange)
{
	lua_getfield(L, table, key);
	lua_Number value = lua_type(L, -1) == LUA_TNUMBER ? lua_tonumber(L, -1) : -1.0;
	bool isNumber = lua_type(L, -1) == LUA_TNUMBER;
	lua_pop(L, 1);
	if (!isNumber || isnan(value))
	{
		return 255;
	}
	if (isByteRange)
	{
		return (uint8_t)std::min(255.0, std::max(0.0, trunc(value)));
	}
	return (uint8_t)floor(std::min(1.0, std::max(0.0, (double)value)) * 255.0 + 0.5);
}

// Opaque white for whatever is missing.
static uint32_t
EmbossColor(lua_State* L, const char* key, bool isByteRange)
{
	uint32_t color = 0xffffffff;
	if (!lua_istable(L, 2))
	{
		return color;
	}
	lua_getfield(L, 2, key);
	if (lua_istable(L, -1))
	{
		int table = lua_gettop(L);
		color = EmbossChannel(L, table, "r", isByteRange)
			| (uint32_t)EmbossChannel(L, table, "g", isByteRange) << 8
			| (uint32_t)EmbossChannel(L, table, "b", isByteRange) << 16
			| (uint32_t)EmbossChannel(L, table, "a", isByteRange) << 24;
	}
	lua_pop(L, 1);
	return color;
}

static int
setEmbossColor(lua_State* L)
{
	EmbossedTextObject* text = SelfEmbossed(L);
	if (!text)
	{
		return 0;
	}
	bool isByteRange = IsByteColorRange(*text);
	text->SetHighlightColor(EmbossColor(L, "highlight", isByteRange));
	text->SetShadowColor(EmbossColor(L, "shadow", isByteRange));
	return 0;
}

static const char* const kEmbossedKeys[] = {
	"setText",
	"setSize",
	"setEmbossColor",
	"setTextColor",
	"setFillColor",
};

int
LuaEmbossedTextObjectProxyVTable::HotValueForKey(lua_State* L, const MLuaProxyOwner& object, const char* key) const
{
	return LuaDisplayObjectProxyVTable::HotValueForKey(L, object, key);
}

int
LuaEmbossedTextObjectProxyVTable::ValueForKey(lua_State* L, const MLuaProxyOwner& object, const char* key, bool forListing) const
{
	if (!key)
	{
		return 0;
	}
	static StringHash* sHash = nullptr;
	switch (HashFor(L, kEmbossedKeys, 5, sHash).Lookup(key))
	{
		case 0: return PushMethod(L, setText);
		case 1: return PushMethod(L, setSize);
		case 2: return PushMethod(L, setEmbossColor);
		case 3:
		case 4:
		{
			EmbossedTextObject& text = static_cast<EmbossedTextObject&>(ObjectOf(object));
			text.UseDefaultHighlightColor();
			text.UseDefaultShadowColor();
			return LuaTextObjectProxyVTable::ValueForKey(L, object, key, forListing);
		}
		default:
			break;
	}
	if (0 != strcmp(key, "_properties"))
	{
		return LuaTextObjectProxyVTable::ValueForKey(L, object, key, forListing);
	}
	String own(LuaContext::GetAllocator(L));
	DumpProperties(*this, L, object, kEmbossedKeys, 3, own);
	LuaTextObjectProxyVTable::ValueForKey(L, object, key, forListing);
	const char* ownText = own.GetString() ? own.GetString() : "";
	lua_pushfstring(L, "{ %s%s%s }", ownText, *ownText ? ", " : "", lua_tostring(L, -1));
	lua_remove(L, -2);
	return 1;
}

const LuaProxyVTable&
LuaEmbossedTextObjectProxyVTable::Parent() const
{
	return LuaTextObjectProxyVTable::Instance();
}

// ----------------------------------------------------------------------------
// Native views

const LuaPlatformDisplayObjectProxyVTable&
LuaPlatformDisplayObjectProxyVTable::Instance()
{
	static const LuaPlatformDisplayObjectProxyVTable sTable;
	return sTable;
}

int
LuaPlatformDisplayObjectProxyVTable::ValueForKey(lua_State* L, const MLuaProxyOwner& object, const char* key, bool forListing) const
{
	const PlatformDisplayObject& view = static_cast<const PlatformDisplayObject&>(ObjectOf(object));
	if (!key)
	{
		return LuaDisplayObjectProxyVTable::ValueForKey(L, object, key, forListing);
	}
	int n = view.ValueForKey(L, key);
	if (n > 0)
	{
		return n;
	}
	n = LuaDisplayObjectProxyVTable::ValueForKey(L, object, key, forListing);
	if (n > 0)
	{
		if (0 == strcmp(key, "_properties"))
		{
			lua_pushfstring(L, "{ %s }", lua_tostring(L, -1));
			lua_remove(L, -2);
		}
		return n;
	}
	bool isGetter = (0 == strcmp(key, "getNativeProperty"));
	if (!isGetter && 0 != strcmp(key, "setNativeProperty"))
	{
		return 0;
	}
	LuaProxy* proxy = view.GetProxy();
	if (!proxy)
	{
		return 0;
	}
	proxy->PushTable(L);
	PlatformDisplayObject::PushNativePropertyFunction(L, !isGetter);
	return 1;
}

bool
LuaPlatformDisplayObjectProxyVTable::SetValueForKey(lua_State* L, MLuaProxyOwner& object, const char* key, int valueIndex) const
{
	PlatformDisplayObject& view = static_cast<PlatformDisplayObject&>(ObjectOf(object));
	if (key && view.SetValueForKey(L, key, valueIndex))
	{
		return true;
	}
	return LuaDisplayObjectProxyVTable::SetValueForKey(L, object, key, valueIndex);
}

const LuaProxyVTable&
LuaPlatformDisplayObjectProxyVTable::Parent() const
{
	return *this;
}

} // namespace Kav
