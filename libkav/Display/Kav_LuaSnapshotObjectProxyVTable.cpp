/*
 * Gives Lua the keys of snapshot objects: their group and canvas, the filter and wrap modes of
 * their texture, the clear colour and the canvas mode. The getter and the setter both turn a key
 * into its index in one list and switch on that number, and pass keys outside the list to the
 * shape table. Texture keys act on the snapshot's present texture and do nothing without one.
 * Group and canvas are handed out as Lua tables through proxies created on first use.
 */
#include "Kav_SnapshotObject.h"

#include "Kav_GroupObject.h"
#include "Kav_LuaLog.h"
#include "Kav_Lua.h"
#include "Kav_LuaContext.h"
#include "Kav_LuaProxy.h"
#include "Kav_String.h"
#include "Kav_StringHash.h"

#include "lua.h"
#include "lauxlib.h"

#include <algorithm>
#include <string.h>

namespace Kav
{

// ----------------------------------------------------------------------------
// Lua property table

static SnapshotObject&
SnapshotOf(const MLuaProxyOwner& owner)
{
	// The casts are unchecked, so the owner must really be a snapshot. Dropping const lets the
	// getter hand out the group and canvas for changing.
	return const_cast<SnapshotObject&>(static_cast<const SnapshotObject&>(static_cast<const DisplayObject&>(owner)));
}

static int
invalidate(lua_State* L)
{
	SnapshotObject* snapshot = dynamic_cast<SnapshotObject*>(static_cast<DisplayObject*>(LuaProxy::GetProxyableObject(L, 1)));
	if (!snapshot)
	{
		return 0;
	}
	const char* mode = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : nullptr;
	// Any other argument, or none at all, invalidates the group.
	bool isCanvas = mode && 0 == strcmp(mode, "canvas");
	snapshot->Invalidate(isCanvas ? SnapshotObject::kCanvasTarget : SnapshotObject::kGroupTarget);
	return 0;
}

// Positions in this list are the case numbers in both ValueForKey and SetValueForKey, so a change
// of order has to be made in all three places.
static const char* const kSnapshotKeys[] = {
	"group",
	"invalidate",
	"textureFilter",
	"textureWrapX",
	"textureWrapY",
	"clearColor",
	"canvas",
	"canvasMode",
};

static const int kNumSnapshotKeys = (int)(sizeof(kSnapshotKeys) / sizeof(kSnapshotKeys[0]));

// clearColor answers four values, so the listing leaves it out.
static const char* const kSnapshotListedKeys[] = {
	"group",
	"invalidate",
	"textureFilter",
	"textureWrapX",
	"textureWrapY",
	"canvas",
	"canvasMode",
};

static int
LookupSnapshotKey(lua_State* L, const char* key)
{
	// Built on the first lookup and shared by all snapshots. Keys outside the list end up in the
	// default case of the callers.
	static StringHash* sHash = nullptr;
	if (!sHash)
	{
		sHash = new StringHash(LuaContext::GetAllocator(L), const_cast<const char**>(kSnapshotKeys), kNumSnapshotKeys, 0, 0, 1, __FILE__, __LINE__);
	}
	return sHash->Lookup(key);
}

const LuaSnapshotObjectProxyVTable&
LuaSnapshotObjectProxyVTable::Instance()
{
	static const LuaSnapshotObjectProxyVTable sTable;
	return sTable;
}

static int
PushGroup(lua_State* L, GroupObject& group)
{
	// The proxy has to exist before PushTable is called on it; later reads find the same one.
	if (!group.GetProxy())
	{
		group.InitProxy(L);
	}
	return group.GetProxy()->PushTable(L);
}

static int
PushName(lua_State* L, const char* name)
{
	lua_pushstring(L, name);
	return 1;
}

int
LuaSnapshotObjectProxyVTable::ValueForKey(lua_State* L, const MLuaProxyOwner& object, const char* key, bool forListing) const
{
	if (!key)
	{
		return 0;
	}
	SnapshotObject& snapshot = SnapshotOf(object);
	Texture* texture = snapshot.GetTexture();
	switch (LookupSnapshotKey(L, key))
	{
		case 0:
			return PushGroup(L, snapshot.GetGroup());
		case 1:
			Lua::PushCachedCFunction(L, invalidate);
			return 1;
		case 2:
			// Without a texture nothing is pushed and the result is 0, the same answer as for an
			// unknown key. The two wrap keys do likewise.
			return texture ? PushName(L, RenderTypes::StringForTextureFilter(RenderTypes::Convert(texture->GetFilter()))) : 0;
		case 3:
			return texture ? PushName(L, RenderTypes::StringForTextureWrap(RenderTypes::Convert(texture->GetWrapX()))) : 0;
		case 4:
			return texture ? PushName(L, RenderTypes::StringForTextureWrap(RenderTypes::Convert(texture->GetWrapY()))) : 0;
		case 5:
		{
			uint32_t color = snapshot.GetClearColor();
			// Red sits in the lowest byte and alpha in the highest, so the values come out as r,
			// g, b, a. For example 0x80ff0000 gives 0, 0, 1 and about 0.502.
			for (int shift = 0; shift < 32; shift += 8)
			{
				lua_pushnumber(L, ((color >> shift) & 0xff) / 255.0);
			}
			return 4;
		}
		case 6:
			return PushGroup(L, snapshot.GetCanvas());
		case 7:
			return PushName(L, snapshot.GetCanvasMode() == SnapshotObject::kDiscardMode ? "discard" : "append");
		default:
			break;
	}
	if (0 != strcmp(key, "_properties"))
	{
		return LuaShapeObjectProxyVTable::ValueForKey(L, object, key, forListing);
	}
	return ListOwnThenParent(L, object, key, forListing, kSnapshotListedKeys, (int)(sizeof(kSnapshotListedKeys) / sizeof(kSnapshotListedKeys[0])), true);
}

// Clamped to 0..1 and truncated to a byte, whatever the colour mode.
static uint32_t
ClearChannel(lua_State* L, int table, int index)
{
	// The raw read runs no metamethods. The value is taken before the pop, which leaves the stack
	// as it was, so a table index relative to the top stays valid for the next channel.
	lua_rawgeti(L, table, index);
	double value = lua_tonumber(L, -1);
	lua_pop(L, 1);
	// Written as a negation so that NaN gives 0 too, as do negative numbers and entries that are
	// not numbers.
	if (!(value > 0.0))
	{
		return 0;
	}
	return (uint32_t)(std::min(value, 1.0) * 255.0);
}

// gray | gray, alpha | r, g, b | r, g, b, a; an empty table gives 0.
static uint32_t
ClearColorFromTable(lua_State* L, int table)
{
	// Entries past the fourth are ignored.
	int count = std::min(4, (int)lua_objlen(L, table));
	if (count <= 0)
	{
		return 0;
	}
	// The first entry starts out as gray for all three channels, with full alpha. {0.5} gives
	// 0xff7f7f7f, since 127.5 is cut to 127; {1, 0.5} gives 0x7fffffff and {1, 0, 0} gives
	// 0xff0000ff.
	uint32_t r = ClearChannel(L, table, 1);
	uint32_t g = r;
	uint32_t b = r;
	uint32_t a = 255;
	if (count == 2)
	{
		a = ClearChannel(L, table, 2);
	}
	else if (count >= 3)
	{
		g = ClearChannel(L, table, 2);
		b = ClearChannel(L, table, 3);
		a = count == 4 ? ClearChannel(L, table, 4) : 255;
	}
	return r | (g << 8) | (b << 16) | (a << 24);
}

bool
LuaSnapshotObjectProxyVTable::SetValueForKey(lua_State* L, MLuaProxyOwner& object, const char* key, int valueIndex) const
{
	if (!key)
	{
		return LuaShapeObjectProxyVTable::SetValueForKey(L, object, key, valueIndex);
	}
	SnapshotObject& snapshot = SnapshotOf(object);
	Texture* texture = snapshot.GetTexture();
	// Stays null for anything but a string; a number is not converted.
	const char* text = lua_type(L, valueIndex) == LUA_TSTRING ? lua_tostring(L, valueIndex) : nullptr;
	switch (LookupSnapshotKey(L, key))
	{
		case 0:
		case 1:
		case 6:
			// Returning true after the warning keeps the proxy from storing the value in its own
			// table.
			OrvaneLuaWarning(L, "the '%s' property of snapshot objects is read-only", key);
			return true;
		case 2:
			// With no texture the value is dropped, yet the key still counts as handled. The same
			// holds for both wrap keys below.
			if (texture)
			{
				texture->SetFilter(RenderTypes::Convert(RenderTypes::TextureFilterForString(text)));
				snapshot.InvalidateDisplay();
			}
			return true;
		case 3:
			if (texture)
			{
				texture->SetWrapX(RenderTypes::Convert(RenderTypes::TextureWrapForString(text)));
				snapshot.InvalidateDisplay();
			}
			return true;
		case 4:
			if (texture)
			{
				texture->SetWrapY(RenderTypes::Convert(RenderTypes::TextureWrapForString(text)));
				snapshot.InvalidateDisplay();
			}
			return true;
		case 5:
			// Anything but a table leaves the colour as it was.
			if (lua_istable(L, valueIndex))
			{
				snapshot.SetClearColor(ClearColorFromTable(L, valueIndex));
			}
			return true;
		case 7:
			// Every value other than "discard" selects append mode.
			snapshot.SetCanvasMode(text && 0 == strcmp(text, "discard") ? SnapshotObject::kDiscardMode : SnapshotObject::kAppendMode);
			return true;
		default:
			return LuaShapeObjectProxyVTable::SetValueForKey(L, object, key, valueIndex);
	}
}

const LuaProxyVTable&
LuaSnapshotObjectProxyVTable::Parent() const
{
	return LuaShapeObjectProxyVTable::Instance();
}

} // namespace Kav
