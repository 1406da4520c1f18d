#ifndef Kav_LuaLibNetwork_H
#define Kav_LuaLibNetwork_H

#include "Kav_NetworkConnectionManager.h"

#include "OrvaneNative.h"

#include <map>
#include <string>

namespace Kav
{

class LuaNetworkStatusMonitor;

// The native half of the network library, one per Lua state: requests and
// their connections, cancellation, the connection status and the status
// monitors of setStatusListener.
class LuaLibNetwork
{
	public:
		static const char kName[];

	public:
		// The body of luaopen_network.
		static int Open(lua_State* L);

	public:
		static int request_native(lua_State* L);
		static int cancel(lua_State* L);
		static int getConnectionStatus(lua_State* L);
		static int setStatusListener(lua_State* L);
		// (address, event): the engine's networkStatus events for a host.
		static int _dispatchStatus(lua_State* L);

	private:
		LuaLibNetwork();
		~LuaLibNetwork();

		static int Finalizer(lua_State* L);
		static int Factory(lua_State* L);
		// Removes the download bodies an earlier run left unfinished.
		static void SweepPartialDownloads(lua_State* L);
		static int ValueForKey(lua_State* L);
		static LuaLibNetwork* ToLibrary(lua_State* L);
		static int ProcessSystemEvent(lua_State* L);

		void AddSystemEventListener(lua_State* L);
		void RemoveSystemEventListener(lua_State* L);
		void RemoveMonitors();

	private:
		// The registry reference of the system listener, LUA_NOREF when none.
		int fSystemEventListener;
		lua_State* fLuaState;
		std::map<std::string, LuaNetworkStatusMonitor*> fReachability;
		NetworkConnectionManager fConnectionManager;
};

} // namespace Kav

extern "C" int luaopen_network(lua_State* L);

#endif
