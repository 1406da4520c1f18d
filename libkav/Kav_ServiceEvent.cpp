/*
 * Turns results from native services (maps, web and network requests, text input, sprites, video,
 * audio, store) into Lua event tables. Each Push starts with a base class's Push, adds fields to
 * the table that leaves on top of the stack, and returns 1 for that one table. Events that carry a
 * phase or type code turn it into a string through a name table beside the Push code. Two network
 * events also deliver themselves through LuaContext::DoCall. The audio, product list and
 * transaction events own a pointer, which their destructors delete.
 */
#include "Kav_ServiceEvent.h"

#include "Kav_EventFields.h"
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

MapAddressEvent::MapAddressEvent(
	const char* street, const char* streetDetail, const char* city, const char* cityDetail,
	const char* region, const char* regionDetail, const char* postalCode,
	const char* country, const char* countryCode)
:	fStreet(street),
	fStreetDetail(streetDetail),
	fCity(city),
	fCityDetail(cityDetail),
	fRegion(region),
	fRegionDetail(regionDetail),
	fPostalCode(postalCode),
	fCountry(country),
	fCountryCode(countryCode)
{
}

// An error has no address, so all nine fields start as NULL, and Push leaves them out while
// IsError() holds.
MapAddressEvent::MapAddressEvent(const char* errorMessage, int errorCode)
:	MapAddressEvent(NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)
{
	SetError(errorMessage, errorCode);
}

const char*
MapAddressEvent::Name() const
{
	return "mapAddress";
}

int
MapAddressEvent::Push(lua_State* L) const
{
	// The base call has to come first: the setters below write into the table it leaves on the
	// stack.
	ErrorEvent::Push(L);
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
	// Set for success and failure alike, so a listener can test it before it reads the address
	// fields.
	SetBoolean(L, "isError", IsError());
	return 1;
}

// ----------------------------------------------------------------------------

MapLocationEvent::MapLocationEvent(double latitude, double longitude)
:	fType(kUIType),
	fRequest(NULL),
	fLatitude(latitude),
	fLongitude(longitude)
{
}

// Keeps the request text next to its result, so that a listener can tell which lookup the
// coordinates answer.
MapLocationEvent::MapLocationEvent(const char* request, double latitude, double longitude)
:	fType(kRequestType),
	fRequest(request),
	fLatitude(latitude),
	fLongitude(longitude)
{
}

MapLocationEvent::MapLocationEvent(const char* errorMessage, int errorCode, const char* request)
:	fType(kRequestType),
	fRequest(request),
	fLatitude(0.0),
	fLongitude(0.0)
{
	SetError(errorMessage, errorCode);
}

const char*
MapLocationEvent::Name() const
{
	return "mapLocation";
}

int
MapLocationEvent::Push(lua_State* L) const
{
	// NameForCode gets fType together with this table, so the order must follow the type codes and
	// the length must stay kNumTypes.
	static const char* const kTypes[] = { "request", "ui" };

	ErrorEvent::Push(L);
	if (!IsError())
	{
		SetNumber(L, "latitude", fLatitude);
		SetNumber(L, "longitude", fLongitude);
	}
	SetString(L, "type", NameForCode(kTypes, kNumTypes, fType));
	// Locations of the kUIType kind have a NULL request, so the field is added for requests only.
	if (kRequestType == fType)
	{
		SetString(L, "request", fRequest);
	}
	SetBoolean(L, "isError", IsError());
	return 1;
}

MapMarkerEvent::MapMarkerEvent(double markerId, double latitude, double longitude)
:	fMarkerId(markerId),
	fLatitude(latitude),
	fLongitude(longitude)
{
}

const char*
MapMarkerEvent::Name() const
{
	return "mapMarker";
}

int
MapMarkerEvent::Push(lua_State* L) const
{
	BaseEvent::Push(L);
	// The type repeats the event name, so both read "mapMarker".
	SetString(L, "type", Name());
	SetNumber(L, "markerId", fMarkerId);
	SetNumber(L, "latitude", fLatitude);
	SetNumber(L, "longitude", fLongitude);
	return 1;
}

// ----------------------------------------------------------------------------

UrlRequestEvent::UrlRequestEvent(const char* url, int type)
:	fUrl(url),
	fType(type)
{
}

// A failed request has no navigation type to report, so it gets kUnknown, which Push sends through
// the same name lookup as the other codes.
UrlRequestEvent::UrlRequestEvent(const char* url, const char* errorMessage, int errorCode)
:	fUrl(url),
	fType(kUnknown)
{
	SetError(errorMessage, errorCode);
}

const char*
UrlRequestEvent::Name() const
{
	return "urlRequest";
}

int
UrlRequestEvent::Push(lua_State* L) const
{
	// Indexed by type code: a new code needs its name at the matching position here and a larger
	// kNumTypes.
	static const char* const kTypes[] = { "link", "form", "history", "reload", "formResubmit", "other", "loaded" };

	ErrorEvent::Push(L);
	// The url and type go out for errors as well; there is no IsError() branch as in the map
	// events.
	SetString(L, "url", fUrl);
	SetString(L, "type", NameForCode(kTypes, kNumTypes, fType));
	return 1;
}

// For phases without edit details. The zeros and NULLs are not pushed unless phase is kEditing,
// and an edit belongs in the longer constructor.
UserInputEvent::UserInputEvent(int phase)
:	fPhase(phase),
	fStartPosition(0),
	fNumDeleted(0),
	fNewCharacters(NULL),
	fOldText(NULL),
	fText(NULL)
{
}

// Fixes the phase to kEditing, the one phase for which Push adds the position, the deleted count
// and the texts.
UserInputEvent::UserInputEvent(
	int startPosition, int numDeleted, const char* newCharacters,
	const char* oldText, const char* text)
:	fPhase(kEditing),
	fStartPosition(startPosition),
	fNumDeleted(numDeleted),
	fNewCharacters(newCharacters),
	fOldText(oldText),
	fText(text)
{
}

const char*
UserInputEvent::Name() const
{
	return "userInput";
}

int
UserInputEvent::Push(lua_State* L) const
{
	static const char* const kPhases[] = { "began", "editing", "submitted", "ended" };

	BaseEvent::Push(L);
	SetString(L, "phase", NameForCode(kPhases, kNumPhases, fPhase));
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

ColorSampleEvent::ColorSampleEvent(float x, float y, unsigned char r, unsigned char g, unsigned char b, unsigned char a)
:	fX(x),
	fY(y)
{
	// The order red, green, blue, alpha is the one in which SetColor receives the array.
	fColor[0] = r;
	fColor[1] = g;
	fColor[2] = b;
	fColor[3] = a;
}

const char*
ColorSampleEvent::Name() const
{
	return "colorSample";
}

int
ColorSampleEvent::Push(lua_State* L) const
{
	BaseEvent::Push(L);
	SetNumber(L, "x", fX);
	SetNumber(L, "y", fY);
	SetColor(L, fColor);
	return 1;
}

// The event keeps a bare pointer and reads it in Push, so the target must still exist when the
// event is pushed.
SpriteEvent::SpriteEvent(int phase, const MEventObject* target)
:	fPhase(phase),
	fTarget(target)
{
}

const char*
SpriteEvent::Name() const
{
	return "sprite";
}

int
SpriteEvent::Push(lua_State* L) const
{
	static const char* const kPhases[] = { "began", "next", "bounce", "loop", "ended" };

	BaseEvent::Push(L);
	SetString(L, "phase", NameForCode(kPhases, kNumPhases, fPhase));
	SetValue(L, "target", fTarget);
	return 1;
}

// ----------------------------------------------------------------------------

NetworkRequestEvent::NetworkRequestEvent(const char* url, const char* response, int status, const char* header)
:	fUrl(url),
	fResponse(response),
	fStatus(status),
	fHeader(header),
	fIsError(status <= 0)
{
}

// The message travels as the response and -1 as the status. Since -1 <= 0, fIsError becomes true,
// and Push leaves out the status.
NetworkRequestEvent::NetworkRequestEvent(const char* url, const char* errorMessage)
:	NetworkRequestEvent(url, errorMessage, -1, NULL)
{
}

const char*
NetworkRequestEvent::Name() const
{
	return "networkRequest";
}

int
NetworkRequestEvent::Push(lua_State* L) const
{
	BaseEvent::Push(L);
	SetString(L, "url", fUrl);
	// A NULL response becomes an empty string, so listeners can use string operations on it
	// without a nil test.
	SetString(L, "response", fResponse ? fResponse : "");
	// Only a positive status is reported. A 404 gives status 404 with isError false, because
	// fIsError means that no status was received; -1 gives no status field and isError true.
	if (fStatus > 0)
	{
		SetInteger(L, "status", fStatus);
	}
	SetString(L, "header", fHeader);
	SetBoolean(L, "isError", fIsError);
	return 1;
}

// Calls one listener directly with this event, between Begin and End of the critical section when
// one is registered. A listener without a Lua state is skipped.
void
NetworkRequestEvent::DispatchEvent(const LuaResource& listener) const
{
	lua_State* L = listener.GetLuaState();
	if (!L)
	{
		return;
	}

	// Taken before anything is pushed, so that lua_settop below can drop whatever the call leaves
	// behind.
	int top = lua_gettop(L);
	int nargs = listener.PushListenerAndEvent(*this);
	if (nargs <= 0)
	{
		return;
	}

	// The runtime's bracket, which its Lua state carries.
	MCriticalSection* bracket = Lua::GetCriticalSection(L);
	if (bracket)
	{
		bracket->Begin();
	}
	// A protected call: an error in the listener comes back as a status instead of jumping out, so
	// End() below is still reached.
	LuaContext::DoCall(L, nargs, 0);
	lua_settop(L, top);
	if (bracket)
	{
		bracket->End();
	}
}

// ----------------------------------------------------------------------------

PopupClosedEvent::PopupClosedEvent(const char* type, bool cancelled)
:	fType(type),
	fCancelled(cancelled)
{
}

const char*
PopupClosedEvent::Name() const
{
	return "popupClosed";
}

int
PopupClosedEvent::Push(lua_State* L) const
{
	BaseEvent::Push(L);
	SetString(L, "type", fType);
	SetBoolean(L, "cancelled", fCancelled);
	return 1;
}

VideoEvent::VideoEvent(int phase)
:	fPhase(phase)
{
}

const char*
VideoEvent::Name() const
{
	return "video";
}

int
VideoEvent::Push(lua_State* L) const
{
	static const char* const kPhases[] = { "ready", "ended", "failed" };

	BaseEvent::Push(L);
	SetString(L, "phase", NameForCode(kPhases, kNumPhases, fPhase));
	return 1;
}

const char*
FinalizeEvent::Name() const
{
	return "finalize";
}

const char*
CompletionEvent::Name() const
{
	return "completion";
}

// ----------------------------------------------------------------------------

AudioEvent::AudioEvent()
:	AudioEvent(-1, 0, NULL, false, NULL)
{
}

// Takes ownership of listener, which may be NULL; the handle is only passed through.
AudioEvent::AudioEvent(int channel, int source, void* handle, bool completed, PlatformNotifier* listener)
:	fChannel(channel),
	fSource(source),
	fHandle(handle),
	fCompleted(completed),
	fListener(listener)
{
}

// Events built by the default constructor have a NULL listener, for which delete does nothing.
AudioEvent::~AudioEvent()
{
	delete fListener;
}

const char*
AudioEvent::Name() const
{
	return "audio";
}

int
AudioEvent::Push(lua_State* L) const
{
	BaseEvent::Push(L);
	SetInteger(L, "channel", fChannel);
	SetInteger(L, "source", fSource);
	// Lua gets the bare address as light userdata, so it neither frees nor keeps alive what the
	// handle points to. A NULL handle is still a userdata value, not nil.
	lua_pushlightuserdata(L, fHandle);
	lua_setfield(L, -2, "handle");
	SetBoolean(L, "completed", fCompleted);
	// The phase is fixed; whether the sound ran to its end is told by "completed" alone.
	SetString(L, "phase", "stopped");
	return 1;
}

// ----------------------------------------------------------------------------

NetworkStatusEvent::NetworkStatusEvent(const MEventReachability& reachability, const char* address)
:	fReachability(reachability),
	fAddress(address)
{
}

const char*
NetworkStatusEvent::Name() const
{
	return "networkStatus";
}

int
NetworkStatusEvent::Push(lua_State* L) const
{
	BaseEvent::Push(L);
	SetString(L, "address", fAddress);
	SetBoolean(L, "isReachable", fReachability.IsReachable());
	SetBoolean(L, "isConnectionRequired", fReachability.IsConnectionRequired());
	SetBoolean(L, "isConnectionOnDemand", fReachability.IsConnectionOnDemand());
	SetBoolean(L, "isInteractionRequired", fReachability.IsInteractionRequired());
	SetBoolean(L, "isReachableViaCellular", fReachability.IsReachableViaCellular());
	SetBoolean(L, "isReachableViaWiFi", fReachability.IsReachableViaWiFi());
	return 1;
}

// Hands the address and the event table to network._dispatchStatus and restores the stack height.
// Without a global network table it returns 0, the same value as a successful call, so 0 does not
// prove that a listener ran.
int
NetworkStatusEvent::Dispatch(lua_State* L, MEventSink& sink) const
{
	int top = lua_gettop(L);
	lua_getglobal(L, "network");
	if (!lua_istable(L, -1))
	{
		lua_settop(L, top);
		return 0;
	}

	lua_getfield(L, -1, "_dispatchStatus");
	// Removes the network table from under the function, so that the function sits directly below
	// its arguments as DoCall expects.
	lua_remove(L, -2);
	lua_pushstring(L, fAddress);
	// One for the address plus the 1 that Push returns makes two arguments.
	int nargs = 1 + Push(L);
	int status = LuaContext::DoCall(L, nargs, 0);
	lua_settop(L, top);
	return status;
}

// ----------------------------------------------------------------------------

ProductListEvent::ProductListEvent(MEventProductList* products)
:	fProducts(products)
{
}

ProductListEvent::~ProductListEvent()
{
	delete fProducts;
}

const char*
ProductListEvent::Name() const
{
	return "productList";
}

int
ProductListEvent::Push(lua_State* L) const
{
	BaseEvent::Push(L);

	// Without a product list the count is 0, and listeners get an empty products table instead of
	// nil.
	int count = fProducts ? fProducts->GetCount() : 0;
	lua_createtable(L, count > 0 ? count : 0, 0);
	for (int i = 0; i < count; ++i)
	{
		// Reset on each round, so a field that GetProduct does not fill stays empty instead of
		// showing the previous product's value.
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
		// Lua arrays start at 1, so product 0 becomes products[1].
		lua_rawseti(L, -2, i + 1);
	}
	lua_setfield(L, -2, "products");
	return 1;
}

// A metatable must be registered under this name before Push runs; otherwise the lookup yields nil
// and the userdata is left without one.
const char StoreTransactionEvent::kTransactionMetatable[] = "store.transaction";

StoreTransactionEvent::StoreTransactionEvent(MEventTransaction* transaction)
:	fTransaction(transaction)
{
}

// Frees a transaction that was never pushed; after Push the pointer is NULL and this does nothing.
StoreTransactionEvent::~StoreTransactionEvent()
{
	delete fTransaction;
}

const char*
StoreTransactionEvent::Name() const
{
	return "storeTransaction";
}

// The first Push hands the transaction over to the Lua userdata. A second Push of the same event
// yields a table without a "transaction" field.
int
StoreTransactionEvent::Push(lua_State* L) const
{
	BaseEvent::Push(L);
	if (fTransaction)
	{
		Lua::PushUserdata(L, fTransaction, kTransactionMetatable);
		lua_setfield(L, -2, "transaction");
		// Cleared so that the destructor does not delete the object the userdata now points to.
		fTransaction = NULL;
	}
	return 1;
}

} // namespace Kav
