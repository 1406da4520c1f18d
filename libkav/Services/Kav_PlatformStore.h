#ifndef Kav_PlatformStore_H
#define Kav_PlatformStore_H

#include "Kav_PlatformNotifier.h"

struct lua_State;

namespace Kav
{

class PlatformStoreTransaction;

// A platform's store: product requests, purchases, restores and finished
// transactions. Results reach Lua as "productList" events through the
// one-shot product-list notifier and "storeTransaction" events through the
// transaction notifier, which keeps its listener. The base does nothing.
class PlatformStore
{
	public:
		PlatformStore(const LuaStateHandle& handle);
		virtual ~PlatformStore();

		PlatformStore(const PlatformStore&) = delete;
		PlatformStore& operator=(const PlatformStore&) = delete;

	public:
		virtual void BeginObservingTransactions() {}
		virtual void EndObservingTransactions() {}
		// The product identifiers of the Lua table at index.
		virtual void LoadProducts(lua_State* L, int index) {}
		// The products (a table or a string) at index.
		virtual void Purchase(lua_State* L, int index) {}
		virtual bool CanMakePurchases() const { return false; }
		virtual bool CanLoadProducts() const { return false; }
		virtual void FinishTransaction(PlatformStoreTransaction* transaction) {}
		virtual void RestoreCompletedTransactions() {}

	public:
		PlatformNotifier& GetTransactionNotifier() { return fTransactionNotifier; }
		PlatformNotifier& GetProductListNotifier() { return fProductListNotifier; }

	private:
		PlatformNotifier fTransactionNotifier;
		PlatformNotifier fProductListNotifier;
};

} // namespace Kav

#endif
