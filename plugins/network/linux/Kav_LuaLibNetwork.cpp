/*
 * Gives Lua its network functions: requests, cancellation, connection status and status listeners
 * for hosts. Open builds one library object per call, hooks it to the runtime's system events and
 * hands it to the library functions, which fetch it back through ToLibrary. Started requests are
 * registered with the connection manager, and status monitors sit in a map keyed by host name.
 * Finalizing the userdata deletes the monitors and cancels the requests; an applicationExit event
 * cancels the requests earlier.
 */
#include "Kav_LuaLibNetwork.h"

#include "Kav_LinuxReachability.h"
#include "Kav_NetworkConnection.h"
#include "Kav_NetworkLog.h"
#include "Kav_NetworkPartialDownloads.h"
#include "Kav_NetworkRequestParameters.h"
#include "Kav_LuaNetworkStatusMonitor.h"
#include "OrvaneLuaLibrary.h"
#include "Kav_NetworkRequestCanceller.h"

#include <string.h>

#include <memory>


namespace Kav
{

const char LuaLibNetwork::kName[] = "plugins/network/linux/Kav_LuaLibNetwork";

LuaLibNetwork::LuaLibNetwork() :
	fSystemEventListener(LUA_NOREF),
	fLuaState(nullptr)
{
}

LuaLibNetwork::~LuaLibNetwork()
{
	RemoveMonitors();
	fConnectionManager.CancelAll();
}

void
LuaLibNetwork::RemoveMonitors()
{
	// The map is emptied before the deletes, so a lookup made meanwhile cannot find a monitor that
	// is already gone.
	std::map<std::string, LuaNetworkStatusMonitor*> monitors;
	monitors.swap(fReachability);
	for (auto& entry : monitors) { delete entry.second; }
}

LuaLibNetwork*
LuaLibNetwork::ToLibrary(lua_State* L)
{
	// The library pointer travels as the first upvalue of the C functions. The result is null when
	// that upvalue is no userdata, so callers test it before use.
	return static_cast<LuaLibNetwork*>(lua_touserdata(L, lua_upvalueindex(1)));
}

int
LuaLibNetwork::Factory(lua_State* L)
{
	// A failed load leaves its message on the stack, and lua_error raises it. Otherwise the loaded
	// chunk runs and its single result becomes the return value.
	if (OrvanePluginLuaLoad_network(L) != 0) { return lua_error(L); }
	lua_call(L, 0, 1);
	return 1;
}

int
LuaLibNetwork::ValueForKey(lua_State* L)
{
	// The key is the second argument, after the table being indexed. Other keys return no value,
	// which Lua reads as nil.
	const char* key = lua_tostring(L, 2);
	if (key && strcmp(key, "canDetectNetworkStatusChanges") == 0)
	{
		lua_pushboolean(L, 1);
		return 1;
	}
	return 0;
}

// The folders downloads are written to, from the system library's answers.
void
LuaLibNetwork::SweepPartialDownloads(lua_State* L)
{
	static const char* const kDirectories[] = {
		"DocumentsDirectory", "TemporaryDirectory", "CachesDirectory", "ApplicationSupportDirectory"
	};
	int top = lua_gettop(L);
	lua_getglobal(L, "system");
	int system = lua_gettop(L);
	if (lua_istable(L, system))
	{
		for (const char* directory : kDirectories)
		{
			// Calls system.pathForFile(nil, directory), which yields the folder itself. The
			// protected call leaves one value whether it succeeds or fails, a path or an error
			// message, so one pop balances both cases.
			lua_getfield(L, system, "pathForFile");
			lua_pushnil(L);
			lua_getfield(L, system, directory);
			if (lua_pcall(L, 2, 1, 0) == 0 && lua_type(L, -1) == LUA_TSTRING)
			{
				NetworkPartialDownloads::Sweep(lua_tostring(L, -1));
			}
			lua_pop(L, 1);
		}
	}
	lua_settop(L, top);
}

int
LuaLibNetwork::Open(lua_State* L)
{
	// What a run ended in the middle of a download left behind.
	SweepPartialDownloads(L);
	OrvaneLuaInitializeGCMetatable(L, kName, &Finalizer);
	NetworkRequestCanceller::Register(L);

	LuaLibNetwork* library = new LuaLibNetwork();
	// The Orvane thread is preferred to L, because L may be a coroutine that is collected before
	// the library is.
	library->fLuaState = OrvaneLuaGetOrvaneThread(L) ? OrvaneLuaGetOrvaneThread(L) : L;
	library->AddSystemEventListener(L);

	// The object lives as long as the Lua state: the registry holds it.
	OrvaneLuaPushUserdata(L, library, kName);
	// The userdata is the key and the name is the value of this registry entry. Registry keys are
	// strong references, so the entry keeps the object from being collected while the state is
	// open.
	lua_pushstring(L, kName);
	lua_settable(L, LUA_REGISTRYINDEX);

	static const luaL_Reg kFunctions[] = {
		{ "setStatusListener", &setStatusListener },
		{ "request_native", &request_native },
		{ "cancel", &cancel },
		{ "getConnectionStatus", &getConnectionStatus },
		{ "_dispatchStatus", &_dispatchStatus },
		{ nullptr, nullptr }
	};
	int result = OrvaneLibraryNewWithFactory(L, &Factory, kFunctions, library);
	if (result)
	{
		// With the function pushed on top, the new library table is at -2.
		lua_pushcfunction(L, &ValueForKey);
		OrvaneLibrarySetExtension(L, -2);
	}
	return result;
}

int
LuaLibNetwork::Finalizer(lua_State* L)
{
	delete static_cast<LuaLibNetwork*>(OrvaneLuaReleaseUserdata(L, 1, kName));
	return 0;
}

void
LuaLibNetwork::AddSystemEventListener(lua_State* L)
{
	int top = lua_gettop(L);
	OrvaneLuaPushRuntime(L);
	if (!lua_istable(L, -1))
	{
		lua_settop(L, top);
		return;
	}
	int runtime = lua_gettop(L);
	lua_getfield(L, runtime, "addEventListener");
	lua_pushvalue(L, runtime);
	lua_pushstring(L, "system");
	// The closure carries this object as a light userdata, which ToLibrary reads back in
	// ProcessSystemEvent.
	lua_pushlightuserdata(L, this);
	lua_pushcclosure(L, &ProcessSystemEvent, 1);
	// luaL_ref pops the copy made here and leaves the original as the third argument of the call,
	// after the runtime and the event name.
	lua_pushvalue(L, -1);
	fSystemEventListener = luaL_ref(L, LUA_REGISTRYINDEX);
	OrvaneLuaDoCall(L, 3, 0);
	lua_settop(L, top);
}

void
LuaLibNetwork::RemoveSystemEventListener(lua_State* L)
{
	if (fSystemEventListener == LUA_NOREF) { return; }
	int top = lua_gettop(L);
	OrvaneLuaPushRuntime(L);
	if (lua_istable(L, -1))
	{
		int runtime = lua_gettop(L);
		lua_getfield(L, runtime, "removeEventListener");
		lua_pushvalue(L, runtime);
		lua_pushstring(L, "system");
		// The stored closure is pushed again because Lua compares functions by identity: a newly
		// made closure would not equal the one that was added.
		lua_rawgeti(L, LUA_REGISTRYINDEX, fSystemEventListener);
		OrvaneLuaDoCall(L, 3, 0);
	}
	// The reference is given up even when the runtime table is gone, and the reset to LUA_NOREF
	// makes a second call return at once.
	luaL_unref(L, LUA_REGISTRYINDEX, fSystemEventListener);
	fSystemEventListener = LUA_NOREF;
	lua_settop(L, top);
}

int
LuaLibNetwork::ProcessSystemEvent(lua_State* L)
{
	LuaLibNetwork* library = ToLibrary(L);
	lua_getfield(L, 1, "type");
	const char* type = lua_tostring(L, -1);
	// Requests are cancelled on this event, while the Lua state is still running. Other system
	// events pass without effect.
	if (library && type && strcmp(type, "applicationExit") == 0)
	{
		library->RemoveSystemEventListener(L);
		library->fConnectionManager.CancelAll();
	}
	return 0;
}

int
LuaLibNetwork::request_native(lua_State* L)
{
	LuaLibNetwork* library = ToLibrary(L);
	std::unique_ptr<NetworkRequestParameters> parameters(new NetworkRequestParameters());
	if (!library || !parameters->ReadArguments(L)) { return 0; }

	// A refused file name gives no request id, like a name leaving its
	// directory; its listener still hears of the error at the next pump.
	bool isRefused = !parameters->fRefusal.empty();
	NetworkConnection* connection = new NetworkConnection(std::move(parameters), library->fConnectionManager);
	std::string error;
	if (!connection->Start(error))
	{
		// A failed Start has not registered the connection with the manager, so it is still owned
		// here.
		delete connection;
		lua_pushlstring(L, error.data(), error.size());
		return lua_error(L);
	}
	if (isRefused)
	{
		return 0;
	}
	NetworkRequestCanceller::Push(L, connection->GetCanceller());
	return 1;
}

int
LuaLibNetwork::cancel(lua_State* L)
{
	std::shared_ptr<NetworkRequestCanceller> canceller = NetworkRequestCanceller::ToCanceller(L, 1);
	if (!canceller)
	{
		NetworkLog::InvalidParameter(L, "network.cancel() expects a requestId returned from a call to network.request()");
		return 0;
	}
	canceller->Cancel();
	lua_pushboolean(L, 1);
	return 1;
}

int
LuaLibNetwork::getConnectionStatus(lua_State* L)
{
	uint32_t flags = LinuxReachability::InternetFlags();
	lua_createtable(L, 0, 2);
	// The two flags are tested independently, so a mobile link can be reported as not connected.
	lua_pushboolean(L, (flags & LinuxReachability::kReachable) != 0);
	lua_setfield(L, -2, "isConnected");
	lua_pushboolean(L, (flags & LinuxReachability::kIsWWAN) != 0);
	lua_setfield(L, -2, "isMobile");
	return 1;
}

int
LuaLibNetwork::setStatusListener(lua_State* L)
{
	LuaLibNetwork* library = ToLibrary(L);
	if (lua_type(L, 1) != LUA_TSTRING)
	{
		NetworkLog::InvalidParameter(L, "First argument to network.setStatusListener() should be a host name string");
		return 0;
	}
	if (!library) { return 0; }

	std::string host = lua_tostring(L, 1);
	auto found = library->fReachability.find(host);
	if (!lua_isnoneornil(L, 2))
	{
		// The listener is checked before the map is touched: a bad second argument leaves an
		// existing monitor and its listener as they were.
		if (!OrvaneLuaIsListener(L, 2, "networkStatus"))
		{
			NetworkLog::InvalidParameter(L, "Second argument to network.setStatusListener(), if provided, must be a listener or nil");
			return 0;
		}
		// A host that already has a monitor keeps it and just gets the new listener, so there is
		// one monitor per host name.
		LuaNetworkStatusMonitor* monitor = found != library->fReachability.end() ? found->second : nullptr;
		if (!monitor)
		{
			monitor = new LuaNetworkStatusMonitor(L, host.c_str());
			library->fReachability[host] = monitor;
		}
		monitor->SetListener(L, OrvaneLuaNewRef(L, 2));
		return 0;
	}

	if (found != library->fReachability.end())
	{
		LuaNetworkStatusMonitor* monitor = found->second;
		// Erased before the delete, so the map does not hold a dangling pointer.
		library->fReachability.erase(found);
		delete monitor;
	}
	return 0;
}

int
LuaLibNetwork::_dispatchStatus(lua_State* L)
{
	LuaLibNetwork* library = ToLibrary(L);
	const char* address = lua_tostring(L, 1);
	if (!library || !address || !lua_istable(L, 2)) { return 0; }
	auto found = library->fReachability.find(address);
	if (found == library->fReachability.end()) { return 0; }
	// Drops extra arguments, so that the event table is on top, where DispatchEvent expects it.
	lua_settop(L, 2);
	found->second->DispatchEvent(L);
	return 0;
}

} // namespace Kav

extern "C" int
luaopen_network(lua_State* L)
{
	return Kav::LuaLibNetwork::Open(L);
}
