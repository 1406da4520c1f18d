/*
 * Linear search of the built-in module table by exact name; an entry with a null name ends the
 * table.
 */
#include "Kav_LuaChunkLoaders.h"

#include "Kav_LuaModules.h"

#include <string.h>

namespace Kav
{

lua_CFunction
LuaChunkLoaders::FindChunkLoader(const char* chunkName)
{
	for (const Kav_LuaModule* module = Kav_LuaModules; module->fName; ++module)
	{
		if (0 == strcmp(module->fName, chunkName))
		{
			return module->fLoader;
		}
	}
	return NULL;
}

} // namespace Kav
