#ifndef Kav_LuaProxyVTableHelpers_H
#define Kav_LuaProxyVTableHelpers_H

#include "Kav_DisplayObject.h"
#include "Kav_Lua.h"
#include "Kav_LuaContext.h"
#include "Kav_LuaLibDisplay.h"
#include "Kav_LuaProxy.h"
#include "Kav_StringHash.h"

#include "lua.h"

#include <string.h>

// The pieces the display-object tables share, each table in its own file.

namespace Kav
{

// A 1-based Lua index as 0-based; one no int can hold names no element (-1).
inline int
ZeroBasedIndex(lua_Integer index)
{
	return (index >= 1 && index <= 2147483647) ? (int)(index - 1) : -1;
}

inline const StringHash&
HashFor(lua_State* L, const char* const* keys, int count, StringHash*& cache)
{
	if (!cache)
	{
		cache = new StringHash(LuaContext::GetAllocator(L), const_cast<const char**>(keys), count, 0, 0, 1, __FILE__, __LINE__);
	}
	return *cache;
}

// A key a game made for its own use, such as "_label": the display classes
// name no property of theirs with a leading underscore but these, so their
// tables need not search their lists for any other.
inline bool
IsGameKey(const char* key)
{
	return key && key[0] == '_' && 0 != strcmp(key, "_properties") && 0 != strcmp(key, "_type")
		&& 0 != strcmp(key, "_defined") && 0 != strcmp(key, "_lastChange") && 0 != strcmp(key, "_setHasListener");
}

inline DisplayObject&
ObjectOf(const MLuaProxyOwner& owner)
{
	return const_cast<DisplayObject&>(static_cast<const DisplayObject&>(owner));
}

// The object of a method's self argument; null when it is gone.
inline DisplayObject*
SelfObject(lua_State* L)
{
	return static_cast<DisplayObject*>(LuaProxy::GetProxyableObject(L, 1));
}

inline int
PushMethod(lua_State* L, lua_CFunction method)
{
	Lua::PushCachedCFunction(L, method);
	return 1;
}

inline bool
IsByteColorRange(const DisplayObject& object)
{
	return object.IsProperty(DisplayObject::kIsV1Compatibility);
}

// A table argument is a paint description (a gradient from
// graphics.newGradient).
// The fill or stroke colour of a shape or a line from arguments 2 on: the
// paint there is takes the colour, else a new colour paint comes.
template <class Object, typename ColorArg>
int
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

// Shapes' setFillColor, which text objects give as setTextColor too.
int setFillColor(lua_State* L);

} // namespace Kav

#endif
