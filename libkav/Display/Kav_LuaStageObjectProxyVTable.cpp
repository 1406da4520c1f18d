#include "Kav_LuaProxyVTable.h"

#include "Kav_Display.h"
#include "Kav_LuaProxyVTableHelpers.h"
#include "Kav_MDisplayOwner.h"
#include "Kav_MPlatform.h"
#include "Kav_MPlatformDevice.h"
#include "Kav_StageObject.h"

#include "lua.h"

#include <string.h>

namespace Kav
{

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

} // namespace Kav
