/*
 * Wraps the Lua C API for the runtime: creating states, registry values, event dispatch, protected
 * calls, module loaders, userdata and copying between states. DispatchEvent, DoFile, VCall and
 * others go through DoCall, which adds the message handler, the SIGINT guard and error reporting.
 * The thread, critical section and context are stored per Lua state in its registry, while the
 * error handlers and interrupt state are statics shared by the whole process. DispatchEvent and
 * DispatchRuntimeEvent run between Begin and End of the section set by SetCriticalSection.
 */
#include "Kav_Lua.h"

#include "Kav_Log.h"
#include "Kav_LuaContext.h"
#include "Kav_LuaDirectory.h"
#include "Kav_MCriticalSection.h"
#include "Kav_MPlatform.h"
#include "Kav_String.h"

#include "lualib.h"

#include <signal.h>
#include <stdint.h>
#include <string.h>

#include <vector>

namespace Kav
{

namespace
{

// Registry keys. All coroutines of a state share one registry, so a value stored through one is
// found through the others.
const char kThreadKey[] = "_orvane.thread.Kav_Lua";
const char kCriticalSectionKey[] = "_orvane.criticalSection.Kav_Lua";
const char kContextKey[] = "OrvaneGlobalContext";

// sErrorHandler replaces the handler DoCall would use, while sDefaultErrorHandler is what
// DefaultErrorHandler forwards to. Both apply to every state in the process.
lua_CFunction sErrorHandler = NULL;
lua_CFunction sDefaultErrorHandler = NULL;

// Logs a failure that the message handler did not see (anything but a runtime
// error) and removes the error value.
void
ReportAndPopError(lua_State* L, int status)
{
	if (!lua_isnil(L, -1) && status != LUA_ERRRUN)
	{
		const char* message = lua_tostring(L, -1);
		Kav_Log("ERROR: %s\n%s\n", Lua::GetErrorName(status), message ? message : "(error object is not a string)");
	}
	lua_pop(L, 1);
}

// SIGINT interrupts the Lua call in progress. Calls nest (a listener calls
// native code that calls Lua again), so the outermost call installs the
// handler and restores whatever action was there before, and each call
// restores the state its caller was running. A host that handles SIGINT
// itself switches this off (sIsEnabled) before any call.
class InterruptScope
{
	public:
		InterruptScope(lua_State* L) :
			fPreviousState(sState)
		{
			// Set before the handler is installed, so that OnSignal has a state to put its hook
			// on.
			sState = L;
			// With two nested calls the depth goes 0, 1, 2, and only the step from 0 installs; on
			// the way out only the step back to 0 restores.
			if (0 == sDepth++ && sIsEnabled)
			{
				struct sigaction action;
				memset(&action, 0, sizeof(action));
				action.sa_handler = &OnSignal;
				sigemptyset(&action.sa_mask);
				sigaction(SIGINT, &action, &sPreviousAction);
			}
		}

		~InterruptScope()
		{
			if (0 == --sDepth && sIsEnabled)
			{
				sigaction(SIGINT, &sPreviousAction, NULL);
			}
			sState = fPreviousState;
		}

		static bool sIsEnabled;

	private:
		static void OnHook(lua_State* L, lua_Debug*)
		{
			// The hook removes itself first; with a count of 1 it would otherwise fire again on
			// the instructions that follow the error.
			lua_sethook(L, NULL, 0, 0);
			luaL_error(L, "interrupted!");
		}

		// A second interrupt goes to whoever handled SIGINT before.
		static void OnSignal(int)
		{
			sigaction(SIGINT, &sPreviousAction, NULL);
			// Only a hook is set here, since raising a Lua error would jump out of the signal
			// handler. The mask and the count of 1 make the hook fire at the next call, return or
			// instruction.
			lua_sethook(sState, &OnHook, LUA_MASKCALL | LUA_MASKRET | LUA_MASKCOUNT, 1);
		}

	private:
		// The state of the enclosing call, or NULL for the outermost one.
		lua_State* fPreviousState;

		// Volatile because the signal handler reads it while normal code changes it.
		static lua_State* volatile sState;
		static int sDepth;
		static struct sigaction sPreviousAction;
};

bool InterruptScope::sIsEnabled = true;
lua_State* volatile InterruptScope::sState = NULL;
int InterruptScope::sDepth = 0;
struct sigaction InterruptScope::sPreviousAction;

// Begins the registered critical section and ends it on every way out,
// including a Lua error raised in between.
class CriticalSectionScope
{
	public:
		CriticalSectionScope(lua_State* L) :
			fSection(NULL)
		{
			lua_getfield(L, LUA_REGISTRYINDEX, kCriticalSectionKey);
			fSection = static_cast<MCriticalSection*>(lua_touserdata(L, -1));
			// Without a registered section the value is nil and fSection stays NULL, so the scope
			// does nothing.
			lua_pop(L, 1);
			if (fSection)
			{
				fSection->Begin();
			}
		}

		~CriticalSectionScope()
		{
			if (fSection)
			{
				fSection->End();
			}
		}

	private:
		MCriticalSection* fSection;
};

// Raises the formatted message as the Lua error, without a position prefix.
int
RaiseError(lua_State* L, const char* format, const char* argument)
{
	lua_pushfstring(L, format, argument);
	// lua_error does not return, and callers count on that: the code after a RaiseError call is
	// not reached.
	return lua_error(L);
}

// Pushes the event's name (nil for an event that is not a table) and returns
// it when it is a string.
const char*
PushEventName(lua_State* L, int eventIndex)
{
	if (!lua_istable(L, eventIndex))
	{
		// A value is pushed on this path too, so callers can always remove exactly one.
		lua_pushnil(L);
		return NULL;
	}
	lua_getfield(L, eventIndex, "name");
	// The type is compared directly because lua_isstring would accept numbers too. The returned
	// text is valid while the string stays on the stack.
	return lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : NULL;
}

// The chain of source tables being copied, so a table that encloses itself
// is refused instead of copied for ever.
typedef std::vector<const void*> TablePath;

bool
IsOnPath(const TablePath& path, const void* table)
{
	for (const void* p : path)
	{
		if (p == table)
		{
			return true;
		}
	}
	return false;
}

// For a table this also reserves stack room in both states, three slots each: dst needs the new
// table, a key and a value. If a stack cannot grow, the table is refused.
bool
IsCopyable(lua_State* dst, lua_State* src, int index, const TablePath& path)
{
	switch (lua_type(src, index))
	{
		case LUA_TNIL:
		case LUA_TBOOLEAN:
		case LUA_TNUMBER:
		case LUA_TSTRING:
			return true;
		case LUA_TTABLE:
			return !IsOnPath(path, lua_topointer(src, index))
				&& lua_checkstack(src, 3) && lua_checkstack(dst, 3);
		default:
			return false;
	}
}

// Declared ahead because the two copy functions call each other for nested tables.
void CopyTableOnPath(lua_State* dst, lua_State* src, int sourceIndex, TablePath& path);

// Pushes a copy of a value that IsCopyable accepted.
void
CopyValueOnPath(lua_State* dst, lua_State* src, int sourceIndex, TablePath& path)
{
	switch (lua_type(src, sourceIndex))
	{
		case LUA_TBOOLEAN:
			lua_pushboolean(dst, lua_toboolean(src, sourceIndex));
			break;
		case LUA_TNUMBER:
			lua_pushnumber(dst, lua_tonumber(src, sourceIndex));
			break;
		case LUA_TSTRING:
		{
			// Copied by length, so strings with embedded zero bytes arrive whole.
			size_t length = 0;
			const char* text = lua_tolstring(src, sourceIndex, &length);
			lua_pushlstring(dst, text, length);
			break;
		}
		case LUA_TTABLE:
			CopyTableOnPath(dst, src, sourceIndex, path);
			break;
		default:
			lua_pushnil(dst);
			break;
	}
}

// sourceIndex must be absolute, since the loop pushes keys and values onto src and would shift a
// relative index. The copy is left on top of dst.
void
CopyTableOnPath(lua_State* dst, lua_State* src, int sourceIndex, TablePath& path)
{
	lua_newtable(dst);
	path.push_back(lua_topointer(src, sourceIndex));
	lua_pushnil(src);
	while (lua_next(src, sourceIndex))
	{
		int valueIndex = lua_gettop(src);
		int keyIndex = valueIndex - 1;
		// A pair is dropped as a whole when its key or its value cannot be copied, for example a
		// function.
		if (IsCopyable(dst, src, keyIndex, path) && IsCopyable(dst, src, valueIndex, path))
		{
			// The copy reads the key by its actual type; converting a number key to a string in
			// place would confuse lua_next.
			CopyValueOnPath(dst, src, keyIndex, path);
			CopyValueOnPath(dst, src, valueIndex, path);
			lua_rawset(dst, -3);
		}
		// Drops the value but keeps the key, from which lua_next continues.
		lua_pop(src, 1);
	}
	// Only enclosing tables stay on the path. A table held by two fields is therefore copied
	// twice, while one that contains itself is left out at that point.
	path.pop_back();
}

// Accepts the known letters and at most one '>': "sd>d" passes, "d>>" does not. An empty format is
// valid and means no arguments and no results.
bool
IsValidCallFormat(const char* format)
{
	for (const char* c = format; *c; ++c)
	{
		if (!strchr("bdflpts>", *c) || ('>' == *c && strchr(c + 1, '>')))
		{
			return false;
		}
	}
	return true;
}

// Pushes the arguments of format up to '>'; returns their count and sets
// nresults to the number of characters after '>'.
int
PushCallArguments(lua_State* L, const char* format, va_list arguments, int& nresults)
{
	int nargs = 0;
	nresults = 0;
	for (const char* c = format; *c; ++c)
	{
		if ('>' == *c)
		{
			// The letters after '>' are only counted: "s>dd" pushes one string and asks for two
			// results.
			nresults = (int)strlen(c + 1);
			break;
		}
		luaL_checkstack(L, 1, "too many arguments");
		switch (*c)
		{
			case 'b':
				// A bool passed through variable arguments is promoted to int, so it must be read
				// as int.
				lua_pushboolean(L, va_arg(arguments, int));
				break;
			case 'd':
				lua_pushinteger(L, va_arg(arguments, int));
				break;
			case 'f':
				lua_pushnumber(L, va_arg(arguments, double));
				break;
			case 'l':
				lua_pushlightuserdata(L, va_arg(arguments, void*));
				break;
			case 'p':
			case 't':
				// The argument is a stack index, resolved at this moment. A negative one also
				// counts the arguments pushed before it: in "dt", -1 names the integer just
				// pushed.
				lua_pushvalue(L, va_arg(arguments, int));
				break;
			case 's':
				lua_pushstring(L, va_arg(arguments, const char*));
				break;
		}
		++nargs;
	}
	return nargs;
}

// Leaves package.preload on the top; false (nothing pushed) without one.
bool
PushPreloadTable(lua_State* L)
{
	lua_getglobal(L, "package");
	if (!lua_istable(L, -1))
	{
		lua_pop(L, 1);
		return false;
	}
	lua_getfield(L, -1, "preload");
	lua_remove(L, -2);
	if (!lua_istable(L, -1))
	{
		lua_pop(L, 1);
		return false;
	}
	return true;
}

} // namespace

// ----------------------------------------------------------------------------

lua_State*
Lua::New(bool openLibraries)
{
	// luaL_newstate returns NULL when memory runs out; the libraries are then skipped and the
	// caller gets the NULL.
	lua_State* L = luaL_newstate();
	if (L && openLibraries)
	{
		luaL_openlibs(L);
	}
	return L;
}

void
Lua::Delete(lua_State* L)
{
	lua_close(L);
}

void
Lua::SetOrvaneThread(lua_State* L)
{
	lua_pushlightuserdata(L, L);
	lua_setfield(L, LUA_REGISTRYINDEX, kThreadKey);
}

// Returns the thread stored by SetOrvaneThread, whichever coroutine asks, or NULL if none was
// stored.
lua_State*
Lua::GetOrvaneThread(lua_State* L)
{
	lua_getfield(L, LUA_REGISTRYINDEX, kThreadKey);
	lua_State* result = static_cast<lua_State*>(lua_touserdata(L, -1));
	lua_pop(L, 1);
	return result;
}

// Only the pointer is stored, so the section must outlive its use by this state. Passing NULL
// turns the bracketing off.
void
Lua::SetCriticalSection(lua_State* L, MCriticalSection* criticalSection)
{
	lua_pushlightuserdata(L, criticalSection);
	lua_setfield(L, LUA_REGISTRYINDEX, kCriticalSectionKey);
}

MCriticalSection*
Lua::GetCriticalSection(lua_State* L)
{
	lua_getfield(L, LUA_REGISTRYINDEX, kCriticalSectionKey);
	MCriticalSection* section = static_cast<MCriticalSection*>(lua_touserdata(L, -1));
	lua_pop(L, 1);
	return section;
}

int
Lua::Normalize(lua_State* L, int index)
{
	// Pseudo-indices (registry, environment, globals, upvalues) stay as they are.
	if (index < 0 && index > LUA_REGISTRYINDEX)
	{
		// With five values on the stack, -1 becomes 5 and -2 becomes 4.
		return lua_gettop(L) + index + 1;
	}
	return index;
}

// Truncates towards zero: 2147483647.9 gives 2147483647, while 2147483648.0 gives outOfRange. NaN
// fails both comparisons and gives outOfRange too.
int
Lua::ToInt(lua_Number value, int outOfRange)
{
	// The open bounds take in every number that truncates into the range.
	if (!(value > -2147483649.0 && value < 2147483648.0))
	{
		return outOfRange;
	}
	return (int)value;
}

int
Lua::ToClampedInt(lua_Number value)
{
	// The fallback follows the sign: 3e9 gives 2147483647, -3e9 gives -2147483648 and NaN, neither
	// above nor below zero, gives 0.
	return ToInt(value, value > 0 ? 2147483647 : (value < 0 ? -2147483647 - 1 : 0));
}

// Stores the context as a typed userdata when a metatable name is given, otherwise as a bare
// pointer. A NULL context leaves an earlier one in place.
void
Lua::InitializeContext(lua_State* L, void* context, const char* metatableName)
{
	if (!context)
	{
		return;
	}
	if (metatableName)
	{
		PushUserdata(L, context, metatableName);
	}
	else
	{
		lua_pushlightuserdata(L, context);
	}
	lua_setfield(L, LUA_REGISTRYINDEX, kContextKey);
}

void*
Lua::GetContext(lua_State* L)
{
	lua_getfield(L, LUA_REGISTRYINDEX, kContextKey);
	// Light userdata is the pointer itself, while full userdata holds it in a block, hence the two
	// ways to read it. A missing entry gives NULL.
	void* result = lua_islightuserdata(L, -1) ? lua_touserdata(L, -1) : ToUserdata(L, -1);
	lua_pop(L, 1);
	return result;
}

// The registry entry keeps the value from being collected until DeleteRef is called, which also
// frees the Reference allocated here.
Lua::Ref
Lua::NewRef(lua_State* L, int index)
{
	Ref result = new Reference;
	result->fTable = LUA_REGISTRYINDEX;
	lua_pushvalue(L, index);
	result->fRef = luaL_ref(L, result->fTable);
	return result;
}

void
Lua::DeleteRef(lua_State* L, Ref ref)
{
	if (!ref)
	{
		return;
	}
	luaL_unref(L, ref->fTable, ref->fRef);
	delete ref;
}

bool
Lua::EqualRef(lua_State* L, Ref ref, int index)
{
	if (!ref)
	{
		return false;
	}
	// Made absolute before the referenced value is pushed; otherwise -1 would compare that value
	// with itself.
	index = Normalize(L, index);
	lua_rawgeti(L, ref->fTable, ref->fRef);
	bool result = lua_equal(L, index, -1);
	lua_pop(L, 1);
	return result;
}

// ----------------------------------------------------------------------------

void
Lua::NewEvent(lua_State* L, const char* eventName)
{
	if (!L || !eventName)
	{
		// Nothing is pushed on this path, so the caller has no event table on the stack.
		Kav_Log("ERROR: Lua::NewEvent: missing parameter (L: %p, eventName: %s)\n", (void*)L, eventName ? eventName : "(null)");
		return;
	}
	lua_createtable(L, 0, 4);
	lua_pushstring(L, eventName);
	lua_setfield(L, -2, "name");
}

void
Lua::PushRuntime(lua_State* L)
{
	lua_getglobal(L, "Runtime");
}

// A function listens to every event; a table only to those for which it has a function under the
// event's name. The lookup honours __index, so inherited methods count.
bool
Lua::IsListener(lua_State* L, int index, const char* eventName)
{
	switch (lua_type(L, index))
	{
		case LUA_TFUNCTION:
			return true;
		case LUA_TTABLE:
		{
			lua_getfield(L, index, eventName);
			bool result = lua_isfunction(L, -1);
			lua_pop(L, 1);
			return result;
		}
		default:
			return false;
	}
}

// Expects the event on top of the stack and replaces it with nresults values. With no ref it
// returns at once and leaves the stack as it is.
void
Lua::DispatchEvent(lua_State* L, Ref ref, int nresults)
{
	if (!ref)
	{
		return;
	}

	int eventIndex = lua_gettop(L);
	const char* name = PushEventName(L, eventIndex);
	if (!name)
	{
		RaiseError(L, "%s", "[Lua::DispatchEvent()] ERROR: Attempt to dispatch malformed event. The event must have a 'name' string property.\n");
	}

	int status = 0;
	{
		CriticalSectionScope section(L);
		lua_rawgeti(L, ref->fTable, ref->fRef);
		// The stack now holds the event, its name and the listener. A function is called with the
		// event, a table's method with the table and the event.
		switch (lua_type(L, -1))
		{
			case LUA_TFUNCTION:
				lua_pushvalue(L, eventIndex);
				status = DoCall(L, 1, nresults);
				break;
			case LUA_TTABLE:
				lua_getfield(L, -1, name);
				if (!lua_isfunction(L, -1))
				{
					RaiseError(L, "[Lua::DispatchEvent()] ERROR: Table listener's property '%s' is not a function.\n", name);
				}
				// Puts the method below the table, which thereby becomes the self argument.
				lua_insert(L, -2);
				lua_pushvalue(L, eventIndex);
				status = DoCall(L, 2, nresults);
				break;
			default:
				RaiseError(L, "[Lua::DispatchEvent()] ERROR: Listener must be a function or a table, not a '%s'.\n", luaL_typename(L, -1));
				break;
		}
	}

	// The results replace the event and the name copy below them; a failed
	// call leaves nils in their place so callers find what they asked for.
	lua_remove(L, eventIndex + 1);
	// With the event at 3 and the name at 4, the results begin at 5; removing 4 first and then 3
	// moves them down to 3.
	lua_remove(L, eventIndex);
	if (0 != status)
	{
		for (int i = 0; i < nresults; ++i)
		{
			lua_pushnil(L);
		}
	}
}

// Calls Runtime:dispatchEvent(event) with the event on top of the stack, consumes the event and
// leaves nresults values.
void
Lua::DispatchRuntimeEvent(lua_State* L, int nresults)
{
	bool isMalformed = !PushEventName(L, lua_gettop(L));
	lua_pop(L, 1);
	if (isMalformed)
	{
		lua_pop(L, 1);
		RaiseError(L, "%s", "[Lua::DispatchRuntimeEvent()] ERROR: Attempt to dispatch malformed event. The event must have a 'name' string property.\n");
	}

	// Negative counts, including LUA_MULTRET, are treated as no results, so the padding below has
	// a definite number.
	if (nresults < 0)
	{
		nresults = 0;
	}

	// Starts as a failure, so that a missing Runtime also gets its results filled with nils.
	int status = -1;
	{
		CriticalSectionScope section(L);
		PushRuntime(L);
		if (lua_istable(L, -1))
		{
			lua_getfield(L, -1, "dispatchEvent");
			// From event, Runtime, function the first insert makes function, event, Runtime, and
			// the second makes function, Runtime, event.
			lua_insert(L, -3);
			lua_insert(L, -2);
			status = DoCall(L, 2, nresults);
		}
		else
		{
			Kav_Log("[Lua::DispatchRuntimeEvent()] ERROR: 'Runtime' is not valid.\n");
			lua_pop(L, 2);
		}
	}

	if (0 != status)
	{
		for (int i = 0; i < nresults; ++i)
		{
			lua_pushnil(L);
		}
	}
}

int
Lua::RuntimeDispatchEvent(lua_State* L, int index, int nresults)
{
	Kav_Log("[Lua::RuntimeDispatchEvent()] WARNING: This function is deprecated. Use Lua::DispatchRuntimeEvent() instead.\n");
	// Fixed before Runtime is pushed, which would shift a relative index. The event itself stays
	// where it is, as only a copy is passed.
	index = Normalize(L, index);
	PushRuntime(L);
	if (!lua_istable(L, -1))
	{
		Kav_Log("ERROR: no runtime to send event to\n");
		lua_pop(L, 1);
		return LUA_ERRRUN;
	}
	lua_getfield(L, -1, "dispatchEvent");
	lua_insert(L, -2);
	lua_pushvalue(L, index);
	return DoCall(L, 2, nresults);
}

// Calls Runtime:addEventListener with a closure that carries userdata as upvalue 1, so userdata
// must live as long as the listener can be called. Without a Runtime table nothing is registered.
void
Lua::AddOrvaneViewListener(lua_State* L, lua_CFunction listener, void* userdata)
{
	PushRuntime(L);
	if (!lua_istable(L, -1))
	{
		lua_pop(L, 1);
		return;
	}
	lua_getfield(L, -1, "addEventListener");
	lua_insert(L, -2);
	lua_pushstring(L, "orvaneView");
	lua_pushlightuserdata(L, userdata);
	lua_pushcclosure(L, listener, 1);
	DoCall(L, 3, 0);
}

// ----------------------------------------------------------------------------

void
Lua::SetCallInterrupts(bool enabled)
{
	// Both ends of InterruptScope read this flag, so a change during a call would install without
	// restoring, or restore without installing.
	InterruptScope::sIsEnabled = enabled;
}

// Calls the function that lies below its nargs arguments and returns the pcall status. Success
// leaves the results in their place; failure leaves nothing.
int
Lua::DoCall(lua_State* L, int nargs, int nresults)
{
	// The function's own position: with four values and two arguments it is 2. The handler is
	// inserted there and the function moves up to 3.
	int base = lua_gettop(L) - nargs;
	lua_pushcfunction(L, GetErrorHandler(&DefaultErrorHandler));
	lua_insert(L, base);

	int status = 0;
	{
		InterruptScope interrupt(L);
		status = lua_pcall(L, nargs, nresults, base);
	}
	lua_remove(L, base);

	if (0 == status)
	{
		return 0;
	}
	// Collects what the aborted call left unreachable. The error value is still on the stack, so
	// it survives until it is reported.
	lua_gc(L, LUA_GCCOLLECT, 0);
	ReportAndPopError(L, status);
	return status;
}

int
Lua::DoBuffer(lua_State* L, lua_CFunction loader, lua_CFunction pusher)
{
	int status = loader(L);
	// Arguments are pushed even after a failed load, above the error, which is why the failure
	// branch pops them first.
	int nargs = pusher ? pusher(L) : 0;
	if (0 != status)
	{
		// Nothing of a failed load stays behind: the arguments, then the error.
		lua_pop(L, nargs);
		ReportAndPopError(L, status);
		return status;
	}
	return DoCall(L, nargs, 0);
}

// The nargs arguments are already on the stack and are consumed even when loading fails. With
// clearStack the results are dropped, otherwise all of them are kept.
int
Lua::DoFile(lua_State* L, const char* path, int nargs, bool clearStack)
{
	int status = luaL_loadfile(L, path);
	if (0 != status)
	{
		ReportAndPopError(L, status);
		lua_pop(L, nargs);
		return status;
	}
	// Moves the chunk below its arguments: a, b, chunk becomes chunk, a, b.
	lua_insert(L, -(nargs + 1));
	return DoCall(L, nargs, clearStack ? 0 : LUA_MULTRET);
}

// On true the module's value is on top; on false nothing is left behind, because DoCall removes
// the error.
bool
Lua::PushModule(lua_State* L, const char* name)
{
	if (!name)
	{
		return false;
	}
	lua_getglobal(L, "require");
	lua_pushstring(L, name);
	return 0 == DoCall(L, 1, 1);
}

// Calls the function on top of the stack, or the field methodName of a table on top with the table
// as self. It returns 0 without calling when the format is invalid or no function is found.
int
Lua::VCall(lua_State* L, const char* format, va_list arguments, const char* methodName)
{
	if (!L || !format)
	{
		return 0;
	}
	if (!IsValidCallFormat(format))
	{
		Kav_Log("ERROR: Lua::VCall: invalid format \"%s\"\n", format);
		return 0;
	}

	int nself = 0;
	if (lua_istable(L, -1))
	{
		if (methodName)
		{
			lua_getfield(L, -1, methodName);
		}
		else
		{
			// The nil stands for a missing method, so the one function test below covers both
			// cases.
			lua_pushnil(L);
		}
		if (lua_isfunction(L, -1))
		{
			// Swaps table and method, so that the table becomes the first argument; nself adds it
			// to the count.
			lua_insert(L, -2);
			nself = 1;
		}
		else
		{
			Kav_Log("Could not call object method (%s): No method with that name exists in table at top of stack.", methodName ? methodName : "(null)");
			lua_pop(L, 1);
		}
	}
	else
	{
		if (methodName)
		{
			Kav_Log("Could not call object method (%s): Table expected at top of stack.", methodName);
		}
		if (!lua_isfunction(L, -1))
		{
			Kav_Log("Function expected at top of stack.");
		}
	}

	// With a self argument the function is at -2, otherwise at -1.
	if (!lua_isfunction(L, -1 - nself))
	{
		return 0;
	}

	int nresults = 0;
	int nargs = PushCallArguments(L, format, arguments, nresults);
	DoCall(L, nargs + nself, nresults);
	return nresults;
}

lua_CFunction
Lua::GetErrorHandler(lua_CFunction defaultHandler)
{
	return sErrorHandler ? sErrorHandler : defaultHandler;
}

void
Lua::SetErrorHandler(lua_CFunction handler)
{
	sErrorHandler = handler;
}

void
Lua::SetDefaultErrorHandler(lua_CFunction handler)
{
	sDefaultErrorHandler = handler;
}

// Runs as the message handler of lua_pcall: the value it returns becomes the error value that
// DoCall finds.
int
Lua::DefaultErrorHandler(lua_State* L)
{
	// Without a registered reporter the message goes back unchanged.
	return sDefaultErrorHandler ? sDefaultErrorHandler(L) : 1;
}

const char*
Lua::GetErrorName(int status)
{
	switch (status)
	{
		case LUA_ERRRUN:
			return "Runtime error";
		case LUA_ERRSYNTAX:
			return "Syntax error";
		case LUA_ERRMEM:
			return "Out of Memory error";
		// Takes in the other codes, such as LUA_ERRERR for a failing message handler and
		// LUA_ERRFILE for an unreadable file.
		default:
			return "Generic error";
	}
}

// ----------------------------------------------------------------------------

void
Lua::RegisterModuleLoader(lua_State* L, const char* name, lua_CFunction loader, int nupvalues)
{
	if (!PushPreloadTable(L))
	{
		// The upvalues are consumed on failure too, so the caller's stack is the same either way.
		lua_pop(L, nupvalues);
		return;
	}
	// Brings the preload table below the upvalues, which the closure then takes from the top.
	lua_insert(L, -(nupvalues + 1));
	lua_pushcclosure(L, loader, nupvalues);
	lua_setfield(L, -2, name);
	lua_pop(L, 1);
}

// Gives each loader in the list its own copies of the same upvalues. The list must end with an
// entry whose func is NULL.
void
Lua::RegisterModuleLoaders(lua_State* L, const luaL_Reg list[], int nupvalues)
{
	if (!PushPreloadTable(L))
	{
		lua_pop(L, nupvalues);
		return;
	}
	for (const luaL_Reg* entry = list; entry->func; ++entry)
	{
		for (int i = 0; i < nupvalues; ++i)
		{
			// The index stays the same because each push shifts the stack: with u1, u2, preload,
			// -3 is u1 first and u2 next.
			lua_pushvalue(L, -(nupvalues + 1));
		}
		lua_pushcclosure(L, entry->func, nupvalues);
		lua_setfield(L, -2, entry->name);
	}
	lua_pop(L, 1 + nupvalues);
}

// Runs a module chunk with the arguments that this C function received. The call is unprotected,
// so load and runtime errors pass on to the code that required the module.
int
Lua::OpenModule(lua_State* L, lua_CFunction chunkLoader)
{
	int nargs = lua_gettop(L);
	if (0 != chunkLoader(L))
	{
		return lua_error(L);
	}
	lua_insert(L, 1);
	lua_call(L, nargs, 1);
	return 1;
}

void
Lua::InsertPackageLoader(lua_State* L, lua_CFunction loader, int position, void* lightUserdata)
{
	lua_getglobal(L, "table");
	lua_getfield(L, -1, "insert");
	lua_remove(L, -2);
	lua_getglobal(L, "package");
	lua_getfield(L, -1, "loaders");
	lua_remove(L, -2);
	// The loaders table and the new loader; a position of 1 or more goes between them as a third
	// argument, and otherwise table.insert appends.
	int nargs = 2;
	if (position >= 1)
	{
		lua_pushinteger(L, position);
		++nargs;
	}
	if (lightUserdata)
	{
		lua_pushlightuserdata(L, lightUserdata);
		lua_pushcclosure(L, loader, 1);
	}
	else
	{
		lua_pushcfunction(L, loader);
	}
	DoCall(L, nargs, 0);
}

void
Lua::PushCachedCFunction(lua_State* L, lua_CFunction function)
{
	// Methods are looked up on every call: the state's record remembers the
	// last ones by address, which saves hashing the address in the registry.
	LuaStateRecord* record = LuaContext::GetRecord(L);
	LuaStateRecord::CachedFunction* cached = nullptr;
	if (record)
	{
		// Folds higher address bits in and drops the low four, which aligned functions tend to
		// share: 0x12340 becomes 0x12352, then 0x1235, before the modulo picks the slot.
		uintptr_t hash = reinterpret_cast<uintptr_t>(function);
		hash ^= hash >> 12;
		cached = &record->fCachedFunctions[(hash >> 4) % LuaStateRecord::kNumCachedFunctions];
		// Functions can share a slot, so the stored address is compared before the reference is
		// used.
		if (cached->function == function)
		{
			lua_rawgeti(L, LUA_REGISTRYINDEX, cached->ref);
			return;
		}
	}

	void* key = reinterpret_cast<void*>(function);
	// The registry keeps one function value per address, so repeated pushes yield the same Lua
	// value, and values compare equal.
	lua_pushlightuserdata(L, key);
	lua_rawget(L, LUA_REGISTRYINDEX);
	if (lua_isnil(L, -1))
	{
		lua_pop(L, 1);
		lua_pushcfunction(L, function);
		lua_pushlightuserdata(L, key);
		lua_pushvalue(L, -2);
		lua_rawset(L, LUA_REGISTRYINDEX);
	}
	if (cached)
	{
		lua_pushvalue(L, -1);
		// A slot keeps its registry reference and only overwrites the value, so there are never
		// more references than slots. A replaced function is still found under its address.
		if (cached->ref > 0)
		{
			lua_rawseti(L, LUA_REGISTRYINDEX, cached->ref);
		}
		else
		{
			cached->ref = luaL_ref(L, LUA_REGISTRYINDEX);
		}
		cached->function = function;
	}
}

// ----------------------------------------------------------------------------

void
Lua::NewGCMetatable(lua_State* L, const char* name, lua_CFunction finalizer)
{
	// If the name is already registered, luaL_newmetatable pushes the existing table, and its __gc
	// is overwritten.
	luaL_newmetatable(L, name);
	lua_pushcfunction(L, finalizer);
	lua_setfield(L, -2, "__gc");
}

void
Lua::NewMetatable(lua_State* L, const char* name, const luaL_Reg functions[])
{
	luaL_newmetatable(L, name);
	luaL_register(L, NULL, functions);
}

void
Lua::InitializeGCMetatable(lua_State* L, const char* name, lua_CFunction finalizer)
{
	NewGCMetatable(L, name, finalizer);
	lua_pop(L, 1);
}

void
Lua::InitializeMetatable(lua_State* L, const char* name, const luaL_Reg functions[])
{
	NewMetatable(L, name, functions);
	lua_pop(L, 1);
}

// The userdata is a block holding just the pointer, the layout that ToUserdata checks by size.
// What happens to the object on collection is up to the metatable.
void
Lua::PushUserdata(lua_State* L, void* pointer, const char* metatableName)
{
	void** block = static_cast<void**>(lua_newuserdata(L, sizeof(void*)));
	*block = pointer;
	luaL_getmetatable(L, metatableName);
	lua_setmetatable(L, -2);
}

// Returns NULL for anything but a full userdata of pointer size, light userdata included. The
// metatable is not compared; CheckUserdata and ToUserdataOf do that.
void*
Lua::ToUserdata(lua_State* L, int index)
{
	if (lua_type(L, index) != LUA_TUSERDATA || lua_objlen(L, index) != sizeof(void*))
	{
		return NULL;
	}
	return *static_cast<void**>(lua_touserdata(L, index));
}

void*
Lua::CheckUserdata(lua_State* L, int index, const char* metatableName)
{
	// Raises a Lua error when the value is not a userdata with this metatable, whereas
	// ToUserdataOf returns NULL.
	void** block = static_cast<void**>(luaL_checkudata(L, index, metatableName));
	return block ? *block : NULL;
}

void*
Lua::ToUserdataOf(lua_State* L, int index, const char* metatableName)
{
	if (!lua_getmetatable(L, index))
	{
		return NULL;
	}
	luaL_getmetatable(L, metatableName);
	bool isSame = lua_rawequal(L, -1, -2);
	// Both metatables are popped before index is used again, so a relative index still names the
	// same value.
	lua_pop(L, 2);
	return isSame ? ToUserdata(L, index) : NULL;
}

// Passes the pointer to the caller and leaves NULL in the userdata, so a later read, such as one
// from a finalizer, no longer finds the object.
void*
Lua::ReleaseUserdata(lua_State* L, int index, const char* metatableName)
{
	void** block = static_cast<void**>(luaL_checkudata(L, index, metatableName));
	void* pointer = *block;
	*block = NULL;
	return pointer;
}

// ----------------------------------------------------------------------------

void
Lua::CopyTable(lua_State* dst, lua_State* src, int sourceIndex)
{
	sourceIndex = Normalize(src, sourceIndex);
	if (!lua_istable(src, sourceIndex))
	{
		// A source that is not a table gives an empty table, so dst gains one table either way.
		lua_newtable(dst);
		return;
	}
	TablePath path;
	CopyTableOnPath(dst, src, sourceIndex, path);
}

// Pushes exactly one value: functions, userdata and threads arrive as nil. The path starts empty,
// as no table encloses the value yet.
void
Lua::CopyValue(lua_State* dst, lua_State* src, int sourceIndex)
{
	sourceIndex = Normalize(src, sourceIndex);
	TablePath path;
	if (IsCopyable(dst, src, sourceIndex, path))
	{
		CopyValueOnPath(dst, src, sourceIndex, path);
	}
	else
	{
		lua_pushnil(dst);
	}
}

} // namespace Kav

// ----------------------------------------------------------------------------

void
Kav_LuaSetNumberField(lua_State* L, const char* key, size_t keyLength, float value)
{
	lua_pushlstring(L, key, keyLength);
	lua_pushnumber(L, value);
	// The target table must be on top on entry, which puts it at -3 once key and value are pushed.
	lua_settable(L, -3);
}

// Constants are addresses used as numbers: base + 2 stands for index 2. They are compared, not
// read through.
const void*
Kav_LuaConstantForIndex(const void* base, int index)
{
	return static_cast<const char*>(base) + index;
}

bool
Kav_LuaIsConstantOf(const void* base, const void* value, int count)
{
	ptrdiff_t offset = static_cast<const char*>(value) - static_cast<const char*>(base);
	// With a count of 3, offsets 0 to 2 belong to the base, while 3 and negative offsets do not.
	return offset >= 0 && offset < count;
}

int
Kav_LuaIndexForConstant(const void* base, const void* value, int count, int defaultIndex)
{
	return Kav_LuaIsConstantOf(base, value, count)
		? (int)(static_cast<const char*>(value) - static_cast<const char*>(base))
		: defaultIndex;
}

// Reads a file name and an optional directory constant after it, and returns the index of the next
// argument: from index 1 that is 3 with a directory, 2 without.
int
Kav_LuaPathForFileArgs(lua_State* L, const Kav::MPlatform& platform, int index, Kav::String& result)
{
	const char* filename = lua_tostring(L, index);
	int next = index + 1;
	int directory = Kav::MPlatform::ResourceDirectory;
	if (lua_islightuserdata(L, next))
	{
		// Light userdata that is not a directory constant falls back to the resource directory,
		// but still counts as a read argument.
		directory = Kav_LuaIndexForConstant(Kav::LuaDirectory::DirectoryConstantBase(), lua_touserdata(L, next),
			Kav::LuaDirectory::kNumDirectories, Kav::MPlatform::ResourceDirectory);
		++next;
	}
	// The platform refuses names that leave their directory; a NUL it would
	// never see.
	if (Kav::LuaDirectory::RefusesNulAt(L, nullptr, index))
	{
		result.Set(nullptr);
		return next;
	}
	platform.PathForFile(filename, directory, 0, result);
	return next;
}

// C linkage entry point, so that code without access to the C++ class can open a module.
extern "C" int
OrvaneLuaOpenModule(lua_State* L, lua_CFunction chunkLoader)
{
	return Kav::Lua::OpenModule(L, chunkLoader);
}
