// A bare Lua state with the built-in chunks preloaded and small stand-ins for
// the native libraries the modules call; tests speak Lua to it.
#ifndef _ModuleTestState_H__
#define _ModuleTestState_H__

#include "Kav_LuaModules.h"

#include "lauxlib.h"
#include "lua.h"
#include "lualib.h"

#include <gtest/gtest.h>

#include <string>

// Loads a compiled chunk and runs it with require's arguments, like the engine's preloads.
template <lua_CFunction Loader>
int
ModuleTestOpen(lua_State* L)
{
	if (Loader(L) != 0)
	{
		return lua_error(L);
	}
	lua_insert(L, 1);
	lua_call(L, lua_gettop(L) - 1, 1);
	return 1;
}

// Every call the modules make into the stand-ins is appended to `calls` as one string.
static const char kModuleTestStubs[] = R"LUA(
calls = {}
printed = {}
registered = {}
function note(...)
    local parts = {}
    for i = 1, select("#", ...) do parts[i] = tostring((select(i, ...))) end
    calls[#calls + 1] = table.concat(parts, " ")
end
function callsText() return table.concat(calls, ";") end
function clearCalls() calls = {} end

info = { environment = "device", platform = "linux", model = "(null)" }
preferences = {}
system = {
    ResourceDirectory = newproxy(), DocumentsDirectory = newproxy(),
    getInfo = function(key) return info[key] end,
    getPreference = function(category, key) return preferences[category .. "." .. key] end,
    beginListener = function(name) note("begin", name) end,
    endListener = function(name) note("end", name) end,
    hasEventSource = function(name) return name == "accelerometer" end,
    pathForFile = function() return nil end,
    __proxyindex = function() end,
    __proxynewindex = function() end,
    __proxyregister = function(name, class) registered[name] = class return true end,
}
display = {
    _collectOrphans = function() note("orphans") end,
    getDefault = function(key) return key end,
    contentScaleY = 1,
}
-- init keeps the native functions it wraps; tests swap their bodies through nativeImpl.
nativeImpl = {}
native = {}
for _, name in ipairs({ "newVideo", "canShowPopup", "showPopup", "newTextField", "newTextBox" }) do
    native[name] = function(...) return nativeImpl[name](...) end
end
orvanebaselib = { print = function(...) printed[#printed + 1] = table.concat({ ... }, "\t") end }
-- The engine's log that the Lua context hands to init.
logged = {}
function logText(text) logged[#logged + 1] = text end
package.preload.timer = function() return { name = "timer" } end
package.preload.easing = function() return { name = "easing" } end
package.preload.transition = function() return { name = "transition" } end

-- A display object as its proxy shows it: own fields, then the registered class.
function newDisplayObject()
    return setmetatable({
        _setHasListener = function(self, name, flag) note("has", name, flag) end,
    }, { __index = function(t, key) return registered.DisplayObject[key] end })
end
)LUA";

class ModuleTestState : public ::testing::Test
{
	protected:
		void SetUp() override
		{
			fL = luaL_newstate();
			luaL_openlibs(fL);
			Preload("OrvanePrototype", &ModuleTestOpen<Kav_LuaLoad_OrvanePrototype>);
			Preload("OrvaneLibrary", &ModuleTestOpen<Kav_LuaLoad_OrvaneLibrary>);
			Preload("OrvaneProvider", &ModuleTestOpen<Kav_LuaLoad_OrvaneProvider>);
			Preload("quillset", &ModuleTestOpen<Kav_LuaLoad_quillset>);
			ASSERT_EQ("", Run(kModuleTestStubs));
		}

		void TearDown() override { lua_close(fL); }

		// Runs Lua source; returns "" or the error message.
		std::string Run(const std::string& source)
		{
			if (luaL_loadbuffer(fL, source.data(), source.size(), "=test") != 0)
			{
				return Pop();
			}
			return Call(0);
		}

		// Runs a built-in chunk with no arguments; returns "" or the error message.
		std::string RunChunk(lua_CFunction loader)
		{
			if (loader(fL) != 0)
			{
				return Pop();
			}
			return Call(0);
		}

		// Runs init as the Lua context does, with the engine's log (logText).
		std::string RunInit()
		{
			if (Kav_LuaLoad_init(fL) != 0)
			{
				return Pop();
			}
			lua_getglobal(fL, "logText");
			return Call(1);
		}

		lua_State* fL = nullptr;

	private:
		void Preload(const char* name, lua_CFunction opener)
		{
			lua_getglobal(fL, "package");
			lua_getfield(fL, -1, "preload");
			lua_pushcfunction(fL, opener);
			lua_setfield(fL, -2, name);
			lua_pop(fL, 2);
		}

		std::string Call(int nargs)
		{
			if (lua_pcall(fL, nargs, 0, 0) != 0)
			{
				return Pop();
			}
			return "";
		}

		std::string Pop()
		{
			const char* message = lua_tostring(fL, -1);
			std::string result = message ? message : "(error object is not a string)";
			lua_pop(fL, 1);
			return result;
		}
};

#endif // _ModuleTestState_H__
