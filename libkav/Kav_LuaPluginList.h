#ifndef Kav_LuaPluginList_H
#define Kav_LuaPluginList_H

struct lua_State;

namespace Kav
{

// The plugin list of a game's build.settings: the file runs in a Lua state of
// its own (the standard libraries, LPeg and the json modules), never in the
// game's, and its `settings.plugins` table becomes a list in the game's state.
class LuaPluginList
{
	public:
		// Reads the file at path into a new list in L, each entry
		// { pluginName, publisherId, isSupportedOnThisPlatform, json }, and
		// answers the list's registry reference (LUA_NOREF when the file does
		// not run cleanly or has no plugins table) and the number of entries
		// in count. An entry that names platforms (supportedPlatforms) is
		// taken only when it names this one with true. L's stack is left as
		// it was.
		static int Read(lua_State* L, const char* path, const char* platformName, int& count);
};

} // namespace Kav

#endif
