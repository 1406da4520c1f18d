// The exported plugin interface: thin C entry points over the Lua helper
// layer, plus library and provider construction over the built-in modules.

#include "../include/OrvaneNative.h"

#include "Kav_Display.h"
#include "Kav_Log.h"
#include "Kav_LuaLog.h"
#include "Kav_Lua.h"
#include "Kav_LuaContext.h"
#include "Kav_LuaPreloads.h"
#include "Kav_LuaPropertyJSON.h"
#include "Kav_LuaStackGuard.h"
#include "Kav_LuaUserdataProxy.h"
#include "Kav_Runtime.h"
#include "Kav_TextureFactory.h"
#include "Kav_TextureResource.h"
#include "Kav_TextureResourceExternalAdapter.h"

#include <stdio.h>
#include <string.h>

using Kav::Lua;

namespace
{

// These names serve twice: OrvaneLibraryInitialize registers loaders under them and
// OpenBuiltInChunk looks the chunks up under the same strings, so a name and its chunk must change
// together.
const char kLibraryClassName[] = "OrvaneLibrary";
const char kProviderClassName[] = "OrvaneProvider";
const char kPrototypeClassName[] = "OrvanePrototype";

int
OpenBuiltInChunk(lua_State* L, const char* name)
{
	lua_CFunction loader = Kav::LuaPreloads::FindChunkLoader(name);
	if (!loader)
	{
		// luaL_error leaves by a jump and never comes back, so the return only gives the compiler
		// a value.
		return luaL_error(L, "module '%s' is not built in", name);
	}
	return Lua::OpenModule(L, loader);
}

int
OpenPrototype(lua_State* L)
{
	return OpenBuiltInChunk(L, kPrototypeClassName);
}
int
OpenLibrary(lua_State* L)
{
	return OpenBuiltInChunk(L, kLibraryClassName);
}
int
OpenProvider(lua_State* L)
{
	return OpenBuiltInChunk(L, kProviderClassName);
}

// Makes a relative index absolute so that it still names the same slot after further pushes: with
// five values on the stack, -1 becomes 5 - 1 + 1 = 5. Positive indices and pseudo-indices,
// LUA_REGISTRYINDEX and below, pass unchanged.
int
AbsoluteIndex(lua_State* L, int index)
{
	return (index < 0 && index > LUA_REGISTRYINDEX) ? lua_gettop(L) + index + 1 : index;
}

// Registers the functions into the table on the top, each with the context as
// its one upvalue when there is one.
void
RegisterFunctions(lua_State* L, const luaL_Reg functions[], void* context)
{
	if (!functions)
	{
		return;
	}
	for (const luaL_Reg* entry = functions; entry->name; ++entry)
	{
		// An entry with a name but no function is skipped; only a null name ends the list.
		if (!entry->func)
		{
			continue;
		}
		int nupvalues = 0;
		if (context)
		{
			lua_pushlightuserdata(L, context);
			nupvalues = 1;
		}
		lua_pushcclosure(L, entry->func, nupvalues);
		// The closure is on the top here, so the table is at -2. lua_setfield pops the closure,
		// which brings the table back to the top for the next entry.
		lua_setfield(L, -2, entry->name);
	}
}

// library:instanceOf(OrvaneLibrary), protected; the stack is left unchanged.
bool
IsLibrary(lua_State* L, int index)
{
	// Must come before the pushes below, which would make a relative index point at another slot.
	index = AbsoluteIndex(L, index);
	if (!lua_istable(L, index))
	{
		return false;
	}
	int top = lua_gettop(L);
	lua_getfield(L, index, "instanceOf");
	bool result = false;
	if (lua_isfunction(L, -1))
	{
		// The library goes in as self and the OrvaneLibrary class as the argument, which makes the
		// two arguments of the call.
		lua_pushvalue(L, index);
		if (Lua::PushModule(L, kLibraryClassName))
		{
			// A call that fails counts as not being a library; the error does not reach the
			// caller.
			result = (0 == Lua::DoCall(L, 2, 1)) && lua_toboolean(L, -1);
		}
	}
	lua_settop(L, top);
	return result;
}

// Loader for the modules that OrvaneLibraryProviderDefine registers. require passes the module
// name as the first argument, and the result is what OrvaneProvider:newClass(moduleName) returns.
// When this returns nothing, the standard require yields true, which the table test in
// OrvaneLibraryProviderNew turns down.
int
ProviderClassLoader(lua_State* L)
{
	const char* moduleName = lua_tostring(L, 1);
	if (!Lua::PushModule(L, kProviderClassName))
	{
		return 0;
	}
	if (!lua_istable(L, -1))
	{
		Kav_Log("ERROR: Could not define a new provider class (%s).\n", moduleName ? moduleName : "(null)");
		return 0;
	}
	lua_getfield(L, -1, "newClass");
	// Puts the function below the class, so the class becomes self and the module name pushed next
	// becomes the argument.
	lua_insert(L, -2);
	lua_pushstring(L, moduleName);
	if (0 != Lua::DoCall(L, 2, 1))
	{
		Kav_Log("ERROR: Could not define a new provider class (%s).\n", moduleName ? moduleName : "(null)");
		return 0;
	}
	return 1;
}

} // namespace

// ----------------------------------------------------------------------------

extern "C"
{
	// The plain wrappers from here to OrvaneLuaDoFile forward to the Lua helper class and turn its
	// bools into 1 or 0 for C callers. They add no checks of their own, apart from the event test
	// in OrvaneLuaRuntimeDispatchEvent.
	lua_State* OrvaneLuaGetOrvaneThread(lua_State* L)
	{
		return Lua::GetOrvaneThread(L);
	}
	lua_State* OrvaneLuaNew(int flags)
	{
		// Only the lowest bit of flags counts: 1 and 3 both pass true, 2 passes false.
		return Lua::New(0 != (flags & 1));
	}
	void OrvaneLuaDelete(lua_State* L)
	{
		Lua::Delete(L);
	}
	int OrvaneLuaNormalize(lua_State* L, int index)
	{
		return Lua::Normalize(L, index);
	}
	void OrvaneLuaInitializeContext(lua_State* L, void* context, const char* metatableName)
	{
		Lua::InitializeContext(L, context, metatableName);
	}
	void* OrvaneLuaGetContext(lua_State* L)
	{
		return Lua::GetContext(L);
	}
	OrvaneLuaRef OrvaneLuaNewRef(lua_State* L, int index)
	{
		return Lua::NewRef(L, index);
	}
	void OrvaneLuaDeleteRef(lua_State* L, OrvaneLuaRef ref)
	{
		Lua::DeleteRef(L, static_cast<Lua::Ref>(ref));
	}
	int OrvaneLuaEqualRef(lua_State* L, OrvaneLuaRef ref, int index)
	{
		return Lua::EqualRef(L, static_cast<Lua::Ref>(ref), index) ? 1 : 0;
	}
	void OrvaneLuaNewEvent(lua_State* L, const char* eventName)
	{
		Lua::NewEvent(L, eventName);
	}
	void OrvaneLuaDispatchEvent(lua_State* L, OrvaneLuaRef listener, int nresults)
	{
		Lua::DispatchEvent(L, static_cast<Lua::Ref>(listener), nresults);
	}
	void OrvaneLuaDispatchRuntimeEvent(lua_State* L, int nresults)
	{
		Lua::DispatchRuntimeEvent(L, nresults);
	}
	int OrvaneLuaIsListener(lua_State* L, int index, const char* eventName)
	{
		return Lua::IsListener(L, index, eventName) ? 1 : 0;
	}
	void OrvaneLuaPushRuntime(lua_State* L)
	{
		Lua::PushRuntime(L);
	}

	int OrvaneLuaRuntimeDispatchEvent(lua_State* L, int index)
	{
		// Anything but a table is logged and answered with 0 before a listener could see it.
		if (!lua_istable(L, index))
		{
			Kav_Log("[ERROR] Lua::RuntimeDispatchEvent() expected the 'event' at index (%d) to be a Lua table.\n", index);
			return 0;
		}
		return Lua::RuntimeDispatchEvent(L, index, 0);
	}

	void OrvaneLuaNewGCMetatable(lua_State* L, const char* name, lua_CFunction finalizer)
	{
		Lua::NewGCMetatable(L, name, finalizer);
	}
	void OrvaneLuaNewMetatable(lua_State* L, const char* name, const luaL_Reg functions[])
	{
		Lua::NewMetatable(L, name, functions);
	}
	void OrvaneLuaInitializeGCMetatable(lua_State* L, const char* name, lua_CFunction finalizer)
	{
		Lua::InitializeGCMetatable(L, name, finalizer);
	}
	void OrvaneLuaInitializeMetatable(lua_State* L, const char* name, const luaL_Reg functions[])
	{
		Lua::InitializeMetatable(L, name, functions);
	}
	void OrvaneLuaPushUserdata(lua_State* L, void* pointer, const char* metatableName)
	{
		Lua::PushUserdata(L, pointer, metatableName);
	}
	void* OrvaneLuaToUserdata(lua_State* L, int index)
	{
		return Lua::ToUserdata(L, index);
	}
	void* OrvaneLuaCheckUserdata(lua_State* L, int index, const char* metatableName)
	{
		return Lua::CheckUserdata(L, index, metatableName);
	}
	void* OrvaneLuaReleaseUserdata(lua_State* L, int index, const char* metatableName)
	{
		return Lua::ReleaseUserdata(L, index, metatableName);
	}
	void OrvaneLuaRegisterModuleLoader(lua_State* L, const char* name, lua_CFunction loader, int nupvalues)
	{
		Lua::RegisterModuleLoader(L, name, loader, nupvalues);
	}
	void OrvaneLuaRegisterModuleLoaders(lua_State* L, const luaL_Reg list[], int nupvalues)
	{
		Lua::RegisterModuleLoaders(L, list, nupvalues);
	}
	void OrvaneLuaInsertPackageLoader(lua_State* L, lua_CFunction loader, int position)
	{
		// No context goes with the loader here, whereas the runtime passes its archive when it
		// inserts its own package loader.
		Lua::InsertPackageLoader(L, loader, position, NULL);
	}
	int OrvaneLuaPushModule(lua_State* L, const char* name)
	{
		return Lua::PushModule(L, name) ? 1 : 0;
	}

	lua_CFunction OrvaneLuaGetErrorHandler(void)
	{
		return Lua::GetErrorHandler(NULL);
	}
	void OrvaneLuaSetErrorHandler(lua_CFunction handler)
	{
		Lua::SetErrorHandler(handler);
	}
	int OrvaneLuaDoCall(lua_State* L, int nargs, int nresults)
	{
		return Lua::DoCall(L, nargs, nresults);
	}
	int OrvaneLuaDoBuffer(lua_State* L, lua_CFunction chunkLoader, lua_CFunction argumentPusher)
	{
		return Lua::DoBuffer(L, chunkLoader, argumentPusher);
	}
	int OrvaneLuaDoFile(lua_State* L, const char* path, int nargs, int clearStack)
	{
		return Lua::DoFile(L, path, nargs, 0 != clearStack);
	}

	// ----------------------------------------------------------------------------

	const char* OrvaneLibraryClassName(void)
	{
		return kLibraryClassName;
	}

	// Makes the three class modules known to the state; Runtime::OpenLibraries calls it while it
	// sets the state up. Each opener looks for its chunk only when it runs, so a chunk that is
	// absent shows up as a Lua error at that point and not here.
	int OrvaneLibraryInitialize(lua_State* L)
	{
		Kav::LuaStackGuard guard(L, "OrvaneLibraryInitialize");
		static const luaL_Reg kLoaders[] = {
			{ kPrototypeClassName, &OpenPrototype },
			{ kLibraryClassName, &OpenLibrary },
			{ kProviderClassName, &OpenProvider },
			{ NULL, NULL }
		};
		Lua::RegisterModuleLoaders(L, kLoaders, 0);
		return 0;
	}

	// Builds the library table in two stages: first the functions and the four descriptive fields,
	// then a call of OrvaneLibrary:new(library) on it. The result is always 1, with the table made
	// here on the top; what the class's new returns is thrown away, so new has to work on the
	// table it is given.
	int OrvaneLibraryNew(lua_State* L, const char* libName, const char* publisherId, int version, int revision,
		const luaL_Reg libFuncs[], void* context)
	{
		lua_newtable(L);
		int library = lua_gettop(L);
		// Has to run while the new table is on the top. The fields set afterwards win over a
		// function that is registered as name, publisherId, version or revision.
		RegisterFunctions(L, libFuncs, context);

		if (!libName)
		{
			// A missing name is only logged. lua_pushstring pushes nil for a null pointer, so the
			// field stays unset and the library is still made; publisherId below works the same
			// way.
			Kav_Log("ERROR: %s must have a 'name' parameter.\n", "OrvaneLibraryNew");
		}
		lua_pushstring(L, libName);
		lua_setfield(L, library, "name");
		if (!publisherId)
		{
			Kav_Log("ERROR: %s must have a 'publisherId' parameter.\n", "OrvaneLibraryNew");
		}
		lua_pushstring(L, publisherId);
		lua_setfield(L, library, "publisherId");
		lua_pushinteger(L, version);
		lua_setfield(L, library, "version");
		lua_pushinteger(L, revision);
		lua_setfield(L, library, "revision");

		if (!Lua::PushModule(L, kLibraryClassName))
		{
			// Without the class module the table is still handed out, but the class's new has not
			// run on it.
			return 1;
		}
		if (lua_istable(L, -1))
		{
			lua_getfield(L, -1, "new");
			// Orders the stack as new, class, library, which is the call
			// OrvaneLibrary:new(library).
			lua_insert(L, -2);
			lua_pushvalue(L, library);
			Lua::DoCall(L, 2, 1);
		}
		// Whatever the call left, the library table stays on the top.
		lua_settop(L, library);
		return 1;
	}

	// Lets another function build the library and then adds libFuncs to it. Returns 1 with the
	// library on the top, or 0 when there is no factory, it reports no results, or its top result
	// does not pass IsLibrary.
	int OrvaneLibraryNewWithFactory(lua_State* L, lua_CFunction factory, const luaL_Reg libFuncs[], void* context)
	{
		if (!factory)
		{
			return 0;
		}
		int top = lua_gettop(L);
		// The factory is called directly and not through Lua, so it works on the caller's own
		// stack and an error it raises is not caught here.
		int n = factory(L);
		if (n <= 0)
		{
			lua_settop(L, top);
			return 0;
		}
		if (!IsLibrary(L, -1))
		{
			lua_pop(L, n);
			return 0;
		}
		// IsLibrary left the stack as it was, so the library is still on the top, where
		// RegisterFunctions needs it. A function here replaces one of the same name from the
		// factory.
		RegisterFunctions(L, libFuncs, context);
		// Keep the library that was tested, whatever else the factory pushed.
		if (n > 1)
		{
			// With top at 2 and three results in slots 3 to 5, lua_replace moves the library from
			// 5 to 3 and lua_settop(3) drops slot 4.
			lua_replace(L, top + 1);
			lua_settop(L, top + 1);
		}
		return 1;
	}

	// Calls library:setExtension(extension) with the function on the top of the stack. The caller
	// must push a value first, as the top is popped even when it is no function or libIndex is no
	// library.
	void OrvaneLibrarySetExtension(lua_State* L, int libIndex)
	{
		libIndex = AbsoluteIndex(L, libIndex);
		if (lua_isfunction(L, -1) && IsLibrary(L, libIndex))
		{
			lua_getfield(L, libIndex, "setExtension");
			lua_pushvalue(L, libIndex);
			// The method and the library now lie above the extension, which puts it at -3.
			lua_pushvalue(L, -3);
			Lua::DoCall(L, 2, 0);
		}
		lua_pop(L, 1);
	}

	// Registers a provider base module for one library: the name ads gives the module
	// OrvaneProvider.ads. OrvaneLibraryProviderNew builds the same name to require it, so both
	// formats must stay alike.
	void OrvaneLibraryProviderDefine(lua_State* L, const char* libName)
	{
		char moduleName[256];
		snprintf(moduleName, sizeof(moduleName), "%s.%s", kProviderClassName, libName ? libName : "");
		Lua::RegisterModuleLoader(L, moduleName, &ProviderClassLoader, 0);
	}

	// Requires the library's provider base module and calls base:new with a table of name and
	// publisherId. On success only the new provider is left above the caller's values; on failure
	// the stack goes back to its old height and the result is 0.
	int OrvaneLibraryProviderNew(lua_State* L, const char* libName, const char* providerName, const char* publisherId)
	{
		int top = lua_gettop(L);
		lua_getglobal(L, "require");
		lua_pushfstring(L, "%s.%s", kProviderClassName, libName ? libName : "");
		// require raises an error for an unknown module, and the protected call turns that into a
		// status. The table test also catches a loader that gave no class.
		if (0 != Lua::DoCall(L, 1, 1) || !lua_istable(L, -1))
		{
			Kav_Log("ERROR: Could not create a new provider {name=%s, publisherId=%s} for library (%s). The base provider module does not exist.\n",
				providerName, publisherId, libName);
			lua_settop(L, top);
			return 0;
		}
		lua_getfield(L, -1, "new");
		lua_insert(L, -2);
		lua_createtable(L, 0, 2);
		lua_pushstring(L, providerName);
		lua_setfield(L, -2, "name");
		lua_pushstring(L, publisherId);
		lua_setfield(L, -2, "publisherId");
		// A constructor that returns nil counts as a failure just as an error does.
		if (0 != Lua::DoCall(L, 2, 1) || lua_isnil(L, -1))
		{
			Kav_Log("ERROR: Could not create a new provider {name=%s, publisherId=%s} for library (%s). There was an error with the base provider.\n",
				providerName, publisherId, libName);
			lua_settop(L, top);
			return 0;
		}
		return 1;
	}

	// Leaves exactly one value on the stack on each return: the property, or nil when an argument
	// is null, the module cannot be pushed or it is no table. Callers can therefore pop one value
	// without checking.
	void OrvaneLibraryPushProperty(lua_State* L, const char* libName, const char* key)
	{
		if (!libName || !key || !Lua::PushModule(L, libName))
		{
			lua_pushnil(L);
			return;
		}
		if (!lua_istable(L, -1))
		{
			lua_pop(L, 1);
			lua_pushnil(L);
			return;
		}
		lua_getfield(L, -1, key);
		lua_remove(L, -2);
	}

	// Calls a function of the library without passing the library as self;
	// OrvaneLibraryCallMethodV is the counterpart for methods. Gives 0 when the library cannot be
	// had, and otherwise what VCall returns.
	int OrvaneLibraryCallFunctionV(lua_State* L, const char* libName, const char* functionName, const char* format, va_list arguments)
	{
		if (!libName || !functionName || !Lua::PushModule(L, libName))
		{
			return 0;
		}
		if (!lua_istable(L, -1))
		{
			lua_pop(L, 1);
			return 0;
		}
		lua_getfield(L, -1, functionName);
		// Takes the library out from under the function, so that VCall finds only the function
		// there and gets no method name.
		lua_remove(L, -2);
		return Lua::VCall(L, format, arguments, NULL);
	}

	int OrvaneLibraryCallFunction(lua_State* L, const char* libName, const char* functionName, const char* format, ...)
	{
		va_list arguments;
		va_start(arguments, format);
		int result = OrvaneLibraryCallFunctionV(L, libName, functionName, format, arguments);
		// The list may not be read again after the V function has used it, so it is only ended
		// here, before the result is returned.
		va_end(arguments);
		return result;
	}

	// The module stays on the stack and the method name goes to VCall, so the lookup happens there
	// and not here.
	int OrvaneLibraryCallMethodV(lua_State* L, const char* libName, const char* methodName, const char* format, va_list arguments)
	{
		if (!libName || !Lua::PushModule(L, libName))
		{
			return 0;
		}
		return Lua::VCall(L, format, arguments, methodName);
	}

	int OrvaneLibraryCallMethod(lua_State* L, const char* libName, const char* methodName, const char* format, ...)
	{
		va_list arguments;
		va_start(arguments, format);
		int result = OrvaneLibraryCallMethodV(L, libName, methodName, format, arguments);
		va_end(arguments);
		return result;
	}

	// ----------------------------------------------------------------------------

	const char* OrvaneEventNameKey(void)
	{
		// This and the strings below are literals: callers may keep the pointers for good and must
		// not free them.
		return "name";
	}
	const char* OrvaneEventProviderKey(void)
	{
		return "provider";
	}
	const char* OrvaneEventPhaseKey(void)
	{
		return "phase";
	}
	const char* OrvaneEventTypeKey(void)
	{
		return "type";
	}
	const char* OrvaneEventResponseKey(void)
	{
		return "response";
	}
	const char* OrvaneEventIsErrorKey(void)
	{
		return "isError";
	}
	const char* OrvaneEventErrorCodeKey(void)
	{
		return "errorCode";
	}
	const char* OrvaneEventDataKey(void)
	{
		return "data";
	}
	// From here on the strings are names of events, where those above are keys in an event table.
	const char* OrvaneEventAdsRequestName(void)
	{
		return "adsRequest";
	}
	const char* OrvaneEventGameNetworkName(void)
	{
		return "gameNetwork";
	}
	const char* OrvaneEventPopupName(void)
	{
		return "popup";
	}

	int OrvaneExternalPushTexture(lua_State* L, const OrvaneExternalTextureCallbacks* callbacks, void* userData)
	{
		// The size must match exactly. A plugin built against another layout of the structure is
		// turned away before any of its function pointers is read.
		if (!callbacks || sizeof(OrvaneExternalTextureCallbacks) != callbacks->size)
		{
			OrvaneLuaError(L, "TextureResourceExternal - invalid binary version for callback structure; size value isn't valid");
			return 0;
		}
		if (!callbacks->onRequestBitmap || !callbacks->onRequestWidth || !callbacks->onRequestHeight)
		{
			OrvaneLuaError(L, "TextureResourceExternal - bitmap, width and height callbacks are required");
			return 0;
		}
		static uint32_t sCounter = 0;
		char name[32];
		snprintf(name, sizeof(name), "orvane://exTex_%u", (unsigned)sCounter++);

		Kav::Runtime* runtime = Kav::LuaContext::GetRuntime(L);
		if (!runtime)
		{
			return 0;
		}
		Kav::TextureFactory& factory = runtime->GetDisplay().GetTextureFactory();
		Kav::SharedPtr<Kav::TextureResource> resource = factory.CreateExternal(name, *callbacks, userData);
		factory.Retain(resource);
		if (resource.IsNull())
		{
			return 0;
		}
		resource->PushProxy(L);
		return 1;
	}

	void* OrvaneExternalGetUserData(lua_State* L)
	{
		return Kav::TextureResourceExternalAdapter::GetUserData(L);
	}

	// A format that is not listed is no error and counts as 4.
	int OrvaneExternalFormatBPP(int format)
	{
		switch (format)
		{
			case 1: return 1;
			case 2: return 3;
			default: return 4;
		}
	}

	const char* OrvaneVersionBuildString(void)
	{
		return "2022.3674";
	}

	int OrvaneLuaPropertyToJSON(lua_State* L, int index, const char* key, char* buffer, int bufferSize, int position)
	{
		return Kav::LuaPropertyJSON::Append(L, index, key, buffer, bufferSize, position);
	}

} // extern "C"
