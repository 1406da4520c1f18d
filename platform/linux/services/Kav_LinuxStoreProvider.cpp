/*
 * Turns a catalogue file into a store provider and creates its one store on demand. New passes one
 * error string through the steps, and its content decides between a warning with null and a
 * provider.
 */
#include "Kav_LinuxStoreProvider.h"

#include "Kav_LinuxAppInfo.h"
#include "Kav_Log.h"

#include <sys/stat.h>

namespace Kav
{

LinuxStoreProvider*
LinuxStoreProvider::New(const LuaStateHandle& handle, const char* cataloguePath)
{
	struct stat info;
	std::string error;
	LinuxAppInfo json;
	LinuxStore::Catalogue catalogue;
	// The path is checked first, so that a missing file gets its own message.
	if (stat(cataloguePath, &info) != 0) { error = "there is no such file"; }
	else if (json.Load(cataloguePath, error)) { LinuxStore::ReadCatalogue(json, catalogue, error); }

	if (!error.empty())
	{
		Kav_Log("WARNING: the store catalogue %s is ignored: %s", cataloguePath, error.c_str());
		return nullptr;
	}
	return new LinuxStoreProvider(handle, catalogue);
}

LinuxStoreProvider::LinuxStoreProvider(const LuaStateHandle& handle, const LinuxStore::Catalogue& catalogue) :
	PlatformStoreProvider(handle),
	fCatalogue(catalogue)
{
	AddAvailableStore(fCatalogue.target.c_str());
}

void
LinuxStoreProvider::UseStore(const char* name)
{
	// Once a store exists, later calls keep it, whatever name they pass.
	if (fStore) { return; }

	// A null or empty name selects the catalogue's target.
	const char* storeName = name && *name ? name : fCatalogue.target.c_str();
	if (IsStoreAvailable(storeName)) { fStore.reset(new LinuxStore(GetLuaStateHandle(), fCatalogue)); }
}

} // namespace Kav
