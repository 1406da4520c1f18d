#ifndef Kav_LuaLocation_H
#define Kav_LuaLocation_H

#include <stdint.h>

struct lua_State;

namespace Kav
{

// A Lua calling location, as luaL_where gives it for level 1 ("chunk:line: "),
// recorded as the chunk and the line and formatted only when read: display
// objects take one on every property assignment and hold two, so the chunk is
// its number among the process's chunks rather than a pointer (8 bytes
// instead of 16).
class LuaLocation
{
	public:
		LuaLocation() :
			fChunk(0), fLine(0) {}

	public:
		// Takes the location of the Lua function that called into the engine;
		// keeps the previous one when that is not a Lua function with a line.
		void Take(lua_State* L);
		bool IsSet() const { return fChunk != 0; }
		// Pushes the formatted location, or nil while unset.
		void Push(lua_State* L) const;

	public:
		struct Chunk;

	private:
		// 1 and up; 0 while unset.
		uint32_t fChunk;
		int32_t fLine;
};

} // namespace Kav

#endif
