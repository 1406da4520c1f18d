#ifndef Kav_LuaContext_H
#define Kav_LuaContext_H

#include "Kav_Allocator.h"
#include "Kav_LuaStateHandle.h"

#include "lua.h"
#include "lauxlib.h"

#include <vector>

namespace Kav
{

class LuaContext;
class MCriticalSection;
class MEventSink;
class MLuaContextOwner;
class MPlatform;
class Runtime;

// The user data of the state's allocation function: through it any code
// holding a lua_State* finds the runtime, the platform and the context.
struct LuaStateRecord
{
		Kav_Allocator* fAllocator;
		MPlatform* fPlatform;
		Runtime* fRuntime;
		LuaContext* fContext;
		MLuaContextOwner* fOwner;
		MEventSink* fEventSink;
		// Guards against an error handler reporting its own errors.
		bool fIsHandlingError;
		// Registry references of the values in LuaStateSlot slots, by
		// number; 0 for a slot not set yet.
		std::vector<int> fSlotRefs;
		// Lua::PushCachedCFunction's last functions, by a hash of their
		// address: each entry's reference holds the function's one closure.
		struct CachedFunction
		{
				lua_CFunction function;
				int ref;
		};
		enum
		{
			kNumCachedFunctions = 64
		};
		CachedFunction fCachedFunctions[kNumCachedFunctions] = {};
};

// Owns the engine's one Lua state, prepares it for an application, runs chunks
// protected and is the central reporter of Lua errors.
class LuaContext
{
	public:
		// Null when no state could be made. The runtime is only handed on to
		// the libraries (GetRuntime); the owner decides how errors are reported.
		static LuaContext* New(Kav_Allocator* allocator, MPlatform& platform, Runtime* runtime,
			MLuaContextOwner* owner = nullptr, MCriticalSection* criticalSection = nullptr);
		static void Delete(LuaContext* context);

	public:
		// The record's fields; null (false) for a state not made by New.
		static Kav_Allocator* GetAllocator(lua_State* L);
		static MPlatform* GetPlatform(lua_State* L);
		static Runtime* GetRuntime(lua_State* L);
		static LuaContext* GetContext(lua_State* L);
		static MLuaContextOwner* GetOwner(lua_State* L);
		static bool HasRuntime(lua_State* L);
		// Where asynchronous producers post their events; null without one.
		static MEventSink* GetEventSink(lua_State* L);
		// The state's record; null for a state not made by New.
		static LuaStateRecord* GetRecord(lua_State* L);

	public:
		// Protected call with OnError as the message handler. On failure the
		// error value stays on the top for the caller.
		static int DoCall(lua_State* L, int narg, int nresults);
		static int DoBufferOnState(lua_State* L, lua_CFunction loader, lua_CFunction pusher);
		static int DoFileOnState(lua_State* L, const char* path, int narg, bool clear);

		// The central report of the error value on the top: log with a
		// traceback, the unhandledError event, the platform's alert, the exit
		// on error. Leaves the traceback on the top; returns 1.
		static int HandleError(lua_State* L, const char* errorName, bool dispatchEvent);
		static int OnError(lua_State* L);
		static lua_CFunction GetDefaultErrorHandler();
		static int OnPanic(lua_State* L);
		static int OnFinalizerError(lua_State* L);
		static bool DispatchUnhandledError(lua_State* L, const char* message, const char* stackTrace);
		static int HandleErrorAndExit(lua_State* L);
		static bool IsCompiledLuaFile(const char* path);

		// "Runtime error" (2), "Syntax error" (3), "Out of Memory error" (4),
		// "Generic error" otherwise.
		static const char* GetErrorName(int status);

		static void RegisterModuleLoader(lua_State* L, const char* name, lua_CFunction loader, int nupvalues);
		static void RegisterModuleLoaders(lua_State* L, const luaL_Reg list[], int nupvalues);

	public:
		// Opens the base libraries, then the owner's with their preloads (none
		// without an owner) and runs the built-in init chunk.
		void Initialize(MPlatform& platform, MLuaContextOwner* owner);
		bool IsHandlingError() const;
		void SetEventSink(MEventSink* sink);
		void DisableParser();

		int DoBuffer(lua_CFunction loader, lua_CFunction pusher);
		int DoFile(const char* path, int narg, bool clear);
		int DoMainFile(const char* path, int flag, int narg);
		void Collect();

		lua_State* L() const { return fL; }
		const LuaStateHandle& GetHandle() const { return fHandle; }

	private:
		LuaContext(lua_State* L);
		~LuaContext();

		LuaContext(const LuaContext&) = delete;
		LuaContext& operator=(const LuaContext&) = delete;

		static void SetPackagePaths(lua_State* L, MPlatform& platform);
		static void OpenBaseLibraries(lua_State* L);
		static void RunInit(lua_State* L);

	private:
		lua_State* fL;
		LuaStateHandle fHandle;
};

} // namespace Kav

#endif
