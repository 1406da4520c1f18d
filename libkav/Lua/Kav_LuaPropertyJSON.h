#ifndef Kav_LuaPropertyJSON_H
#define Kav_LuaPropertyJSON_H

struct lua_State;

namespace Kav
{

// A Lua value written as one JSON member ("key": value) into a bounded
// buffer, as the engine's object listings and the plugin interface show
// properties: numbers as numbers, strings escaped, booleans and nil as
// strings, a table's string and number keys as an object (only at the
// buffer's start), a userdata proxy's path, fill or stroke as the listing of
// its properties. Values of other kinds write nothing.
class LuaPropertyJSON
{
	public:
		// Characters appended at position, 0 when nothing was written.
		static int Append(lua_State* L, int index, const char* key, char* buffer, int bufferSize, int position);
};

} // namespace Kav

#endif
