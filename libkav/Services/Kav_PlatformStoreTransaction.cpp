/*
 * Maps state and error numbers to names through tables indexed by the enum values, so each table
 * must keep its enum's order.
 */
#include "Kav_PlatformStoreTransaction.h"

namespace Kav
{

const char*
PlatformStoreTransaction::StringForState(int state)
{
	static const char* const kNames[] = {
		"undefined", "purchasing", "purchased", "failed", "restored", "cancelled", "refunded"
	};
	return state > kUndefined && state <= kRefunded ? kNames[state] : kNames[kUndefined];
}

const char*
PlatformStoreTransaction::StringForErrorType(int errorType)
{
	static const char* const kNames[] = {
		"none", "unknown", "invalidClient", "cancelled", "invalidPayment", "paymentNotAllowed", "restoreFailed"
	};
	// Out of range gives "unknown", not "none", so a stray -1 does not read as success.
	return errorType >= kNoError && errorType <= kRestoreFailedError ? kNames[errorType] : kNames[kUnknownError];
}

} // namespace Kav
