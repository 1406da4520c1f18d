/*
 * Builds the Lua table "store" and forwards its calls to the platform's store provider. A script
 * calls init first to select a store; the other functions work on whichever store is then active
 * and log a message when there is none. They return nothing to the script, because results arrive
 * later through the listeners set on the store's notifiers. The table's computed fields and the
 * fields of a transaction are read through __index functions, and a transaction object is deleted
 * when its userdata is collected.
 */
#include "Kav_LuaLibStore.h"

#include "Kav_LuaLog.h"
#include "Kav_Lua.h"
#include "Kav_LuaContext.h"
#include "Kav_MPlatform.h"
#include "Kav_PlatformStore.h"
#include "Kav_PlatformStoreProvider.h"
#include "Kav_PlatformStoreTransaction.h"
#include "Kav_ServiceEvent.h"

#include "lua.h"
#include "lauxlib.h"

#include <string.h>

namespace Kav
{

namespace
{

// Null when the Lua state has no context or platform, or when the platform offers no provider;
// callers must test it.
PlatformStoreProvider*
ProviderFor(lua_State* L)
{
	LuaContext* context = LuaContext::GetContext(L);
	MPlatform* platform = LuaContext::GetPlatform(L);
	if (!context || !platform) { return nullptr; }
	return platform->GetStoreProvider(context->GetHandle());
}

// The active store, or null after the message a game without one gets.
PlatformStore*
ActiveStore(lua_State* L)
{
	PlatformStoreProvider* provider = ProviderFor(L);
	if (!provider)
	{
		OrvaneLuaWarning(L, "the store API is not supported on this platform");
		return nullptr;
	}
	PlatformStore* store = provider->GetActiveStore();
	if (!store) { OrvaneLuaError(L, "an available store has not been loaded by store.init()"); }
	return store;
}

// The userdata holds a MEventTransaction pointer, so it is cast to that type first and only then
// down. The result is null when the object is of another kind. It stays valid only as long as the
// userdata is not collected.
PlatformStoreTransaction*
TransactionAt(lua_State* L, int index)
{
	MEventTransaction* transaction = static_cast<MEventTransaction*>(
		Lua::CheckUserdata(L, index, StoreTransactionEvent::kTransactionMetatable));
	return dynamic_cast<PlatformStoreTransaction*>(transaction);
}

} // namespace

int
LuaLibStore::Open(lua_State* L)
{
	static const luaL_Reg kFunctions[] = {
		{ "init", init },
		{ "loadProducts", loadProducts },
		{ "purchase", purchase },
		{ "finishTransaction", finishTransaction },
		{ "restore", restore },
		{ nullptr, nullptr }
	};
	static const luaL_Reg kMetatable[] = {
		{ "__index", __index },
		{ nullptr, nullptr }
	};

	// Leaves the library table on the stack, where the following fields are set and which is
	// returned at the end.
	luaL_register(L, "store", kFunctions);
	luaL_register(L, "LuaLibStore", kMetatable);
	// Lua calls __index only for keys the table lacks, so the functions, availableStores and
	// target never reach it, while isActive and its like are computed at each read.
	lua_setmetatable(L, -2);

	PlatformStoreProvider* provider = ProviderFor(L);
	// Made even without a provider, so a script can index availableStores without a nil check.
	// Names are keys with the value true.
	lua_newtable(L);
	if (provider)
	{
		for (const std::string& name : provider->GetAvailableStores())
		{
			if (name.empty()) { continue; }
			lua_pushboolean(L, 1);
			lua_setfield(L, -2, name.c_str());
		}
	}
	lua_setfield(L, -2, "availableStores");

	const char* target = provider ? provider->GetTargetedStoreName() : nullptr;
	lua_pushstring(L, target ? target : "none");
	lua_setfield(L, -2, "target");

	// Set up here, before any purchase, so that transaction userdata has its field reader and its
	// finalizer. The pop leaves the library table as the one result.
	luaL_newmetatable(L, StoreTransactionEvent::kTransactionMetatable);
	lua_pushcfunction(L, TransactionIndex);
	lua_setfield(L, -2, "__index");
	lua_pushcfunction(L, TransactionFinalize);
	lua_setfield(L, -2, "__gc");
	lua_pop(L, 1);
	return 1;
}

int
LuaLibStore::init(lua_State* L)
{
	PlatformStoreProvider* provider = ProviderFor(L);
	if (!provider) { return 0; }

	int type = lua_type(L, 1);
	// Both init("name", listener) and init(listener) are accepted: with a name the listener is
	// argument 2, otherwise 1. A number counts as a name because lua_tostring converts it.
	bool hasName = type == LUA_TSTRING || type == LUA_TNUMBER;
	const char* name = hasName ? lua_tostring(L, 1) : nullptr;
	int listenerIndex = hasName ? 2 : 1;

	provider->UseStore(name);
	PlatformStore* store = provider->GetActiveStore();
	if (!store) { return 0; }

	if (Lua::IsListener(L, listenerIndex, "storeTransaction"))
	{
		// The listener is in place before observing begins, so a transaction reported at once
		// finds it. The other branch goes in reverse: observing ends before the listener is
		// released.
		store->GetTransactionNotifier().SetListener(L, listenerIndex);
		store->BeginObservingTransactions();
	}
	else
	{
		store->EndObservingTransactions();
		store->GetTransactionNotifier().ReleaseListener();
	}
	return 0;
}

int
LuaLibStore::loadProducts(lua_State* L)
{
	PlatformStore* store = ActiveStore(L);
	if (!store) { return 0; }

	// The listener is settled before the request starts. Leaving it out releases the one from an
	// earlier call.
	PlatformNotifier& notifier = store->GetProductListNotifier();
	if (Lua::IsListener(L, 2, "productList")) { notifier.SetListener(L, 2); }
	else { notifier.ReleaseListener(); }

	if (!lua_istable(L, 1))
	{
		OrvaneLuaError(L, "store.loadProducts() requires a product identifiers table");
		return 0;
	}
	store->LoadProducts(L, 1);
	return 0;
}

int
LuaLibStore::purchase(lua_State* L)
{
	PlatformStore* store = ActiveStore(L);
	if (!store) { return 0; }

	// lua_type is strict here: the string "12" is accepted, the number 12 is refused with a
	// warning.
	if (!lua_istable(L, 1) && lua_type(L, 1) != LUA_TSTRING)
	{
		OrvaneLuaWarning(L, "store.purchase() expected a table as first argument (got %s)", luaL_typename(L, 1));
		return 0;
	}
	store->Purchase(L, 1);
	return 0;
}

int
LuaLibStore::finishTransaction(lua_State* L)
{
	PlatformStore* store = ActiveStore(L);
	if (!store) { return 0; }

	PlatformStoreTransaction* transaction = TransactionAt(L, 1);
	// A userdata that holds another kind of transaction gives null and is ignored.
	if (transaction) { store->FinishTransaction(transaction); }
	return 0;
}

int
LuaLibStore::restore(lua_State* L)
{
	PlatformStore* store = ActiveStore(L);
	if (store) { store->RestoreCompletedTransactions(); }
	return 0;
}

int
LuaLibStore::__index(lua_State* L)
{
	const char* key = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : nullptr;
	if (!key) { return 0; }

	bool isActive = strcmp(key, "isActive") == 0;
	bool canMakePurchases = strcmp(key, "canMakePurchases") == 0;
	bool canLoadProducts = strcmp(key, "canLoadProducts") == 0;
	// Other keys give nil before the store is looked up, so probing an unknown field logs nothing.
	if (!isActive && !canMakePurchases && !canLoadProducts) { return 0; }

	PlatformStore* store = ActiveStore(L);
	bool value = false;
	if (store)
	{
		// Having an active store is all isActive asks. For canLoadProducts the first two flags are
		// false, so CanLoadProducts() decides. Without a store each of the three is false, after
		// the message from ActiveStore.
		value = isActive || (canMakePurchases ? store->CanMakePurchases() : store->CanLoadProducts());
	}
	lua_pushboolean(L, value);
	return 1;
}

int
LuaLibStore::TransactionIndex(lua_State* L)
{
	// Text fields share one signature, so a new one needs only a row in this table; fields that
	// need conversion are handled separately below.
	typedef const char* (PlatformStoreTransaction::*Getter)() const;
	static const struct
	{
			const char* key;
			Getter getter;
	} kStrings[] = {
		{ "errorString", &PlatformStoreTransaction::GetErrorString },
		{ "productIdentifier", &PlatformStoreTransaction::GetProductIdentifier },
		{ "receipt", &PlatformStoreTransaction::GetReceipt },
		{ "signature", &PlatformStoreTransaction::GetSignature },
		{ "identifier", &PlatformStoreTransaction::GetIdentifier },
		{ "date", &PlatformStoreTransaction::GetDate },
		{ "originalReceipt", &PlatformStoreTransaction::GetOriginalReceipt },
		{ "originalIdentifier", &PlatformStoreTransaction::GetOriginalIdentifier },
		{ "originalDate", &PlatformStoreTransaction::GetOriginalDate },
	};

	PlatformStoreTransaction* transaction = TransactionAt(L, 1);
	const char* key = lua_type(L, 2) == LUA_TSTRING ? lua_tostring(L, 2) : nullptr;
	if (!transaction || !key) { return 0; }

	if (strcmp(key, "state") == 0)
	{
		lua_pushstring(L, PlatformStoreTransaction::StringForState(transaction->GetState()));
		return 1;
	}
	if (strcmp(key, "errorType") == 0)
	{
		lua_pushstring(L, PlatformStoreTransaction::StringForErrorType(transaction->GetErrorType()));
		return 1;
	}
	if (strcmp(key, "quantity") == 0)
	{
		lua_pushinteger(L, transaction->GetQuantity());
		return 1;
	}
	for (const auto& entry : kStrings)
	{
		if (strcmp(key, entry.key) == 0)
		{
			// A getter that returns null gives nil in Lua, since lua_pushstring pushes nil for it.
			lua_pushstring(L, (transaction->*entry.getter)());
			return 1;
		}
	}
	return 0;
}

int
LuaLibStore::TransactionFinalize(lua_State* L)
{
	// The userdata owns its transaction. The pointer is cast to the type it was stored as, and
	// deleting null does nothing.
	delete static_cast<MEventTransaction*>(Lua::ReleaseUserdata(L, 1, StoreTransactionEvent::kTransactionMetatable));
	return 0;
}

} // namespace Kav
