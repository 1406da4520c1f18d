#ifndef Kav_Lua_H
#define Kav_Lua_H

#include <stdarg.h>

#include "lua.h"
#include "lauxlib.h"

namespace Kav
{

class MCriticalSection;
class MPlatform;
class String;

// Helpers over the Lua 5.1 API that the engine uses to talk to Lua. The
// exported Orvane* functions forward to them one to one, so their behaviour is
// also the plugin contract.
class Lua
{
	public:
		// A value held from native code: the table holding it (always the
		// registry) and its reference there. Owned by the caller of NewRef.
		struct Reference
		{
				int fTable;
				int fRef;
		};
		typedef Reference* Ref;

	public:
		static lua_State* New(bool openLibraries);
		static void Delete(lua_State* L);

		static void SetOrvaneThread(lua_State* L);
		static lua_State* GetOrvaneThread(lua_State* L);
		static void SetCriticalSection(lua_State* L, MCriticalSection* criticalSection);
		// The bracket set above; null when none was set.
		static MCriticalSection* GetCriticalSection(lua_State* L);

		static int Normalize(lua_State* L, int index);
		// A Lua number as an int, truncated toward zero; NaN and numbers whose
		// integer part is beyond the int range give outOfRange.
		static int ToInt(lua_Number value, int outOfRange);
		// ToInt clamped to the int range; NaN gives 0.
		static int ToClampedInt(lua_Number value);

		static void InitializeContext(lua_State* L, void* context, const char* metatableName);
		static void* GetContext(lua_State* L);

		static Ref NewRef(lua_State* L, int index);
		static void DeleteRef(lua_State* L, Ref ref);
		static bool EqualRef(lua_State* L, Ref ref, int index);

	public:
		// Events and listeners.
		static void NewEvent(lua_State* L, const char* eventName);
		static void PushRuntime(lua_State* L);
		static bool IsListener(lua_State* L, int index, const char* eventName);
		// Calls the referenced listener with the event table on the top. The
		// event is replaced by the nresults results.
		static void DispatchEvent(lua_State* L, Ref ref, int nresults);
		// Runtime:dispatchEvent(event) for the event on the top; exactly
		// max(nresults, 0) values are left in its place.
		static void DispatchRuntimeEvent(lua_State* L, int nresults);
		static int RuntimeDispatchEvent(lua_State* L, int index, int nresults);
		static void AddOrvaneViewListener(lua_State* L, lua_CFunction listener, void* userdata);

	public:
		// Calls and chunks. Errors never escape: callers see a status and
		// nothing of the error on the stack.
		static int DoCall(lua_State* L, int nargs, int nresults);
		// Whether DoCall takes SIGINT while it runs, to interrupt its call (on
		// by default). A host that ends its run on SIGINT and stops Lua code
		// that will not end (LuaInterrupt) turns it off before any call.
		static void SetCallInterrupts(bool enabled);
		static int DoBuffer(lua_State* L, lua_CFunction loader, lua_CFunction pusher);
		static int DoFile(lua_State* L, const char* path, int nargs, bool clearStack);
		static bool PushModule(lua_State* L, const char* name);
		// Formatted call of the function on the top, or of the method
		// methodName of the table on the top. Format characters: b boolean,
		// d integer, f number, l light userdata, p/t copy of a stack index,
		// s string; after '>' one character per result.
		static int VCall(lua_State* L, const char* format, va_list arguments, const char* methodName);
		static lua_CFunction GetErrorHandler(lua_CFunction defaultHandler);
		static void SetErrorHandler(lua_CFunction handler);
		// The reporter behind DefaultErrorHandler; the Lua context registers
		// its own, so that this layer need not know it.
		static void SetDefaultErrorHandler(lua_CFunction handler);
		static int DefaultErrorHandler(lua_State* L);
		// "Runtime error" (2), "Syntax error" (3), "Out of Memory error" (4),
		// "Generic error" otherwise.
		static const char* GetErrorName(int status);

	public:
		// Modules and loaders.
		static void RegisterModuleLoader(lua_State* L, const char* name, lua_CFunction loader, int nupvalues);
		// list ends with an entry whose loader is null.
		static void RegisterModuleLoaders(lua_State* L, const luaL_Reg list[], int nupvalues);
		static int OpenModule(lua_State* L, lua_CFunction chunkLoader);
		static void InsertPackageLoader(lua_State* L, lua_CFunction loader, int position, void* lightUserdata);
		static void PushCachedCFunction(lua_State* L, lua_CFunction function);

	public:
		// Metatables and pointer userdata.
		static void NewGCMetatable(lua_State* L, const char* name, lua_CFunction finalizer);
		static void NewMetatable(lua_State* L, const char* name, const luaL_Reg functions[]);
		static void InitializeGCMetatable(lua_State* L, const char* name, lua_CFunction finalizer);
		static void InitializeMetatable(lua_State* L, const char* name, const luaL_Reg functions[]);
		static void PushUserdata(lua_State* L, void* pointer, const char* metatableName);
		static void* ToUserdata(lua_State* L, int index);
		static void* CheckUserdata(lua_State* L, int index, const char* metatableName);
		// The pointer of a userdata made by PushUserdata with that metatable;
		// null for any other value.
		static void* ToUserdataOf(lua_State* L, int index, const char* metatableName);
		// What every finalizer of a pointer userdata frees: the pointer, cleared
		// in the userdata (a Lua type error for any other value). A game can
		// call __gc itself, so a second call (the collector's own) then frees
		// nothing and every later use finds null.
		static void* ReleaseUserdata(lua_State* L, int index, const char* metatableName);

	public:
		// Deep copy of the source table at sourceIndex onto the destination.
		// Keys and values other than nil, booleans, numbers, strings and tables
		// are skipped, and so is a table that already encloses itself.
		static void CopyTable(lua_State* dst, lua_State* src, int sourceIndex);
		static void CopyValue(lua_State* dst, lua_State* src, int sourceIndex);
};

} // namespace Kav

// Argument helpers.
void Kav_LuaSetNumberField(lua_State* L, const char* key, size_t keyLength, float value);
const void* Kav_LuaConstantForIndex(const void* base, int index);
bool Kav_LuaIsConstantOf(const void* base, const void* value, int count);
int Kav_LuaIndexForConstant(const void* base, const void* value, int count, int defaultIndex);
int Kav_LuaPathForFileArgs(lua_State* L, const Kav::MPlatform& platform, int index, Kav::String& result);

// The body of a preload loader: runs a compiled chunk with the loader's own
// arguments and returns its one result.
extern "C" int OrvaneLuaOpenModule(lua_State* L, lua_CFunction chunkLoader);

#endif
