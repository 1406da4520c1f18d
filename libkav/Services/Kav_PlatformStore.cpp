/*
 * Ties a store's transaction and product list notifiers to one Lua state and releases their
 * listeners on destruction.
 */
#include "Kav_PlatformStore.h"

namespace Kav
{

PlatformStore::PlatformStore(const LuaStateHandle& handle) :
	fTransactionNotifier(handle, true),
	fProductListNotifier(handle, false)
{
}

PlatformStore::~PlatformStore()
{
	fTransactionNotifier.ReleaseListener();
	fProductListNotifier.ReleaseListener();
}

} // namespace Kav
