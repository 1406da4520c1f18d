#ifndef Orvane_NetworkLibrary_H
#define Orvane_NetworkLibrary_H

#include "ConnectionManager.h"

#include "OrvaneNative.h"

#include <map>
#include <string>

namespace Orvane
{

class NetworkStatusMonitor;

// The native half of the network library, one per Lua state: requests and
// their connections, cancellation, the connection status and the status
// monitors of setStatusListener.
class NetworkLibrary
{
	public:
		static const char kName[];

	public:
		// The body of luaopen_network.
		static int Open(lua_State* L);

	public:
		static int request(lua_State* L);
		static int cancel(lua_State* L);
		static int getConnectionStatus(lua_State* L);
		static int setStatusListener(lua_State* L);
		// (address, event): the engine's networkStatus events for a host.
		static int dispatchStatus(lua_State* L);

	private:
		NetworkLibrary();
		~NetworkLibrary();

		static int Finalizer(lua_State* L);
		static int Factory(lua_State* L);
		static int ValueForKey(lua_State* L);
		static NetworkLibrary* ToLibrary(lua_State* L);
		static int ProcessSystemEvent(lua_State* L);

		void AddSystemEventListener(lua_State* L);
		void RemoveSystemEventListener(lua_State* L);
		void RemoveMonitors();

	private:
		// The registry reference of the system listener, LUA_NOREF when none.
		int fSystemEventListener;
		lua_State* fLuaState;
		std::map<std::string, NetworkStatusMonitor*> fReachability;
		ConnectionManager fConnectionManager;
};

} // namespace Orvane

extern "C" int luaopen_network(lua_State* L);

#endif
