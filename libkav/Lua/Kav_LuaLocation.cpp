#include "Kav_LuaLocation.h"

#include "lua.h"

#include <memory>
#include <string>
#include <string.h>
#include <unordered_map>

namespace Kav
{

// A chunk name and its short form (lua_Debug's short_src), kept for the
// process: there are only as many as the game has source files.
struct LuaLocation::Chunk
{
		std::string source;
		std::string shortSource;
};

namespace
{

typedef std::unordered_map<std::string, std::unique_ptr<LuaLocation::Chunk>> ChunkMap;

// Assignments come in runs from the same few chunks: a few recent source
// pointers answer most lookups without hashing the name. A pointer can be
// reused by a later chunk, so a hit is confirmed by the name itself.
const int kRecent = 4;
struct Recent
{
		const char* source;
		const LuaLocation::Chunk* chunk;
};

ChunkMap&
Chunks()
{
	static ChunkMap* sChunks = new ChunkMap;
	return *sChunks;
}

const LuaLocation::Chunk*
FindChunk(lua_State* L, const char* source)
{
	static Recent sRecent[kRecent];
	static int sNext = 0;
	for (const Recent& r : sRecent)
	{
		if (r.source == source && 0 == strcmp(r.chunk->source.c_str(), source))
		{
			return r.chunk;
		}
	}
	std::unique_ptr<LuaLocation::Chunk>& slot = Chunks()[source];
	if (!slot)
	{
		lua_Debug ar;
		if (!lua_getstack(L, 1, &ar) || !lua_getinfo(L, "S", &ar))
		{
			return nullptr;
		}
		slot.reset(new LuaLocation::Chunk{ source, ar.short_src });
	}
	sRecent[sNext] = Recent{ source, slot.get() };
	sNext = (sNext + 1) % kRecent;
	return slot.get();
}

} // namespace

void
LuaLocation::Take(lua_State* L)
{
	const char* source = nullptr;
	int line = 0;
	if (!lua_getsourceline(L, 1, &source, &line))
	{
		return;
	}
	const Chunk* chunk = FindChunk(L, source);
	if (chunk)
	{
		fChunk = chunk;
		fLine = line;
	}
}

void
LuaLocation::Push(lua_State* L) const
{
	if (fChunk)
	{
		lua_pushfstring(L, "%s:%d: ", fChunk->shortSource.c_str(), fLine);
	}
	else
	{
		lua_pushnil(L);
	}
}

} // namespace Kav
