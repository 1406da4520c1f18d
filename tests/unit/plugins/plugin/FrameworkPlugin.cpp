// A plugin built on the library framework, as Orvane_plugin_test.so in the
// game's plugins folder: require("plugin.test") finds it there.
#include "OrvaneLuaLibrary.h"

#include <string>

namespace
{

class TestLibrary : public Orvane::LuaLibrary
{
	public:
		TestLibrary()
		{
			// The version 3 and revision 4 given here belong to the name that require uses,
			// "plugin.test".
			SetMetadata(new Orvane::LuaLibraryMetadata("plugin.test", "com.example.test", 3, 4));
		}

		virtual bool Initialize(lua_State* L, void* platformContext) override
		{
			// Kept so that Lua can ask through isInitialized whether this step ran.
			fIsInitialized = true;
			return true;
		}

		virtual const luaL_Reg* GetFunctions() const override
		{
			static const luaL_Reg kFunctions[] = { { "isInitialized", &IsInitialized }, { nullptr, nullptr } };
			return kFunctions;
		}

		virtual int ValueForKey(lua_State* L) override
		{
			const char* key = lua_tostring(L, 2);
			// lua_tostring gives null for keys that are neither strings nor numbers, so that is
			// tested before building the std::string. Returning 0 means the key is not handled.
			if (!key || std::string(key) != "answer") { return 0; }
			lua_pushinteger(L, 42);
			return 1;
		}

	private:
		static int IsInitialized(lua_State* L)
		{
			TestLibrary* library = static_cast<TestLibrary*>(GetLibrary(L));
			// A null library reports false instead of being dereferenced.
			lua_pushboolean(L, library && library->fIsInitialized);
			return 1;
		}

		bool fIsInitialized = false;
};

} // namespace

extern "C" __attribute__((visibility("default"))) int
luaopen_plugin_test(lua_State* L)
{
	// The library is allocated on the heap because Lua goes on using it after this function
	// returns.
	return (new TestLibrary())->OpenWrapper(L);
}
