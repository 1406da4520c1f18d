// The resource archive reader: open the bytes as an archive, then load every
// entry the index names, and a name it does not hold.
#include "FuzzSupport.h"

#include "Kav_Archive.h"

#include "lauxlib.h"
#include "lua.h"

#include <string>
#include <vector>

namespace
{

// The entry names of the index, read the way the archive reads them, so every
// name the reader can find is asked for.
std::vector<std::string>
IndexNames(const uint8_t* data, size_t size)
{
	std::vector<std::string> names;
	if (size < 20) { return names; }
	uint32_t count = data[16] | data[17] << 8 | data[18] << 16 | (uint32_t)data[19] << 24;
	size_t at = 20;
	for (uint32_t i = 0; i < count && i < 64 && at + 12 <= size; i++)
	{
		uint32_t n = data[at + 8] | data[at + 9] << 8 | data[at + 10] << 16 | (uint32_t)data[at + 11] << 24;
		if (n > size - at - 12) { break; }
		names.emplace_back((const char*)data + at + 12, n);
		at += 12 + ((n + 4) & ~(size_t)3);
	}
	return names;
}

} // namespace

extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	const std::string& path = FuzzInputPath(".orvane-archive");
	if (!WriteFuzzInput(path, data, size)) { return 0; }

	Kav::Archive archive(nullptr, path.c_str());
	lua_State* L = luaL_newstate();
	std::vector<std::string> names = IndexNames(data, size);
	names.push_back("missing.lu");
	for (const std::string& name : names)
	{
		archive.LoadResource(L, name.c_str());
		lua_settop(L, 0);
	}
	lua_close(L);
	return 0;
}
