/*
 * Lets Lua treat a group as a container: it inserts and removes children, counts them and reads
 * them by number. The Lua methods only find their group and arguments; the tree work is in two
 * static functions that take the group directly. A removed child is not deleted but moved to a
 * holding parent, usually the orphanage, and inserting it into another group later brings it back.
 * Lua counts children from 1 and the C++ side from 0, so indexes are shifted on the way in.
 */
#include "Kav_LuaProxyVTable.h"

#include "Kav_Display.h"
#include "Kav_GroupObject.h"
#include "Kav_LuaLog.h"
#include "Kav_LuaProxyVTableHelpers.h"
#include "Kav_StageObject.h"

#include "lua.h"
#include "lauxlib.h"

#include <algorithm>
#include <string.h>

namespace Kav
{

// ----------------------------------------------------------------------------
// Groups

static GroupObject*
SelfGroup(lua_State* L)
{
	DisplayObject* object = SelfObject(L);
	return object ? object->AsGroupObject() : nullptr;
}

static int
insert(lua_State* L)
{
	GroupObject* group = SelfGroup(L);
	return group ? LuaGroupObjectProxyVTable::Insert(L, *group) : 0;
}

// The child can be named by its object or by its number. An object that is not in this group
// should give no valid index, and Remove answers that with nil rather than an error.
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
	// An index of 0 stands for no index given, since lua_tointeger gives 0 for a table. So
	// insert(child) reads the child from argument 2 and appends it, while insert(1, child) reads
	// it from argument 3 and uses position 0.
	int objectArg = index != 0 ? 3 : 2;
	// The lower clamp stops at -2147483647 so that this subtraction still fits an int.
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
	// This only warns. The insertion goes on with the position as it is, so what happens to it is
	// up to GroupObject::Insert.
	if (position < 0 || position > parent.NumChildren())
	{
		OrvaneLuaWarning(L, "group index %d out of range (should be 1 to %d)", position + 1, parent.NumChildren());
	}

	// Read before the insertion, which changes the child's parent.
	GroupObject* oldParent = child->GetParent();
	parent.Insert(position, child, resetTransform);
	Display& display = LuaLibDisplay::DisplayFor(L);
	// A child coming back from the orphanage takes up its Lua table reference again and is told
	// that it will be on screen. The table is on the stack only while the reference is taken.
	if (oldParent && oldParent != &parent && oldParent == display.GetOrphanage())
	{
		proxy->PushTable(L);
		proxy->AcquireTableRef(L);
		lua_pop(L, 1);
		child->WillMoveOnscreen();
	}
	return 0;
}

// Pushes exactly one value, the removed child or nil, unless it raises an error. The checks come
// before the release, so a refused removal leaves the tree as it was.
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
	// This is the method's return value, so whatever follows has to leave the stack level.
	LuaLibDisplay::PushProxy(L, *child);

	Display& display = LuaLibDisplay::DisplayFor(L);
	// The holder depends on the child: one flagged kIsInHitTestTree goes to the reserve stage, any
	// other to the orphanage.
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
	// Reads the index from stack position 2, where an __index call has its key.
	if (lua_type(L, 2) != LUA_TNUMBER)
	{
		return 0;
	}
	lua_Number n = lua_tonumber(L, 2);
	// Written as a negated range so that NaN fails too. Fractions are cut off below: 2.7 reads the
	// second child, at position 1.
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
	// Dereferenced without a test, so this table may only serve objects whose AsGroupObject is not
	// null.
	const GroupObject& group = *ObjectOf(object).AsGroupObject();
	// No key string means a numeric read such as group[1].
	if (!key)
	{
		return PushChild(L, group);
	}
	// Keys that IsGameKey accepts skip the group's own names and go directly to the display object
	// table.
	if (IsGameKey(key))
	{
		return LuaDisplayObjectProxyVTable::ValueForKey(L, object, key, forListing);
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
	return ListOwnThenParent(L, object, key, forListing, kGroupKeys, 4, true);
}

bool
LuaGroupObjectProxyVTable::SetValueForKey(lua_State* L, MLuaProxyOwner& object, const char* key, int valueIndex) const
{
	// The only group key that can be assigned; the others, numChildren included, go on to the
	// display object table.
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

} // namespace Kav
