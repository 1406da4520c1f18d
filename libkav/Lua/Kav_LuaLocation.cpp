#include "Kav_LuaLocation.h"

#include "lua.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Kav
{

// A chunk name, its short form (lua_Debug's short_src) and its number, kept
// for the process: there are only as many as the game has source files.
struct LuaLocation::Chunk
{
		std::string source;
		std::string shortSource;
		uint32_t number;
};

namespace
{

typedef std::unordered_map<std::string, std::unique_ptr<LuaLocation::Chunk>> ChunkMap;

ChunkMap&
Chunks()
{
	static ChunkMap* sChunks = new ChunkMap;
	return *sChunks;
}

// The chunks by number less one.
std::vector<const LuaLocation::Chunk*>&
ChunksByNumber()
{
	static std::vector<const LuaLocation::Chunk*>* sChunks = new std::vector<const LuaLocation::Chunk*>;
	return *sChunks;
}

const LuaLocation::Chunk*
FindChunk(lua_State* L, const char* source)
{
	std::unique_ptr<LuaLocation::Chunk>& slot = Chunks()[source];
	if (!slot)
	{
		lua_Debug ar;
		if (!lua_getstack(L, 1, &ar) || !lua_getinfo(L, "S", &ar))
		{
			return nullptr;
		}
		std::vector<const LuaLocation::Chunk*>& numbered = ChunksByNumber();
		slot.reset(new LuaLocation::Chunk{ source, ar.short_src, static_cast<uint32_t>(numbered.size() + 1) });
		numbered.push_back(slot.get());
	}
	return slot.get();
}

} // namespace

// Assignments come in runs from a few functions: each function's prototype
// keeps the chunk it was found to belong to, so only a function's first
// assignment looks its chunk up by name. The slot goes with the prototype, so
// a function made later in its memory starts without one.
void
LuaLocation::Take(lua_State* L)
{
	const char* source = nullptr;
	int line = 0;
	void** tag = nullptr;
	if (!lua_getsourceline(L, 1, &source, &line, &tag))
	{
		return;
	}
	const Chunk* chunk = static_cast<const Chunk*>(*tag);
	if (!chunk)
	{
		chunk = FindChunk(L, source);
		*tag = const_cast<Chunk*>(chunk);
	}
	if (chunk)
	{
		fChunk = chunk->number;
		fLine = line;
	}
}

void
LuaLocation::Push(lua_State* L) const
{
	if (fChunk)
	{
		lua_pushfstring(L, "%s:%d: ", ChunksByNumber()[fChunk - 1]->shortSource.c_str(), static_cast<int>(fLine));
	}
	else
	{
		lua_pushnil(L);
	}
}

} // namespace Kav
