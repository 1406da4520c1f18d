#ifndef Kav_MLuaProxyOwner_H
#define Kav_MLuaProxyOwner_H

struct lua_State;

namespace Kav
{

class LuaProxy;
class LuaProxyVTable;

// The native side of a Lua proxy table: display objects implement it as a
// secondary base so that proxies and property tables reach them.
class MLuaProxyOwner
{
	public:
		// Creates the proxy when it is missing.
		virtual void InitProxy(lua_State* L) = 0;
		virtual LuaProxy* GetProxy() const = 0;
		// Clears the proxy's owner pointer and forgets the proxy.
		virtual void DetachProxy() = 0;
		// The table of extra keys (a physics body's) consulted around the
		// proxy's own; none by default.
		virtual const LuaProxyVTable* GetExtensionsDelegate() const { return nullptr; }

	protected:
		~MLuaProxyOwner() {}
};

} // namespace Kav

#endif
