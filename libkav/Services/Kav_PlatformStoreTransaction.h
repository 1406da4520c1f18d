#ifndef Kav_PlatformStoreTransaction_H
#define Kav_PlatformStoreTransaction_H

#include "Kav_EventSources.h"

namespace Kav
{

// One transaction a store reports. Owned by its "storeTransaction" event until
// the event is pushed, then by its "store.transaction" userdata.
class PlatformStoreTransaction : public MEventTransaction
{
	public:
		enum State
		{
			kUndefined = 0,
			kPurchasing,
			kPurchased,
			kFailed,
			kRestored,
			kCancelled,
			kRefunded
		};

		enum ErrorType
		{
			kNoError = 0,
			kUnknownError,
			kInvalidClientError,
			kPaymentCancelledError,
			kInvalidPaymentError,
			kPaymentNotAllowedError,
			kRestoreFailedError
		};

	public:
		// The Lua names: "undefined" and "unknown" outside the enumerations.
		static const char* StringForState(int state);
		static const char* StringForErrorType(int errorType);

	public:
		virtual int GetState() const = 0;
		virtual int GetErrorType() const = 0;
		// Strings or null.
		virtual const char* GetErrorString() const = 0;
		virtual const char* GetProductIdentifier() const = 0;
		virtual const char* GetReceipt() const = 0;
		virtual const char* GetSignature() const = 0;
		virtual const char* GetIdentifier() const = 0;
		virtual const char* GetDate() const = 0;
		virtual const char* GetOriginalReceipt() const = 0;
		virtual const char* GetOriginalIdentifier() const = 0;
		virtual const char* GetOriginalDate() const = 0;
		// How many of the product the payment bought.
		virtual int GetQuantity() const { return 1; }
};

} // namespace Kav

#endif
