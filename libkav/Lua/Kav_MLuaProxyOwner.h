#ifndef Kav_MLuaProxyOwner_H
#define Kav_MLuaProxyOwner_H

struct lua_State;

namespace Kav
{

class LuaProxy;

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

	protected:
		~MLuaProxyOwner() {}
};

} // namespace Kav

#endif
