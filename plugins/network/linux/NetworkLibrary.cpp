/*
 * Implements the native functions of the network library and owns the objects behind them. Open
 * creates a NetworkLibrary, anchors it in the registry and hands it to the library functions,
 * which get it back through ToLibrary. Requests become connections under the connection manager,
 * and status listeners become monitors keyed by host name. The applicationExit event cancels the
 * connections; collecting the userdata deletes the library, its monitors and the connections still
 * left.
 */
#include "NetworkLibrary.h"

#include "Kav_LinuxReachability.h"
#include "NetworkConnection.h"
#include "NetworkLog.h"
#include "NetworkRequestParameters.h"
#include "NetworkStatusMonitor.h"
#include "OrvaneLuaLibrary.h"
#include "RequestCanceller.h"

#include <string.h>

#include <memory>


namespace Orvane
{

const char NetworkLibrary::kName[] = "plugins/network/linux/NetworkLibrary";

NetworkLibrary::NetworkLibrary() :
	fSystemEventListener(LUA_NOREF),
	fLuaState(nullptr)
{
}

NetworkLibrary::~NetworkLibrary()
{
	RemoveMonitors();
	fConnectionManager.cancelAllConnections();
}

void
NetworkLibrary::RemoveMonitors()
{
	// Swapping the map out first means that a lookup made while a monitor is being deleted finds
	// an empty map, not a deleted monitor.
	std::map<std::string, NetworkStatusMonitor*> monitors;
	monitors.swap(fReachability);
	for (auto& entry : monitors) { delete entry.second; }
}

NetworkLibrary*
NetworkLibrary::ToLibrary(lua_State* L)
{
	// Works only in closures whose first upvalue is the library pointer, as ProcessSystemEvent
	// gets in AddSystemEventListener.
	return static_cast<NetworkLibrary*>(lua_touserdata(L, lua_upvalueindex(1)));
}

int
NetworkLibrary::Factory(lua_State* L)
{
	// A failed load leaves its message on the stack, and lua_error raises it.
	if (OrvanePluginLuaLoad_network(L) != 0) { return lua_error(L); }
	lua_call(L, 0, 1);
	return 1;
}

int
NetworkLibrary::ValueForKey(lua_State* L)
{
	const char* key = lua_tostring(L, 2);
	if (key && strcmp(key, "canDetectNetworkStatusChanges") == 0)
	{
		lua_pushboolean(L, 1);
		return 1;
	}
	return 0;
}

int
NetworkLibrary::Open(lua_State* L)
{
	OrvaneLuaInitializeGCMetatable(L, kName, &Finalizer);
	RequestCanceller::registerClassWithLuaState(L);

	NetworkLibrary* library = new NetworkLibrary();
	library->fLuaState = OrvaneLuaGetOrvaneThread(L) ? OrvaneLuaGetOrvaneThread(L) : L;
	library->AddSystemEventListener(L);

	// The object lives as long as the Lua state: the registry holds it.
	OrvaneLuaPushUserdata(L, library, kName);
	// lua_settable takes the value from the top and the key below it, so the userdata is the key
	// and the name the value. A strong key is enough to keep the userdata from being collected.
	lua_pushstring(L, kName);
	lua_settable(L, LUA_REGISTRYINDEX);

	static const luaL_Reg kFunctions[] = {
		{ "setStatusListener", &setStatusListener },
		{ "request_native", &request },
		{ "cancel", &cancel },
		{ "getConnectionStatus", &getConnectionStatus },
		{ "_dispatchStatus", &dispatchStatus },
		{ nullptr, nullptr }
	};
	int result = OrvaneLibraryNewWithFactory(L, &Factory, kFunctions, library);
	if (result)
	{
		lua_pushcfunction(L, &ValueForKey);
		OrvaneLibrarySetExtension(L, -2);
	}
	return result;
}

int
NetworkLibrary::Finalizer(lua_State* L)
{
	delete static_cast<NetworkLibrary*>(OrvaneLuaReleaseUserdata(L, 1, kName));
	return 0;
}

void
NetworkLibrary::AddSystemEventListener(lua_State* L)
{
	// Restored on both ways out, so the caller's stack is unchanged.
	int top = lua_gettop(L);
	OrvaneLuaPushRuntime(L);
	if (!lua_istable(L, -1))
	{
		lua_settop(L, top);
		return;
	}
	int runtime = lua_gettop(L);
	lua_getfield(L, runtime, "addEventListener");
	// The runtime goes in as the first argument, as in runtime:addEventListener("system",
	// listener), which makes three arguments.
	lua_pushvalue(L, runtime);
	lua_pushstring(L, "system");
	lua_pushlightuserdata(L, this);
	lua_pushcclosure(L, &ProcessSystemEvent, 1);
	// luaL_ref pops this copy; the original stays as the third argument.
	lua_pushvalue(L, -1);
	fSystemEventListener = luaL_ref(L, LUA_REGISTRYINDEX);
	OrvaneLuaDoCall(L, 3, 0);
	lua_settop(L, top);
}

void
NetworkLibrary::RemoveSystemEventListener(lua_State* L)
{
	// Makes a second call do nothing, for the reference is set to LUA_NOREF below.
	if (fSystemEventListener == LUA_NOREF) { return; }
	int top = lua_gettop(L);
	OrvaneLuaPushRuntime(L);
	if (lua_istable(L, -1))
	{
		int runtime = lua_gettop(L);
		lua_getfield(L, runtime, "removeEventListener");
		lua_pushvalue(L, runtime);
		lua_pushstring(L, "system");
		// Must be the same function object that was added, since a new closure would not compare
		// equal to it.
		lua_rawgeti(L, LUA_REGISTRYINDEX, fSystemEventListener);
		OrvaneLuaDoCall(L, 3, 0);
	}
	luaL_unref(L, LUA_REGISTRYINDEX, fSystemEventListener);
	fSystemEventListener = LUA_NOREF;
	lua_settop(L, top);
}

int
NetworkLibrary::ProcessSystemEvent(lua_State* L)
{
	NetworkLibrary* library = ToLibrary(L);
	lua_getfield(L, 1, "type");
	const char* type = lua_tostring(L, -1);
	if (library && type && strcmp(type, "applicationExit") == 0)
	{
		library->RemoveSystemEventListener(L);
		library->fConnectionManager.cancelAllConnections();
	}
	return 0;
}

int
NetworkLibrary::request(lua_State* L)
{
	NetworkLibrary* library = ToLibrary(L);
	std::unique_ptr<NetworkRequestParameters> parameters(new NetworkRequestParameters());
	// With invalid parameters Lua gets no request id, and the unique_ptr frees the parameters.
	if (!library || !parameters->initWithLuaState(L)) { return 0; }

	NetworkConnection* connection = new NetworkConnection(std::move(parameters), library->fConnectionManager);
	std::string error;
	if (!connection->start(error))
	{
		// A connection that did not start is deleted here; one that started belongs to the
		// manager.
		delete connection;
		lua_pushlstring(L, error.data(), error.size());
		return lua_error(L);
	}
	RequestCanceller::pushToLuaState(L, connection->GetCanceller());
	return 1;
}

int
NetworkLibrary::cancel(lua_State* L)
{
	std::shared_ptr<RequestCanceller> canceller = RequestCanceller::checkWithLuaState(L, 1);
	if (!canceller)
	{
		paramValidationFailure(L, "network.cancel() expects a requestId returned from a call to network.request()");
		return 0;
	}
	// The canceller outlives its connection and cancels only once, so a late or repeated call
	// still returns true.
	canceller->cancel();
	lua_pushboolean(L, 1);
	return 1;
}

int
NetworkLibrary::getConnectionStatus(lua_State* L)
{
	uint32_t flags = Kav::LinuxReachability::InternetFlags();
	lua_createtable(L, 0, 2);
	lua_pushboolean(L, (flags & Kav::LinuxReachability::kReachable) != 0);
	lua_setfield(L, -2, "isConnected");
	lua_pushboolean(L, (flags & Kav::LinuxReachability::kIsWWAN) != 0);
	lua_setfield(L, -2, "isMobile");
	return 1;
}

int
NetworkLibrary::setStatusListener(lua_State* L)
{
	NetworkLibrary* library = ToLibrary(L);
	// lua_isstring would accept numbers too; this check takes only real strings.
	if (lua_type(L, 1) != LUA_TSTRING)
	{
		paramValidationFailure(L, "First argument to network.setStatusListener() should be a host name string");
		return 0;
	}
	if (!library) { return 0; }

	std::string host = lua_tostring(L, 1);
	auto found = library->fReachability.find(host);
	if (!lua_isnoneornil(L, 2))
	{
		if (!OrvaneLuaIsListener(L, 2, "networkStatus"))
		{
			paramValidationFailure(L, "Second argument to network.setStatusListener(), if provided, must be a listener or nil");
			return 0;
		}
		// A host has at most one monitor: a second call for the same host keeps the monitor and
		// replaces its listener.
		NetworkStatusMonitor* monitor = found != library->fReachability.end() ? found->second : nullptr;
		if (!monitor)
		{
			monitor = new NetworkStatusMonitor(L, host.c_str());
			library->fReachability[host] = monitor;
		}
		monitor->SetListener(L, OrvaneLuaNewRef(L, 2));
		return 0;
	}

	if (found != library->fReachability.end())
	{
		NetworkStatusMonitor* monitor = found->second;
		// Erased before the delete, so that the map never holds a pointer to a deleted monitor. A
		// nil listener for an unknown host changes nothing.
		library->fReachability.erase(found);
		delete monitor;
	}
	return 0;
}

int
NetworkLibrary::dispatchStatus(lua_State* L)
{
	NetworkLibrary* library = ToLibrary(L);
	const char* address = lua_tostring(L, 1);
	if (!library || !address || !lua_istable(L, 2)) { return 0; }
	auto found = library->fReachability.find(address);
	if (found == library->fReachability.end()) { return 0; }
	// Drops extra arguments, because DispatchEvent expects the event table on the top of the
	// stack.
	lua_settop(L, 2);
	found->second->DispatchEvent(L);
	return 0;
}

} // namespace Orvane

extern "C" int
luaopen_network(lua_State* L)
{
	return Orvane::NetworkLibrary::Open(L);
}
