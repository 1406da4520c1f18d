/*
 * Implements the part of the Lua adapter that shape kinds share, plus ShapePath::PushProxy, which
 * hands a path to Lua. PushProxy creates a proxy on first use and attaches the path's adapter to
 * it. Key reads then arrive in ValueForKey with that proxy as sender, and GetPath turns it back
 * into the path. A derived adapter tries its own keys and falls back to the methods here.
 */
#include "Kav_ShapeAdapter.h"

#include "Kav_LuaContext.h"
#include "Kav_LuaUserdataProxy.h"
#include "Kav_MPaintObserver.h"
#include "Kav_Rect.h"
#include "Kav_ShapePath.h"
#include "Kav_StringHash.h"

#include "lua.h"

#include <string.h>

namespace Kav
{

// Indexed by Kind, so the order must match the enum.
static const char* const kKindNames[ShapeAdapter::kNumKinds] = {
	"circle", "polygon", "rect", "roundedRect", "mesh"
};

const char*
ShapeAdapter::StringForKind(Kind kind)
{
	return (kind >= 0 && kind < kNumKinds) ? kKindNames[kind] : NULL;
}

ShapePath*
ShapeAdapter::GetPath(const LuaUserdataProxy& sender)
{
	return static_cast<ShapePath*>(sender.GetObject());
}

float
ShapeAdapter::ToNumber(lua_State* L, int index)
{
	// The strict type test makes a numeric string such as "10" count as 0, where lua_tonumber
	// alone would convert it.
	return lua_type(L, index) == LUA_TNUMBER ? (float)lua_tonumber(L, index) : 0.0f;
}

void
ShapeAdapter::Invalidate(ShapePath& path, uint16_t pathFlags, uint16_t objectFlags)
{
	path.SetPathFlags(pathFlags);
	MPaintObserver* observer = path.GetObserver();
	// Without an observer just the path flags are set.
	if (observer)
	{
		observer->Invalidate(objectFlags);
	}
}

const StringHash&
ShapeAdapter::HashFor(lua_State* L, const char* const* keys, int count, StringHash*& cache)
{
	if (!cache)
	{
		// The caller's static pointer is filled here, so later calls reuse the hash built with the
		// first caller's allocator.
		cache = new StringHash(LuaContext::GetAllocator(L), const_cast<const char**>(keys), count, 0, 0, 1, __FILE__, __LINE__);
	}
	return *cache;
}

static int
PushTextureVertices(lua_State* L, const Array<Vertex2>& vertices)
{
	lua_createtable(L, 2 * vertices.Length(), 0);
	for (int i = 0; i < vertices.Length(); i++)
	{
		lua_pushnumber(L, vertices[i].x);
		// Lua arrays start at 1: vertex 0 fills slots 1 and 2, vertex 1 fills slots 3 and 4.
		lua_rawseti(L, -2, 2 * i + 1);
		lua_pushnumber(L, vertices[i].y);
		lua_rawseti(L, -2, 2 * i + 2);
	}
	return 1;
}

static int
PushTextureBounds(lua_State* L, const Array<Vertex2>& vertices)
{
	Rect bounds = ShapePath::GetTextureExtents(vertices);
	bool hasBounds = bounds.NotEmpty();
	const char* const names[] = { "uMin", "vMin", "uMax", "vMax" };
	const float values[] = {
		bounds.xMin, bounds.yMin, bounds.xMax, bounds.yMax
	};
	lua_createtable(L, 0, 4);
	for (int i = 0; i < 4; i++)
	{
		// Empty extents are reported as four zeros instead of the empty rectangle's own values.
		lua_pushnumber(L, hasBounds ? values[i] : 0.0f);
		lua_setfield(L, -2, names[i]);
	}
	return 1;
}

int
ShapeAdapter::ValueForKey(const LuaUserdataProxy& sender, lua_State* L, const char* key) const
{
	ShapePath* path = GetPath(sender);
	if (!path || !key)
	{
		return 0;
	}
	if (0 == strcmp(key, "type"))
	{
		lua_pushstring(L, StringForKind(fKind));
		return 1;
	}
	bool isVertices = 0 == strcmp(key, "textureVertices");
	if (!isVertices && 0 != strcmp(key, "textureBounds"))
	{
		return 0;
	}
	Array<Vertex2> vertices(LuaContext::GetAllocator(L));
	path->GetTextureVertices(vertices);
	return isVertices ? PushTextureVertices(L, vertices) : PushTextureBounds(L, vertices);
}

bool
ShapeAdapter::SetValueForKey(const LuaUserdataProxy& sender, lua_State* L, const char* key, int valueIndex) const
{
	return false;
}

void
ShapeAdapter::WillFinalize(const LuaUserdataProxy& sender) const
{
	ShapePath* path = GetPath(sender);
	if (path)
	{
		// PushProxy makes a new proxy only while fProxy is null, so the path must let go of one
		// that is being finalized.
		path->ClearProxy();
	}
}

void
ShapePath::PushProxy(lua_State* L)
{
	const MLuaUserdataAdapter* adapter = GetAdapter();
	if (!adapter)
	{
		lua_pushnil(L);
		return;
	}
	RareFields& rare = Rare();
	if (!rare.fProxy)
	{
		LuaContext* context = LuaContext::GetContext(L);
		// L may be a coroutine, so the context's own state is stored when there is one.
		rare.fProxyState = context ? context->L() : L;
		rare.fProxy = LuaUserdataProxy::New(L, this);
		rare.fProxy->SetAdapter(adapter);
	}
	rare.fProxy->Push(L);
}

} // namespace Kav
