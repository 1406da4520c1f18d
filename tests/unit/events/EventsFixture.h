#ifndef EventsFixture_H
#define EventsFixture_H

#include "TestPlatform.h"

#include "Kav_Runtime.h"

#include "lua.h"
#include "lauxlib.h"
#include "lualib.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// A runtime around a bare Lua state: the standard libraries only, and a global
// Runtime whose dispatchEvent a test defines in Lua.
class RuntimeFixture : public ::testing::Test
{
	protected:
		void SetUp() override
		{
			fRuntime.reset(new Kav::Runtime(fPlatform));
			L = fRuntime->GetL();
			ASSERT_NE(nullptr, L);
			luaL_openlibs(L);
		}

		void TearDown() override
		{
			fRuntime.reset();
		}

		void Run(const char* code)
		{
			ASSERT_EQ(0, luaL_dostring(L, code)) << lua_tostring(L, -1);
		}

		// The value of a Lua expression as text ("nil" for nil).
		std::string Eval(const char* expression)
		{
			std::string chunk = std::string("return tostring(") + expression + ")";
			int top = lua_gettop(L);
			if (luaL_dostring(L, chunk.c_str()))
			{
				std::string error = lua_tostring(L, -1);
				lua_settop(L, top);
				return "error: " + error;
			}
			std::string result = lua_tostring(L, -1);
			lua_settop(L, top);
			return result;
		}

	protected:
		Kav::TestPlatform fPlatform;
		std::unique_ptr<Kav::Runtime> fRuntime;
		lua_State* L = nullptr;
};

#endif
