/*
 * Turns service events into the Lua tables their listeners receive, and gives two of them a
 * delivery route of their own. Each Push lets its base class create the event table first, sets
 * fields on that table, and returns 1 for the caller to add to its argument count.
 * NetworkRequestEvent calls a single LuaResource, while NetworkStatusEvent goes through a global
 * Lua table; both put the stack back to its old height after the call.
 */
#include "Kav_ServiceEvent.h"

#include "Kav_LuaEventFields.h"
#include "Kav_EventSources.h"
#include "Kav_Lua.h"
#include "Kav_LuaContext.h"
#include "Kav_LuaResource.h"
#include "Kav_MPlatform.h"
#include "Kav_PlatformNotifier.h"
#include "Kav_MCriticalSection.h"

namespace Kav
{

using namespace EventFields;

int
MapAddressEvent::Push(lua_State* L) const
{
	ErrorEvent::Push(L);
	// An error leaves the address fields out altogether, while isError is set in both cases.
	if (!IsError())
	{
		SetString(L, "street", fStreet);
		SetString(L, "streetDetail", fStreetDetail);
		SetString(L, "city", fCity);
		SetString(L, "cityDetail", fCityDetail);
		SetString(L, "region", fRegion);
		SetString(L, "regionDetail", fRegionDetail);
		SetString(L, "postalCode", fPostalCode);
		SetString(L, "country", fCountry);
		SetString(L, "countryCode", fCountryCode);
	}
	SetBoolean(L, "isError", IsError());
	return 1;
}

// ----------------------------------------------------------------------------

int
MapLocationEvent::Push(lua_State* L) const
{
	// Indexed by Type, so the order must follow the enum: a tap stores kUIType, 1, and becomes
	// "ui".
	static const char* const kTypes[] = { "request", "ui" };

	ErrorEvent::Push(L);
	if (!IsError())
	{
		SetNumber(L, "latitude", fLatitude);
		SetNumber(L, "longitude", fLongitude);
	}
	SetString(L, "type", NameForCode(kTypes, kNumTypes, fType));
	// A failed search still carries its request text, though not its coordinates; a tap has no
	// text to report.
	if (kRequestType == fType)
	{
		SetString(L, "request", fRequest);
	}
	SetBoolean(L, "isError", IsError());
	return 1;
}

int
MapMarkerEvent::Push(lua_State* L) const
{
	BaseEvent::Push(L);
	SetString(L, "type", Name());
	SetNumber(L, "markerId", fMarkerId);
	SetNumber(L, "latitude", fLatitude);
	SetNumber(L, "longitude", fLongitude);
	return 1;
}

// ----------------------------------------------------------------------------

int
UrlRequestEvent::Push(lua_State* L) const
{
	// Entries start at kLink, 0, and must keep the enum's order: kReload is 3 and gives "reload".
	static const char* const kTypes[] = { "link", "form", "history", "reload", "formResubmit", "other", "loaded" };

	ErrorEvent::Push(L);
	SetString(L, "url", fUrl);
	SetString(L, "type", NameForCode(kTypes, kNumTypes, fType));
	return 1;
}

int
UserInputEvent::Push(lua_State* L) const
{
	static const char* const kPhases[] = { "began", "editing", "submitted", "ended" };

	BaseEvent::Push(L);
	SetString(L, "phase", NameForCode(kPhases, kNumPhases, fPhase));
	// The phase-only constructor leaves these members zero or null, so they are published for
	// editing alone.
	if (kEditing == fPhase)
	{
		SetInteger(L, "startPosition", fStartPosition);
		SetInteger(L, "numDeleted", fNumDeleted);
		SetString(L, "newCharacters", fNewCharacters);
		SetString(L, "oldText", fOldText);
		SetString(L, "text", fText);
	}
	return 1;
}

// ----------------------------------------------------------------------------

int
ColorSampleEvent::Push(lua_State* L) const
{
	BaseEvent::Push(L);
	SetNumber(L, "x", fX);
	SetNumber(L, "y", fY);
	SetColor(L, fColor);
	return 1;
}

int
SpriteEvent::Push(lua_State* L) const
{
	// Must match the Phase order: kBounce is 2 and gives "bounce".
	static const char* const kPhases[] = { "began", "next", "bounce", "loop", "ended" };

	BaseEvent::Push(L);
	SetString(L, "phase", NameForCode(kPhases, kNumPhases, fPhase));
	SetValue(L, "target", fTarget);
	return 1;
}

// ----------------------------------------------------------------------------

int
NetworkRequestEvent::Push(lua_State* L) const
{
	BaseEvent::Push(L);
	SetString(L, "url", fUrl);
	// The literal replaces a null response, so SetString is not handed null here.
	SetString(L, "response", fResponse ? fResponse : "");
	// The -1 of the error form is not published: the status field is simply absent, and isError
	// tells the failure.
	if (fStatus > 0)
	{
		SetInteger(L, "status", fStatus);
	}
	SetString(L, "header", fHeader);
	SetBoolean(L, "isError", fIsError);
	return 1;
}

// The listener pushes itself and this event, which comes back into Push, and the call then runs
// inside the critical section if the state has one. The call's status is not passed on.
void
NetworkRequestEvent::DispatchEvent(const LuaResource& listener) const
{
	lua_State* L = listener.GetLuaState();
	if (!L)
	{
		return;
	}

	int top = lua_gettop(L);
	int nargs = listener.PushListenerAndEvent(*this);
	if (nargs <= 0)
	{
		return;
	}

	// The runtime's bracket, which its Lua state carries.
	MCriticalSection* bracket = Lua::GetCriticalSection(L);
	// Begin and End must stay paired, so no return may be added between them.
	if (bracket)
	{
		bracket->Begin();
	}
	LuaContext::DoCall(L, nargs, 0);
	lua_settop(L, top);
	if (bracket)
	{
		bracket->End();
	}
}

// ----------------------------------------------------------------------------

int
PopupClosedEvent::Push(lua_State* L) const
{
	BaseEvent::Push(L);
	SetString(L, "type", fType);
	SetBoolean(L, "cancelled", fCancelled);
	return 1;
}

int
VideoEvent::Push(lua_State* L) const
{
	static const char* const kPhases[] = { "ready", "ended", "failed" };

	BaseEvent::Push(L);
	SetString(L, "phase", NameForCode(kPhases, kNumPhases, fPhase));
	return 1;
}

// ----------------------------------------------------------------------------

int
AudioEvent::Push(lua_State* L) const
{
	BaseEvent::Push(L);
	SetInteger(L, "channel", fChannel);
	SetInteger(L, "source", fSource);
	// A light userdata is a bare pointer that Lua neither owns nor frees. Once it is pushed, the
	// event table sits at -2.
	lua_pushlightuserdata(L, fHandle);
	lua_setfield(L, -2, "handle");
	SetBoolean(L, "completed", fCompleted);
	SetString(L, "phase", "stopped");
	return 1;
}

// ----------------------------------------------------------------------------

int
NetworkStatusEvent::Push(lua_State* L) const
{
	BaseEvent::Push(L);
	SetString(L, "address", fAddress);
	// Reachability is read now, not at construction, so the table shows the state at the time of
	// the Push and the referenced object must still be alive.
	SetBoolean(L, "isReachable", fReachability.IsReachable());
	SetBoolean(L, "isConnectionRequired", fReachability.IsConnectionRequired());
	SetBoolean(L, "isConnectionOnDemand", fReachability.IsConnectionOnDemand());
	SetBoolean(L, "isInteractionRequired", fReachability.IsInteractionRequired());
	SetBoolean(L, "isReachableViaCellular", fReachability.IsReachableViaCellular());
	SetBoolean(L, "isReachableViaWiFi", fReachability.IsReachableViaWiFi());
	return 1;
}

int
NetworkStatusEvent::Dispatch(lua_State* L, MEventSink& sink) const
{
	int top = lua_gettop(L);
	lua_getglobal(L, "network");
	if (!lua_istable(L, -1))
	{
		// Drops whatever the global held, nil included.
		lua_settop(L, top);
		return 0;
	}

	lua_getfield(L, -1, "_dispatchStatus");
	// Takes the network table out from under the function, leaving the function with only its
	// arguments above it.
	lua_remove(L, -2);
	lua_pushstring(L, fAddress);
	// One for the address plus the 1 from Push makes 2 arguments.
	int nargs = 1 + Push(L);
	int status = LuaContext::DoCall(L, nargs, 0);
	lua_settop(L, top);
	return status;
}

// ----------------------------------------------------------------------------

int
ProductListEvent::Push(lua_State* L) const
{
	BaseEvent::Push(L);

	// A null list and an empty one both give an empty products table, so the field is present
	// either way.
	int count = fProducts ? fProducts->GetCount() : 0;
	lua_createtable(L, count > 0 ? count : 0, 0);
	for (int i = 0; i < count; ++i)
	{
		// Reset on each pass, so a member that GetProduct leaves alone cannot keep the previous
		// product's value.
		MEventProductList::Product product = { NULL, NULL, 0.0, NULL, NULL, NULL, NULL };
		fProducts->GetProduct(i, product);

		lua_createtable(L, 0, 7);
		SetString(L, "title", product.fTitle);
		SetString(L, "description", product.fDescription);
		SetNumber(L, "price", product.fPrice);
		SetString(L, "localizedPrice", product.fLocalizedPrice);
		SetString(L, "productIdentifier", product.fProductIdentifier);
		SetString(L, "priceLocale", product.fPriceLocale);
		SetString(L, "priceCurrencyCode", product.fPriceCurrencyCode);
		// Lua arrays start at 1, so product 0 lands in products[1]. Storing it pops the product
		// table and leaves the array on top for the next pass.
		lua_rawseti(L, -2, i + 1);
	}
	lua_setfield(L, -2, "products");
	return 1;
}

int
StoreTransactionEvent::Push(lua_State* L) const
{
	BaseEvent::Push(L);
	// Ownership passes to the userdata, and clearing the pointer keeps the destructor from
	// deleting the transaction too. A second Push of the same event therefore builds a table
	// without a transaction field.
	if (fTransaction)
	{
		Lua::PushUserdata(L, fTransaction, kTransactionMetatable);
		lua_setfield(L, -2, "transaction");
		fTransaction = NULL;
	}
	return 1;
}

} // namespace Kav
