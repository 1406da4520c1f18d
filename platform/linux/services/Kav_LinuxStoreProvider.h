#ifndef Kav_LinuxStoreProvider_H
#define Kav_LinuxStoreProvider_H

#include "Kav_LinuxStore.h"
#include "Kav_PlatformStoreProvider.h"

#include <memory>
#include <string>

namespace Kav
{

// The provider of the stand-in store: one store, named by the catalogue's
// target, made active by the first store.init.
class LinuxStoreProvider : public PlatformStoreProvider
{
	public:
		// Null, after a warning, when the catalogue cannot be read.
		static LinuxStoreProvider* New(const LuaStateHandle& handle, const char* cataloguePath);

	public:
		LinuxStoreProvider(const LuaStateHandle& handle, const LinuxStore::Catalogue& catalogue);

	public:
		virtual void UseStore(const char* name) override;
		virtual PlatformStore* GetActiveStore() override { return fStore.get(); }
		virtual const char* GetTargetedStoreName() const override { return fCatalogue.target.c_str(); }

	private:
		LinuxStore::Catalogue fCatalogue;
		std::unique_ptr<LinuxStore> fStore;
};

} // namespace Kav

#endif
