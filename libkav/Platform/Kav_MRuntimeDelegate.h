#ifndef Kav_MRuntimeDelegate_H
#define Kav_MRuntimeDelegate_H

struct lua_State;

namespace Kav
{

class Runtime;

// The host's hooks into the runtime's start-up and life cycle. Every hook does
// nothing by default, so a delegate overrides only what it needs.
class MRuntimeDelegate
{
	public:
		// After the base and engine libraries, before the built-in init chunk.
		virtual void DidInitLuaLibraries(const Runtime& sender) {}
		// Both run inside a stack-balance guard: leave the stack as found.
		virtual void WillLoadMain(const Runtime& sender) {}
		virtual void DidLoadMain(const Runtime& sender) {}
		// The content table is on top of the stack.
		virtual void DidLoadConfig(const Runtime& sender, lua_State* L) {}
		// May create or change the global application before the runtime reads it.
		virtual void InitializeConfig(const Runtime& sender, lua_State* L) {}
		virtual void DidInitDisplay(const Runtime& sender, lua_State* L) {}
		virtual void WillSuspend(const Runtime& sender) {}
		virtual void DidSuspend(const Runtime& sender) {}
		virtual void WillResume(const Runtime& sender) {}
		virtual void DidResume(const Runtime& sender) {}
		virtual void WillDestroy(const Runtime& sender) {}
		virtual ~MRuntimeDelegate() {}
};

} // namespace Kav

#endif
