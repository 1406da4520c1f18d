#ifndef LuaBridgeTestSupport_H
#define LuaBridgeTestSupport_H

#include "Kav_MCriticalSection.h"
#include "Kav_MPlatform.h"
#include "TestPlatform.h"
#include "Kav_String.h"

#include "lua.h"
#include "lauxlib.h"
#include "lualib.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string>

namespace Kav
{

// Counts the bracket that Lua-side dispatches take.
class CountingSection : public MCriticalSection
{
	public:
		virtual void Begin() const override { ++fBegins; }
		virtual void End() const override { ++fEnds; }

		mutable int fBegins = 0;
		mutable int fEnds = 0;
};

} // namespace Kav

// A bare state with the standard libraries.
class BareState
{
	public:
		BareState() :
			L(luaL_newstate()) { luaL_openlibs(L); }
		~BareState() { lua_close(L); }

		BareState(const BareState&) = delete;
		BareState& operator=(const BareState&) = delete;

		// Runs code, expecting it to load and run without error.
		void Run(const char* code)
		{
			ASSERT_EQ(0, luaL_dostring(L, code)) << lua_tostring(L, -1);
		}

		lua_State* L;
};

// Runs f(L) as a protected C function; returns the status and leaves the
// error message, if any, in message.
template <typename F>
int
ProtectedRun(lua_State* L, F f, std::string* message = nullptr)
{
	static F* sFunction;
	sFunction = &f;
	int top = lua_gettop(L);
	int status = lua_cpcall(
		L, [](lua_State* L) -> int
		{ (*sFunction)(L); return 0; },
		nullptr);
	if (status && message)
	{
		*message = lua_tostring(L, -1);
	}
	lua_settop(L, top);
	return status;
}

#endif
