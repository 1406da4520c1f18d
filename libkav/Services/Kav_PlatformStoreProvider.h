#ifndef Kav_PlatformStoreProvider_H
#define Kav_PlatformStoreProvider_H

#include "Kav_LuaStateHandle.h"

#include <string>
#include <vector>

namespace Kav
{

class PlatformStore;

// A platform's access to its stores: which stores exist, which one the game
// targets, and the one active store that store.init chooses. Owned by the
// platform.
class PlatformStoreProvider
{
	public:
		PlatformStoreProvider(const LuaStateHandle& handle);
		virtual ~PlatformStoreProvider();

		PlatformStoreProvider(const PlatformStoreProvider&) = delete;
		PlatformStoreProvider& operator=(const PlatformStoreProvider&) = delete;

	public:
		// Makes the named store active (null or empty: the platform's default).
		virtual void UseStore(const char* name) {}
		// Null until a store is active.
		virtual PlatformStore* GetActiveStore() { return nullptr; }
		// Null when the platform names none.
		virtual const char* GetTargetedStoreName() const { return nullptr; }

	public:
		// True for a non-null, non-empty name of an available store.
		bool IsStoreAvailable(const char* name) const;
		const std::vector<std::string>& GetAvailableStores() const { return fAvailableStores; }
		const LuaStateHandle& GetLuaStateHandle() const { return fLuaState; }

	protected:
		void AddAvailableStore(const char* name);

	private:
		LuaStateHandle fLuaState;
		std::vector<std::string> fAvailableStores;
};

} // namespace Kav

#endif
