/*
 * Builds the events of maps, URL requests, text input, media, network and store, and gives each
 * its Lua name. Constructors keep the pointers they are given without copying, so strings and
 * borrowed objects must outlive the last Push. The audio, product list and transaction events
 * differ: their destructors delete what they hold. The name is also the field looked up on a table
 * listener when PlatformNotifier::InvokeListener gets no name of its own.
 */
#include "Kav_ServiceEvent.h"

#include "Kav_EventSources.h"
#include "Kav_LuaResource.h"
#include "Kav_PlatformNotifier.h"

namespace Kav
{

MapAddressEvent::MapAddressEvent(
	const char* street, const char* streetDetail, const char* city, const char* cityDetail,
	const char* region, const char* regionDetail, const char* postalCode,
	const char* country, const char* countryCode) :
	fStreet(street),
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

// Delegates so that all nine address pointers are null before the error is recorded; Push leaves
// them out when IsError is true.
MapAddressEvent::MapAddressEvent(const char* errorMessage, int errorCode) :
	MapAddressEvent(NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)
{
	SetError(errorMessage, errorCode);
}

const char*
MapAddressEvent::Name() const
{
	return "mapAddress";
}

// ----------------------------------------------------------------------------

MapLocationEvent::MapLocationEvent(double latitude, double longitude) :
	fType(kUIType),
	fRequest(NULL),
	fLatitude(latitude),
	fLongitude(longitude)
{
}

MapLocationEvent::MapLocationEvent(const char* request, double latitude, double longitude) :
	fType(kRequestType),
	fRequest(request),
	fLatitude(latitude),
	fLongitude(longitude)
{
}

// Keeps kRequestType and the request text, so the listener can tell which search failed. The zero
// coordinates are placeholders: Push writes latitude and longitude only without an error.
MapLocationEvent::MapLocationEvent(const char* errorMessage, int errorCode, const char* request) :
	fType(kRequestType),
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

MapMarkerEvent::MapMarkerEvent(double markerId, double latitude, double longitude) :
	fMarkerId(markerId),
	fLatitude(latitude),
	fLongitude(longitude)
{
}

const char*
MapMarkerEvent::Name() const
{
	return "mapMarker";
}

// ----------------------------------------------------------------------------

UrlRequestEvent::UrlRequestEvent(const char* url, int type) :
	fUrl(url),
	fType(type)
{
}

// The type stays kUnknown, which is -1 and so lies before the first entry of the name table in
// Push.
UrlRequestEvent::UrlRequestEvent(const char* url, const char* errorMessage, int errorCode) :
	fUrl(url),
	fType(kUnknown)
{
	SetError(errorMessage, errorCode);
}

const char*
UrlRequestEvent::Name() const
{
	return "urlRequest";
}

// Meant for the phases without edit data: Push reads the other members only for kEditing.
UserInputEvent::UserInputEvent(int phase) :
	fPhase(phase),
	fStartPosition(0),
	fNumDeleted(0),
	fNewCharacters(NULL),
	fOldText(NULL),
	fText(NULL)
{
}

UserInputEvent::UserInputEvent(
	int startPosition, int numDeleted, const char* newCharacters,
	const char* oldText, const char* text) :
	fPhase(kEditing),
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

// ----------------------------------------------------------------------------

ColorSampleEvent::ColorSampleEvent(float x, float y, unsigned char r, unsigned char g, unsigned char b, unsigned char a) :
	fX(x),
	fY(y)
{
	// Kept in r, g, b, a order, the layout that Push hands to SetColor as it stands.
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

// The target is borrowed and must still exist when Push runs.
SpriteEvent::SpriteEvent(int phase, const MEventObject* target) :
	fPhase(phase),
	fTarget(target)
{
}

const char*
SpriteEvent::Name() const
{
	return "sprite";
}

// ----------------------------------------------------------------------------

NetworkRequestEvent::NetworkRequestEvent(const char* url, const char* response, int status, const char* header) :
	fUrl(url),
	fResponse(response),
	fStatus(status),
	fHeader(header),
	fIsError(status <= 0)
{
}

// Delegating with -1 sets fIsError, because the main constructor flags a status of 0 or below. A
// status of 404 is positive, so that event has isError false.
NetworkRequestEvent::NetworkRequestEvent(const char* url, const char* errorMessage) :
	NetworkRequestEvent(url, errorMessage, -1, NULL)
{
}

const char*
NetworkRequestEvent::Name() const
{
	return "networkRequest";
}

// ----------------------------------------------------------------------------

PopupClosedEvent::PopupClosedEvent(const char* type, bool cancelled) :
	fType(type),
	fCancelled(cancelled)
{
}

const char*
PopupClosedEvent::Name() const
{
	return "popupClosed";
}

VideoEvent::VideoEvent(int phase) :
	fPhase(phase)
{
}

const char*
VideoEvent::Name() const
{
	return "video";
}

const char*
FinalizeEvent::Name() const
{
	return "finalize";
}

// DispatchCompletion looks up this same string on a table listener, so the two must change
// together.
const char*
CompletionEvent::Name() const
{
	return "completion";
}

// ----------------------------------------------------------------------------

AudioEvent::AudioEvent() :
	AudioEvent(-1, 0, NULL, false, NULL)
{
}

// The default constructor delegates here with channel -1 and a null listener.
AudioEvent::AudioEvent(int channel, int source, void* handle, bool completed, PlatformNotifier* listener) :
	fChannel(channel),
	fSource(source),
	fHandle(handle),
	fCompleted(completed),
	fListener(listener)
{
}

// Deleting the notifier also invalidates its validity handle and releases its Lua reference, so a
// pointer taken from GetListener must not outlive the event. A null listener needs no test, as
// delete ignores it.
AudioEvent::~AudioEvent()
{
	delete fListener;
}

const char*
AudioEvent::Name() const
{
	return "audio";
}

// ----------------------------------------------------------------------------

NetworkStatusEvent::NetworkStatusEvent(const MEventReachability& reachability, const char* address) :
	fReachability(reachability),
	fAddress(address)
{
}

const char*
NetworkStatusEvent::Name() const
{
	return "networkStatus";
}

// ----------------------------------------------------------------------------

ProductListEvent::ProductListEvent(MEventProductList* products) :
	fProducts(products)
{
}

// Ends the life of the list that subclasses reach through GetProducts.
ProductListEvent::~ProductListEvent()
{
	delete fProducts;
}

const char*
ProductListEvent::Name() const
{
	return "productList";
}

// Names the metatable that Push asks Lua::PushUserdata to use for the transaction.
const char StoreTransactionEvent::kTransactionMetatable[] = "store.transaction";

StoreTransactionEvent::StoreTransactionEvent(MEventTransaction* transaction) :
	fTransaction(transaction)
{
}

// Frees the transaction only if the event was never pushed; after a Push the pointer is null.
StoreTransactionEvent::~StoreTransactionEvent()
{
	delete fTransaction;
}

const char*
StoreTransactionEvent::Name() const
{
	return "storeTransaction";
}

} // namespace Kav
