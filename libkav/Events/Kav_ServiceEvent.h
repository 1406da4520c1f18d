#ifndef Kav_ServiceEvent_H
#define Kav_ServiceEvent_H

#include "Kav_Event.h"

// Events of native views, media, network and the store. Most go to one
// listener that the producer holds, or to one display object; their Dispatch
// is the runtime dispatch unless noted.

namespace Kav
{

class LuaResource;
class MEventObject;
class MEventProductList;
class MEventReachability;
class MEventTransaction;
class PlatformNotifier;

class MapAddressEvent : public ErrorEvent
{
	public:
		MapAddressEvent(
			const char* street, const char* streetDetail, const char* city, const char* cityDetail,
			const char* region, const char* regionDetail, const char* postalCode,
			const char* country, const char* countryCode);
		MapAddressEvent(const char* errorMessage, int errorCode);

	public:
		virtual const char* Name() const;
		virtual int Push(lua_State* L) const;

	private:
		const char* fStreet;
		const char* fStreetDetail;
		const char* fCity;
		const char* fCityDetail;
		const char* fRegion;
		const char* fRegionDetail;
		const char* fPostalCode;
		const char* fCountry;
		const char* fCountryCode;
};

class MapLocationEvent : public ErrorEvent
{
	public:
		typedef enum _Type
		{
			kRequestType = 0,
			kUIType,

			kNumTypes
		} Type;

	public:
		// Type "ui": a tap on the map.
		MapLocationEvent(double latitude, double longitude);
		// Type "request": the answer to a location search.
		MapLocationEvent(const char* request, double latitude, double longitude);
		// A failed search.
		MapLocationEvent(const char* errorMessage, int errorCode, const char* request);

	public:
		virtual const char* Name() const;
		virtual int Push(lua_State* L) const;

	private:
		int fType;
		const char* fRequest;
		double fLatitude;
		double fLongitude;
};

class MapMarkerEvent : public BaseEvent
{
	public:
		MapMarkerEvent(double markerId, double latitude, double longitude);

	public:
		virtual const char* Name() const;
		virtual int Push(lua_State* L) const;

	private:
		double fMarkerId;
		double fLatitude;
		double fLongitude;
};

class UrlRequestEvent : public ErrorEvent
{
	public:
		typedef enum _Type
		{
			kUnknown = -1,
			kLink = 0,
			kForm,
			kHistory,
			kReload,
			kFormResubmit,
			kOther,
			kLoaded,

			kNumTypes
		} Type;

	public:
		// kUnknown leaves the type out.
		UrlRequestEvent(const char* url, int type);
		UrlRequestEvent(const char* url, const char* errorMessage, int errorCode);

	public:
		virtual const char* Name() const;
		virtual int Push(lua_State* L) const;

	private:
		const char* fUrl;
		int fType;
};

class UserInputEvent : public BaseEvent
{
	public:
		typedef enum _Phase
		{
			kBegan = 0,
			kEditing,
			kSubmitted,
			kEnded,

			kNumPhases
		} Phase;

	public:
		UserInputEvent(int phase);
		// The "editing" form.
		UserInputEvent(
			int startPosition, int numDeleted, const char* newCharacters,
			const char* oldText, const char* text);

	public:
		virtual const char* Name() const;
		virtual int Push(lua_State* L) const;

	private:
		int fPhase;
		int fStartPosition;
		int fNumDeleted;
		const char* fNewCharacters;
		const char* fOldText;
		const char* fText;
};

class ColorSampleEvent : public BaseEvent
{
	public:
		ColorSampleEvent(float x, float y, unsigned char r, unsigned char g, unsigned char b, unsigned char a);

	public:
		virtual const char* Name() const;
		virtual int Push(lua_State* L) const;

	private:
		float fX;
		float fY;
		unsigned char fColor[4];
};

class SpriteEvent : public BaseEvent
{
	public:
		typedef enum _Phase
		{
			kBegan = 0,
			kNext,
			kBounce,
			kLoop,
			kEnded,

			kNumPhases
		} Phase;

	public:
		SpriteEvent(int phase, const MEventObject* target);

	public:
		virtual const char* Name() const;
		virtual int Push(lua_State* L) const;

	private:
		int fPhase;
		const MEventObject* fTarget;
};

class NetworkRequestEvent : public BaseEvent
{
	public:
		NetworkRequestEvent(const char* url, const char* response, int status, const char* header);
		// The error form: the message is the response, the status -1.
		NetworkRequestEvent(const char* url, const char* errorMessage);

	public:
		virtual const char* Name() const;
		virtual int Push(lua_State* L) const;

	public:
		// Delivers the event to the one listener instead of Runtime, inside the
		// platform's runtime bracket when the state has a runtime.
		void DispatchEvent(const LuaResource& listener) const;

	private:
		const char* fUrl;
		const char* fResponse;
		int fStatus;
		const char* fHeader;
		bool fIsError;
};

class PopupClosedEvent : public BaseEvent
{
	public:
		PopupClosedEvent(const char* type, bool cancelled);

	public:
		virtual const char* Name() const;
		virtual int Push(lua_State* L) const;

	private:
		const char* fType;
		bool fCancelled;
};

class VideoEvent : public BaseEvent
{
	public:
		typedef enum _Phase
		{
			kReady = 0,
			kEnded,
			kFailed,

			kNumPhases
		} Phase;

	public:
		VideoEvent(int phase);

	public:
		virtual const char* Name() const;
		virtual int Push(lua_State* L) const;

	private:
		int fPhase;
};

class FinalizeEvent : public BaseEvent
{
	public:
		virtual const char* Name() const;
};

// Its producer adds its own fields after Push.
class CompletionEvent : public BaseEvent
{
	public:
		virtual const char* Name() const;
};

// A finished audio channel. Owns the notifier that delivers it, which it
// deletes with itself.
class AudioEvent : public BaseEvent
{
	public:
		AudioEvent();
		// Takes ownership of listener.
		AudioEvent(int channel, int source, void* handle, bool completed, PlatformNotifier* listener);
		virtual ~AudioEvent();

	public:
		virtual const char* Name() const;
		virtual int Push(lua_State* L) const;

	public:
		PlatformNotifier* GetListener() const { return fListener; }

	private:
		int fChannel;
		int fSource;
		void* fHandle;
		bool fCompleted;
		PlatformNotifier* fListener;
};

// Dispatched through network._dispatchStatus(address, event) when the global
// network is a table; otherwise nothing is called.
class NetworkStatusEvent : public BaseEvent
{
	public:
		NetworkStatusEvent(const MEventReachability& reachability, const char* address);

	public:
		virtual const char* Name() const;
		virtual int Push(lua_State* L) const;
		virtual int Dispatch(lua_State* L, MEventSink& sink) const;

	private:
		const MEventReachability& fReachability;
		const char* fAddress;
};

// Owns its product list (null when the request failed).
class ProductListEvent : public BaseEvent
{
	public:
		ProductListEvent(MEventProductList* products);
		virtual ~ProductListEvent();

	public:
		virtual const char* Name() const;
		virtual int Push(lua_State* L) const;

	protected:
		const MEventProductList* GetProducts() const { return fProducts; }

	private:
		MEventProductList* fProducts;
};

// Owns its transaction until the first Push hands it to the Lua userdata.
class StoreTransactionEvent : public BaseEvent
{
	public:
		static const char kTransactionMetatable[];

	public:
		StoreTransactionEvent(MEventTransaction* transaction);
		virtual ~StoreTransactionEvent();

	public:
		virtual const char* Name() const;
		virtual int Push(lua_State* L) const;

	private:
		mutable MEventTransaction* fTransaction;
};

} // namespace Kav

#endif
