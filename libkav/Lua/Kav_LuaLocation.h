#ifndef Kav_LuaLocation_H
#define Kav_LuaLocation_H

struct lua_State;

namespace Kav
{

// A Lua calling location, as luaL_where gives it for level 1 ("chunk:line: "),
// recorded as the chunk and the line and formatted only when read: display
// objects take one on every property assignment.
class LuaLocation
{
	public:
		LuaLocation() :
			fChunk(nullptr), fLine(0) {}

	public:
		// Takes the location of the Lua function that called into the engine;
		// keeps the previous one when that is not a Lua function with a line.
		void Take(lua_State* L);
		bool IsSet() const { return fChunk != nullptr; }
		// Pushes the formatted location, or nil while unset.
		void Push(lua_State* L) const;

	public:
		struct Chunk;

	private:
		const Chunk* fChunk;
		int fLine;
};

} // namespace Kav

#endif
