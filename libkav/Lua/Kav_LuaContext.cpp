/*
 * Creates, sets up, runs and closes a Lua state for the runtime, and reports the errors its code
 * raises. The record passed as the allocator's user data ties a state to its platform, runtime and
 * owner, so static functions can find them from a bare lua_State. New makes the state; Initialize
 * then opens the libraries and, with an owner, runs the init chunk. Files, buffers and that chunk
 * run through DoCall, whose message handler OnError leads to HandleError: log, unhandledError
 * event, alert, and exit if the owner wants it. Syntax and memory errors in files are reported
 * from the returned status instead.
 */
#include "Kav_LuaContext.h"

#include "Kav_Log.h"
#include "Kav_Lua.h"
#include "Kav_LuaBaseLib.h"
#include "Kav_LuaChunkLoaders.h"
#include "Kav_LuaInterrupt.h"
#include "Kav_MLuaContextOwner.h"
#include "Kav_MPlatform.h"
#include "Kav_PathKind.h"
#include "Kav_RegularFile.h"
#include "Kav_SmallBlockCache.h"
#include "Kav_String.h"

#include "lualib.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace Kav
{

namespace
{

// Blocks shrink in place: Lua's accounting takes the new size, the memory
// stays where it is. New blocks and freed ones go through the thread's small
// block cache: every display object's table and proxy come and go with it.
void*
Allocate(void* ud, void* block, size_t oldSize, size_t newSize)
{
	if (0 == newSize)
	{
		SmallBlockCache::Free(block);
		return NULL;
	}
	if (!block)
	{
		return SmallBlockCache::Allocate(newSize);
	}
	// Growth goes straight to realloc, so the cache must hand out blocks that realloc accepts. A
	// 64 byte block shrunk to 40 comes here when it grows to 56, although it would still fit.
	if (newSize > oldSize)
	{
		return realloc(block, newSize);
	}
	// Lua relies on a shrink not failing; returning the same block guarantees that.
	return block;
}

// The allocator's address is the mark of a state made by New: only then is ud a LuaStateRecord,
// and the cast valid. Coroutines share their main state's allocator, so they find the same record.
LuaStateRecord*
GetRecord(lua_State* L)
{
	void* ud = NULL;
	if (!L || lua_getallocf(L, &ud) != &Allocate)
	{
		return NULL;
	}
	return static_cast<LuaStateRecord*>(ud);
}

// Stops the collector while libraries open and restarts it on every way out.
class CollectorPause
{
	public:
		CollectorPause(lua_State* L) :
			fL(L) { lua_gc(L, LUA_GCSTOP, 0); }
		~CollectorPause() { lua_gc(fL, LUA_GCRESTART, 0); }

	private:
		lua_State* fL;
};

// The guard against an error handler reporting its own errors.
class HandlingErrorScope
{
	public:
		HandlingErrorScope(LuaStateRecord& record) :
			fRecord(record) { fRecord.fIsHandlingError = true; }
		~HandlingErrorScope() { fRecord.fIsHandlingError = false; }

	private:
		LuaStateRecord& fRecord;
};

// Stands in for a disabled global, whose name is upvalue 1. It logs and returns no values instead
// of raising, so the calling script runs on.
int
ParserNotLoaded(lua_State* L)
{
	Kav_Log("Error: %s() is not available because the parser is not loaded", lua_tostring(L, lua_upvalueindex(1)));
	return 0;
}

// The traceback without the message it starts with; empty when nothing but
// the heading is left.
const char*
TracebackBody(const char* traceback, const char* message)
{
	// For the message "a.lua:3: boom" the result starts at "\nstack traceback:". It points into
	// the traceback string, which must therefore stay on the Lua stack while the result is in use.
	size_t length = strlen(message);
	if (0 == strncmp(traceback, message, length))
	{
		traceback += length;
	}
	return 0 == strcmp(traceback, "\nstack traceback:") ? "" : traceback;
}

bool
IsLineKnown(lua_State* L)
{
	lua_Debug ar;
	// With OnError running as message handler, level 0 is OnError and level 1 the function that
	// was running when the error was raised. With no such level the answer is false.
	return lua_getstack(L, 1, &ar) && lua_getinfo(L, "l", &ar) && 0 != ar.currentline;
}

bool
ShouldShowError(lua_State* L, const MLuaContextOwner* owner, const char* errorName)
{
	// An explicit choice by the owner wins. Left unset, an error needs a known line or must be a
	// syntax error, which is reported after loading has failed and so may have no running function
	// to ask.
	MLuaContextOwner::ErrorAlerts alerts = owner ? owner->GetErrorAlerts() : MLuaContextOwner::kAlertsUnset;
	if (MLuaContextOwner::kAlertsUnset != alerts)
	{
		return MLuaContextOwner::kAlertsShown == alerts;
	}
	return IsLineKnown(L) || 0 == strcmp(errorName, "Syntax error");
}

// A trapped error ends the application; the status says it failed.
void
ExitOnError(lua_State* L)
{
	if (LUA_TSTRING == lua_type(L, 1))
	{
		Kav_Log("%s", lua_tostring(L, 1));
	}
	Kav_Log("Exiting Application due to trapped Lua script error.");
	fflush(NULL);
	exit(EXIT_FAILURE);
}

// Lua's calls report their errors through the context wherever it is linked in.
const bool kErrorHandlerRegistered = (Lua::SetDefaultErrorHandler(&LuaContext::OnError), true);

} // namespace

// ----------------------------------------------------------------------------

LuaContext*
LuaContext::New(Kav_Allocator* allocator, MPlatform& platform, Runtime* runtime, MLuaContextOwner* owner,
	MCriticalSection* criticalSection)
{
	// The record must be filled before the state exists, since lua_newstate already calls the
	// allocator with it. The context can only follow once there is a state to wrap.
	LuaStateRecord* record = new LuaStateRecord;
	record->fAllocator = allocator;
	record->fPlatform = &platform;
	record->fRuntime = runtime;
	record->fContext = NULL;
	record->fOwner = owner;
	record->fIsHandlingError = false;
	record->fEventSink = NULL;

	lua_State* L = lua_newstate(&Allocate, record);
	if (!L)
	{
		delete record;
		return NULL;
	}
	Lua::SetOrvaneThread(L);
	LuaContext* result = new LuaContext(L);
	record->fContext = result;
	Lua::SetCriticalSection(L, criticalSection);
	return result;
}

void
LuaContext::Delete(LuaContext* context)
{
	if (!context)
	{
		return;
	}
	// Fetched first because the context's destructor closes the state. The record is deleted last:
	// finalizers run during the close and may still look it up.
	LuaStateRecord* record = GetRecord(context->fL);
	delete context;
	delete record;
}

LuaContext::LuaContext(lua_State* L) :
	fL(L)
{
	ValidityHandle validity;
	validity.Create();
	fHandle = LuaStateHandle(validity, L);
}

LuaContext::~LuaContext()
{
	// Finalizers run while the state closes: every handle must already report
	// it gone, so proxies and listeners leave it alone.
	ValidityHandle owner = fHandle.GetValidity();
	owner.Invalidate();
	lua_close(fL);
}

// ----------------------------------------------------------------------------

LuaStateRecord*
LuaContext::GetRecord(lua_State* L)
{
	// The qualifier selects the file's own helper; without it this method would call itself.
	return Kav::GetRecord(L);
}

// Like the getters below, gives null for a null state or one that New did not make.
Kav_Allocator*
LuaContext::GetAllocator(lua_State* L)
{
	LuaStateRecord* record = GetRecord(L);
	return record ? record->fAllocator : NULL;
}

MPlatform*
LuaContext::GetPlatform(lua_State* L)
{
	LuaStateRecord* record = GetRecord(L);
	return record ? record->fPlatform : NULL;
}

Runtime*
LuaContext::GetRuntime(lua_State* L)
{
	LuaStateRecord* record = GetRecord(L);
	return record ? record->fRuntime : NULL;
}

// Also null while New is still building the state, before the context is stored in the record.
LuaContext*
LuaContext::GetContext(lua_State* L)
{
	LuaStateRecord* record = GetRecord(L);
	return record ? record->fContext : NULL;
}

MLuaContextOwner*
LuaContext::GetOwner(lua_State* L)
{
	LuaStateRecord* record = GetRecord(L);
	return record ? record->fOwner : NULL;
}

bool
LuaContext::IsHandlingError() const
{
	LuaStateRecord* record = GetRecord(fL);
	return record && record->fIsHandlingError;
}

void
LuaContext::SetEventSink(MEventSink* sink)
{
	// Only the pointer is kept: deleting the record does not delete the sink.
	LuaStateRecord* record = GetRecord(fL);
	if (record)
	{
		record->fEventSink = sink;
	}
}

MEventSink*
LuaContext::GetEventSink(lua_State* L)
{
	LuaStateRecord* record = GetRecord(L);
	return record ? record->fEventSink : NULL;
}

bool
LuaContext::HasRuntime(lua_State* L)
{
	return NULL != GetRuntime(L);
}

// ----------------------------------------------------------------------------

int
LuaContext::DoCall(lua_State* L, int narg, int nresults)
{
	// The function's index. With 5 values on the stack and 2 arguments it is 3; the handler goes
	// in at 3 and the function moves up to 4. Removing index 3 afterwards leaves the results, or
	// the error value, where the function was.
	int base = lua_gettop(L) - narg;
	lua_pushcfunction(L, &OnError);
	lua_insert(L, base);
	int status = lua_pcall(L, narg, nresults, base);
	lua_remove(L, base);
	if (0 != status)
	{
		lua_gc(L, LUA_GCCOLLECT, 0);
	}
	return status;
}

int
LuaContext::DoBufferOnState(lua_State* L, lua_CFunction loader, lua_CFunction pusher)
{
	int status = loader(L);
	// The arguments must be pushed after the chunk, because DoCall expects the function below
	// them.
	int narg = pusher ? pusher(L) : 0;
	if (0 != status)
	{
		// The error value is left for the caller, the arguments are not.
		lua_pop(L, narg);
		return status;
	}
	status = DoCall(L, narg, 0);
	// LUA_ERRRUN was already reported by OnError inside the call. Lua does not run the message
	// handler for a memory error, so that status is reported here, without an event.
	if (0 != status && LUA_ERRRUN != status && !lua_isnil(L, -1))
	{
		HandleError(L, GetErrorName(status), false);
		lua_pop(L, 1);
	}
	return status;
}

int
LuaContext::DoFileOnState(lua_State* L, const char* path, int narg, bool clear)
{
	int status = luaL_loadfile(L, path);
	if (0 == status)
	{
		// The arguments were pushed before the chunk was loaded, so the chunk has to move below
		// them: a, b, chunk becomes chunk, a, b.
		lua_insert(L, -(narg + 1));
		status = DoCall(L, narg, clear ? 0 : LUA_MULTRET);
	}
	else if (narg > 0)
	{
		// Only the error value stays: drop the arguments below it.
		lua_insert(L, -(narg + 1));
		lua_pop(L, narg);
	}
	if (0 != status && LUA_ERRRUN != status && !lua_isnil(L, -1))
	{
		HandleError(L, GetErrorName(status), false);
		lua_pop(L, 1);
	}
	return status;
}

const char*
LuaContext::GetErrorName(int status)
{
	return Lua::GetErrorName(status);
}

int
LuaContext::HandleError(lua_State* L, const char* errorName, bool dispatchEvent)
{
	// Code stopped on request is reported once; the run then ends as it was
	// asked to end, not as a trapped error would end it.
	bool isStopped = LuaInterrupt::EndStop();
	int messageIndex = lua_gettop(L);
	// A table or nil as the error value goes back unchanged and unlogged. Numbers pass, since
	// lua_isstring accepts them.
	if (!lua_isstring(L, messageIndex))
	{
		return 1;
	}
	const char* message = lua_tostring(L, messageIndex);

	lua_getglobal(L, "debug");
	if (!lua_istable(L, -1))
	{
		lua_pop(L, 1);
		return 1;
	}
	lua_getfield(L, -1, "traceback");
	if (!lua_isfunction(L, -1))
	{
		lua_pop(L, 2);
		return 1;
	}
	lua_pushvalue(L, messageIndex);
	// Level 0 is traceback itself and level 1 the running OnError, so 2 starts the trace at the
	// code that raised the error.
	lua_pushinteger(L, 2);
	// Scripts can replace debug.traceback, so it is called protected and its result checked.
	// Either way one value lies above the debug table, and both are popped.
	if (0 != lua_pcall(L, 2, 1, 0) || !lua_isstring(L, -1))
	{
		lua_pop(L, 2);
		return 1;
	}
	// Drops the debug table but keeps the traceback string, which the pointer below refers to and
	// which OnError returns as the new error value.
	lua_remove(L, -2);
	const char* traceback = TracebackBody(lua_tostring(L, -1), message);

	Kav_Log("ERROR: %s\n%s%s\n", errorName, message, traceback);

	// Without a runtime nobody listens for unhandledError or shows alerts.
	LuaStateRecord* record = GetRecord(L);
	if (!record || !record->fRuntime)
	{
		return 1;
	}
	// Set while a listener or custom handler for an earlier error is running. The new error has
	// been logged above; dispatching it too could recurse without end.
	if (record->fIsHandlingError)
	{
		Kav_Log("ERROR: Preventing recursive custom error handler call! Errors in error handle will not be handled by itself.\n\n");
		return 1;
	}

	HandlingErrorScope handling(*record);
	bool isUnhandled = dispatchEvent ? DispatchUnhandledError(L, message, traceback) : true;
	// A message carrying a Java stack trace is shown even when a listener handled it or the owner
	// turned alerts off.
	if (strstr(message, "\nJava Stack Trace:") || (isUnhandled && ShouldShowError(L, record->fOwner, errorName)))
	{
		lua_CFunction customHandler = Lua::GetErrorHandler(NULL);
		if (customHandler)
		{
			// The handler is called directly as a C function on this stack, so whatever it leaves
			// is cut off to keep the traceback on the top.
			int top = lua_gettop(L);
			customHandler(L);
			lua_settop(L, top);
		}
		else
		{
			record->fPlatform->RuntimeErrorNotification(errorName, message, traceback);
		}
	}
	if (!isStopped && record->fOwner && record->fOwner->ExitsOnError())
	{
		ExitOnError(L);
	}
	return 1;
}

// The message handler for DoCall. Its one result replaces the error value that lua_pcall leaves.
int
LuaContext::OnError(lua_State* L)
{
	return HandleError(L, "Runtime error", true);
}

lua_CFunction
LuaContext::GetDefaultErrorHandler()
{
	return &OnError;
}

int
LuaContext::OnPanic(lua_State* L)
{
	return 0;
}

// A finalizer's error reaches us here, in the middle of whatever collection
// step ran it: it is only logged, since unwinding from there could leave the
// engine's own code half done and no listener can be safely called there.
int
LuaContext::OnFinalizerError(lua_State* L)
{
	const char* message = lua_tostring(L, -1);
	Kav_Log("ERROR: Runtime error in a finalizer (__gc): %s\n", message ? message : "(error object is not a string)");
	return 0;
}

bool
LuaContext::DispatchUnhandledError(lua_State* L, const char* message, const char* stackTrace)
{
	if (!HasRuntime(L))
	{
		return false;
	}
	int top = lua_gettop(L);
	Lua::NewEvent(L, "unhandledError");
	lua_pushstring(L, message);
	lua_setfield(L, -2, "errorMessage");
	lua_pushstring(L, stackTrace);
	lua_setfield(L, -2, "stackTrace");
	// Exactly one result is requested, so index -1 below is the listener's answer, or nil if there
	// was none.
	Lua::DispatchRuntimeEvent(L, 1);
	// Only a listener answering exactly true handles the error.
	bool result = !(lua_isboolean(L, -1) && lua_toboolean(L, -1));
	lua_settop(L, top);
	return result;
}

// Does not return. It exits whatever the owner's setting; with that setting on, HandleError may
// already have ended the process.
int
LuaContext::HandleErrorAndExit(lua_State* L)
{
	HandleError(L, "Runtime error", true);
	if (LUA_TSTRING == lua_type(L, 1))
	{
		fprintf(stderr, "%s\n", lua_tostring(L, 1));
	}
	fprintf(stderr, "Exiting Application due to trapped Lua script error.\n");
	fflush(NULL);
	exit(EXIT_FAILURE);
}

bool
LuaContext::IsCompiledLuaFile(const char* path)
{
	FILE* file = RegularFile::OpenStream(path);
	if (!file)
	{
		return false;
	}
	int c = fgetc(file);
	// A first line starting with '#' is skipped, as luaL_loadfile does, so the byte tested is the
	// first one of the next line. Precompiled chunks begin with the escape character, 27. An empty
	// file gives EOF and so false.
	if ('#' == c)
	{
		while (EOF != c && '\n' != c)
		{
			c = fgetc(file);
		}
		c = fgetc(file);
	}
	fclose(file);
	return 27 == c;
}

void
LuaContext::RegisterModuleLoader(lua_State* L, const char* name, lua_CFunction loader, int nupvalues)
{
	Lua::RegisterModuleLoader(L, name, loader, nupvalues);
}

void
LuaContext::RegisterModuleLoaders(lua_State* L, const luaL_Reg list[], int nupvalues)
{
	Lua::RegisterModuleLoaders(L, list, nupvalues);
}

// ----------------------------------------------------------------------------

void
LuaContext::Initialize(MPlatform& platform, MLuaContextOwner* owner)
{
	lua_State* L = fL;
	lua_atpanic(L, &OnPanic);
	lua_atgcerror(L, &OnFinalizerError);
	// Must come before the libraries open: the package library reads LUA_PATH and LUA_CPATH from
	// the environment at that moment.
	SetPackagePaths(L, platform);

	{
		CollectorPause pause(L);
		OpenBaseLibraries(L);
		if (owner)
		{
			owner->OpenLibraries(L);
		}
	}
	if (!owner)
	{
		return;
	}

	// The owner's hooks run in a fixed order: its libraries are opened with the collector stopped,
	// then it is told so, then init runs, then it is told again. The collector is running again
	// from here on.
	owner->DidOpenLibraries(L);
	RunInit(L);
	owner->DidRunInit(L);
}

void
LuaContext::SetPackagePaths(lua_State* L, MPlatform& platform)
{
	Kav_Allocator* allocator = platform.GetAllocator();
	String system(allocator);
	String plugins(allocator);
	String resources(allocator);
	platform.PathForFile(NULL, MPlatform::SystemResourceDirectory, 0, system);
	platform.PathForFile(NULL, MPlatform::PluginsDirectory, 0, plugins);
	platform.PathForFile(NULL, MPlatform::ResourceDirectory, 0, resources);

	// The Lua stack serves as string storage: top + 1 holds the Lua path, top + 2 the C path. With
	// resources /r, system /s and plugins /p they end as "/p/?.lua;/r/?.lua;/s/?.lua;" and
	// "/p/?.so;./?.so;/s/?.so;", so plugins are searched first.
	int top = lua_gettop(L);
	lua_pushfstring(L, "%s/?.lua;%s/?.lua;", resources.GetString(), system.GetString());
	lua_pushfstring(L, "./?.so;%s/?.so;", system.GetString());
	if (plugins.GetString())
	{
		lua_pushfstring(L, "%s/?.lua;%s", plugins.GetString(), lua_tostring(L, top + 1));
		lua_replace(L, top + 1);
		lua_pushfstring(L, "%s/?.so;%s", plugins.GetString(), lua_tostring(L, top + 2));
		lua_replace(L, top + 2);
	}
	setenv("LUA_PATH", lua_tostring(L, top + 1), 1);
	setenv("LUA_CPATH", lua_tostring(L, top + 2), 1);
	// The strings can go now, as setenv has made its own copies.
	lua_settop(L, top);
}

void
LuaContext::OpenBaseLibraries(lua_State* L)
{
	int top = lua_gettop(L);
	luaL_openlibs(L);
	Kav_LuaOpenBaseLib(L);
	// Drops the library table that Kav_LuaOpenBaseLib leaves on the stack.
	lua_settop(L, top);
}

void
LuaContext::RunInit(lua_State* L)
{
	lua_CFunction loader = LuaChunkLoaders::FindChunkLoader("init");
	if (!loader)
	{
		return;
	}
	int top = lua_gettop(L);
	int status = loader(L);
	if (0 == status)
	{
		// The log function is the init chunk's only argument, pushed above the chunk that the
		// loader left.
		lua_pushcfunction(L, &Kav_LuaLogText);
		status = DoCall(L, 1, 0);
	}
	if (0 != status && LUA_ERRRUN != status && !lua_isnil(L, -1))
	{
		HandleError(L, GetErrorName(status), false);
	}
	// Clears what is left on every path, including an error value that OnError has already
	// reported.
	lua_settop(L, top);
}

void
LuaContext::DisableParser()
{
	static const char* const kNames[] = { "dofile", "load", "loadfile" };
	for (const char* name : kNames)
	{
		// The name becomes the closure's upvalue, so one C function serves every entry and can
		// still log which was called.
		lua_pushstring(fL, name);
		lua_pushcclosure(fL, &ParserNotLoaded, 1);
		lua_setglobal(fL, name);
	}
}

int
LuaContext::DoBuffer(lua_CFunction loader, lua_CFunction pusher)
{
	return DoBufferOnState(fL, loader, pusher);
}

int
LuaContext::DoFile(const char* path, int narg, bool clear)
{
	return DoFileOnState(fL, path, narg, clear);
}

int
LuaContext::DoMainFile(const char* path, int flag, int narg)
{
	// Always clears, so the main file's return values are discarded.
	return DoFileOnState(fL, path, narg, true);
}

void
LuaContext::Collect()
{
	lua_gc(fL, LUA_GCCOLLECT, 0);
}

} // namespace Kav
