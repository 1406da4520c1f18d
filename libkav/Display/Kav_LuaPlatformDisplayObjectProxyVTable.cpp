/*
 * Answers property access for native views by asking the view first and the display object table
 * second, so a view can take over a common key. The two native property functions come last on a
 * read, made only when neither source knew the key.
 */
#include "Kav_LuaProxyVTable.h"

#include "Kav_LuaProxyVTableHelpers.h"
#include "Kav_PlatformDisplayObject.h"

#include "lua.h"

#include <string.h>

namespace Kav
{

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
			// The base listing arrives without braces, so "x": 5 becomes { "x": 5 }. The new
			// string is built before the old one is removed from under it, leaving one value. A
			// listing the view itself supplied has already returned unchanged.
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
	// The object's table must be on the stack before the function is made; the flag is true for
	// setNativeProperty.
	proxy->PushTable(L);
	PlatformDisplayObject::PushNativePropertyFunction(L, !isGetter);
	return 1;
}

bool
LuaPlatformDisplayObjectProxyVTable::SetValueForKey(lua_State* L, MLuaProxyOwner& object, const char* key, int valueIndex) const
{
	PlatformDisplayObject& view = static_cast<PlatformDisplayObject&>(ObjectOf(object));
	// A key the view takes never reaches the base table.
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
