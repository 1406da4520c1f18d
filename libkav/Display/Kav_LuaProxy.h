#ifndef Kav_LuaProxy_H
#define Kav_LuaProxy_H

#include "Kav_MLuaProxyOwner.h"
#include "Kav_SmallBlockCache.h"

#include <stddef.h>

struct lua_State;

namespace Kav
{

class DisplayObject;
class LuaProxyVTable;

// Ties one native owner to the Lua table that scripts see as the object. The
// table holds the proxy in a "Proxy" userdata under _proxy and stays alive
// through a registry reference; reads and writes of keys the table does not
// hold go to the owner's property tables. When the owner dies first the table
// is made inert, so Lua never reaches a dangling pointer.
class LuaProxy
{
	public:
		static const char kProxyKey[];
		static const char kMetatableName[];

	public:
		// Creates the proxy table; leaves nothing on the stack.
		LuaProxy(lua_State* L, MLuaProxyOwner& owner, const LuaProxyVTable& delegate, const char* className);
		~LuaProxy();

		LuaProxy(const LuaProxy&) = delete;
		LuaProxy& operator=(const LuaProxy&) = delete;

		// Made and freed with every display object.
		static void* operator new(size_t size) { return SmallBlockCache::CheckedAllocate(size); }
		static void operator delete(void* block) { SmallBlockCache::Free(block); }

	public:
		// Creates the "Proxy" metatable.
		static void Initialize(lua_State* L);

		static bool IsProxy(lua_State* L, int index);
		// Raises the table-expected error for a non-table; null without a proxy.
		static LuaProxy* GetProxy(lua_State* L, int index);
		// GetProxy for a C closure made with PushLookupUpvalues' two values as
		// its first upvalues: the property metamethods run it on every access,
		// so it neither hashes the key nor looks up the metatable.
		static LuaProxy* GetProxyByUpvalues(lua_State* L, int index);
		static void PushLookupUpvalues(lua_State* L);
		// Null when there is no proxy or its owner is gone.
		static MLuaProxyOwner* GetProxyableObject(lua_State* L, int index);
		static LuaProxy* CheckProxy(lua_State* L, int index);
		// The display object behind the table when its class table is the given one.
		static DisplayObject* GetDisplayObjectOfClass(lua_State* L, int index, const LuaProxyVTable& table);

	public:
		// Always 1.
		int PushTable(lua_State* L) const;
		// References the table on the top when no reference is held.
		void AcquireTableRef(lua_State* L);
		void ReleaseTableRef(lua_State* L);
		// Empties the table's proxy fields and metatable, then detaches the owner.
		void Invalidate(lua_State* L);
		// For an owner that dies: Invalidate, drop the table's reference and
		// delete the proxy at once. Its userdata loses its metatable, so the
		// collector frees it without running a finalizer; a userdata the
		// table no longer holds keeps it, and frees the proxy when collected.
		void Release(lua_State* L);

		MLuaProxyOwner* GetProxyOwner() const { return fOwner; }
		void ClearProxyOwner() { fOwner = nullptr; }
		const LuaProxyVTable& Delegate() const { return *fDelegate; }
		// The owner answers it: a proxy, one per object, does not carry it.
		const LuaProxyVTable* GetExtensionsDelegate() const { return fOwner ? fOwner->GetExtensionsDelegate() : nullptr; }
		bool HasTableRef() const { return fTableRef != kNoRef; }

	private:
		static int Finalize(lua_State* L);

	private:
		enum
		{
			kNoRef = -2
		};

		MLuaProxyOwner* fOwner;
		const LuaProxyVTable* fDelegate;
		int fTableRef;
};

} // namespace Kav

#endif
