#ifndef Kav_LinuxStore_H
#define Kav_LinuxStore_H

#include "Kav_LinuxStoreProductList.h"
#include "Kav_LinuxStoreTransaction.h"
#include "Kav_PlatformStore.h"

#include <map>
#include <string>
#include <vector>

namespace Kav
{

class LinuxAppInfo;
class MEvent;

// The stand-in store of Linux, where no app store exists: it sells what a
// catalogue (a JSON file the game names) lists, and each payment ends as the
// catalogue scripts it, so that games and tests can go through purchases,
// cancellations, failures and restores.
class LinuxStore : public PlatformStore
{
	public:
		// How a product's next payment ends.
		enum Outcome
		{
			kPurchased = 0,
			kCancelled,
			kFailed,
			kInvalidClient,
			kInvalidPayment,
			kPaymentNotAllowed,
			// Waits for approval: no transaction is reported.
			kDeferred
		};

		struct Item
		{
				LinuxStoreProductList::Product product;
				// Used in turn, one per payment; the last one repeats.
				std::vector<int> outcomes;
				size_t nextOutcome = 0;
				// Bought before this run: restore replays it.
				bool isOwned = false;
		};

		struct Catalogue
		{
				std::string target;
				bool canMakePurchases = true;
				bool failsProductRequests = false;
				// When set, store.restore fails with this text.
				std::string restoreError;
				std::vector<Item> items;
		};

	public:
		LinuxStore(const LuaStateHandle& handle, const Catalogue& catalogue);
		virtual ~LinuxStore();

	public:
		// Reads a catalogue; false with the reason when it is unusable.
		static bool ReadCatalogue(const LinuxAppInfo& json, Catalogue& catalogue, std::string& error);

	public:
		virtual void BeginObservingTransactions() override;
		virtual void EndObservingTransactions() override;
		virtual void LoadProducts(lua_State* L, int index) override;
		virtual void Purchase(lua_State* L, int index) override;
		virtual bool CanMakePurchases() const override { return fCatalogue.canMakePurchases; }
		virtual bool CanLoadProducts() const override { return true; }
		virtual void FinishTransaction(PlatformStoreTransaction* transaction) override;
		virtual void RestoreCompletedTransactions() override;

	private:
		// The engine side of LoadProducts and Purchase, given the identifiers
		// the Lua arguments named (a purchase lists a product once per unit).
		void LoadProducts(const std::vector<std::string>& identifiers);
		void Purchase(const std::vector<std::string>& identifiers);
		Item* FindItem(const std::string& identifier);
		LinuxStoreTransaction::Record NewRecord(const std::string& productIdentifier, int quantity);
		void Report(const LinuxStoreTransaction::Record& record);
		void Deliver(MEvent* event);

	private:
		Catalogue fCatalogue;
		// Products a product request has answered: only these can be bought.
		std::map<std::string, bool> fLoaded;
		// Purchases of this run, restored by store.restore.
		std::vector<LinuxStoreTransaction::Record> fPurchases;
		// Transactions that came while nobody observed them.
		std::vector<MEvent*> fWaiting;
		bool fIsObserving;
		unsigned long long fNextIdentifier;
};

} // namespace Kav

#endif
