#ifndef Kav_EventSources_H
#define Kav_EventSources_H

struct lua_State;

namespace Kav
{

class MEvent;

// What events need of the objects they refer to. Events only borrow them (the
// store's product list and transaction excepted), and the classes behind them
// (display objects, input devices, physics contacts, reachability monitors,
// store payloads) implement these.

// A native object with one Lua value of its own.
class MEventValue
{
	public:
		virtual void PushValue(lua_State* L) const = 0;
		virtual ~MEventValue() {}
};

// A display object: its Lua table, and the offer of an event to its own
// listeners (target set to the object) that answers whether one returned true.
class MEventObject : public MEventValue
{
	public:
		virtual bool DispatchEvent(lua_State* L, const MEvent& event) const = 0;
};

// An input device: its "InputDevice" userdata and its descriptor text.
class MEventDevice : public MEventValue
{
	public:
		virtual const char* GetDescriptorString() const = 0;
};

// An input axis: its Lua table, and the normalisation of a raw value.
class MEventAxis : public MEventValue
{
	public:
		virtual float GetNormalizedValue(float rawValue) const = 0;
};

// A network reachability monitor.
class MEventReachability
{
	public:
		virtual bool IsReachable() const = 0;
		virtual bool IsConnectionRequired() const = 0;
		virtual bool IsConnectionOnDemand() const = 0;
		virtual bool IsInteractionRequired() const = 0;
		virtual bool IsReachableViaCellular() const = 0;
		virtual bool IsReachableViaWiFi() const = 0;
		virtual ~MEventReachability() {}
};

// A store's answer to a product request; owned by its event.
class MEventProductList
{
	public:
		struct Product
		{
				const char* fTitle;
				const char* fDescription;
				double fPrice;
				const char* fLocalizedPrice;
				const char* fProductIdentifier;
				const char* fPriceLocale;
				const char* fPriceCurrencyCode;
		};

	public:
		virtual int GetCount() const = 0;
		virtual void GetProduct(int index, Product& result) const = 0;
		virtual ~MEventProductList() {}
};

// A store transaction: owned by its event until the event is pushed, then by
// its "store.transaction" userdata, which holds an MEventTransaction*.
class MEventTransaction
{
	public:
		virtual ~MEventTransaction() {}
};

} // namespace Kav

#endif
