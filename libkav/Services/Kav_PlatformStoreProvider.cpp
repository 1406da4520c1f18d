/*
 * Keeps the names of the stores a platform offers and tells by exact, case-sensitive comparison
 * whether a given name is among them.
 */
#include "Kav_PlatformStoreProvider.h"

namespace Kav
{

PlatformStoreProvider::PlatformStoreProvider(const LuaStateHandle& handle) :
	fLuaState(handle)
{
}

PlatformStoreProvider::~PlatformStoreProvider()
{
}

bool
PlatformStoreProvider::IsStoreAvailable(const char* name) const
{
	if (!name || !*name) { return false; }
	for (const std::string& store : fAvailableStores)
	{
		if (store == name) { return true; }
	}
	return false;
}

void
PlatformStoreProvider::AddAvailableStore(const char* name)
{
	// A std::string cannot be built from null. Duplicates are kept.
	if (name) { fAvailableStores.push_back(name); }
}

} // namespace Kav
