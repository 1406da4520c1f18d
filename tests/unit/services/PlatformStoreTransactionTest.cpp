/*
 * Pins the Lua-facing strings for transaction states and error types, index by index, so
 * reordering either enumeration shows up here.
 */
#include "Kav_PlatformStoreTransaction.h"

#include <gtest/gtest.h>

#include <string>

using Kav::PlatformStoreTransaction;

TEST(PlatformStoreTransactionTest, StatesAndErrorTypesHaveTheirLuaNames)
{
	const char* states[] = { "undefined", "purchasing", "purchased", "failed", "restored", "cancelled", "refunded" };
	for (int i = 0; i < 7; i++) { EXPECT_EQ(states[i], std::string(PlatformStoreTransaction::StringForState(i))); }
	// Index 7 is one past the last name. Out-of-range states fall back to "undefined", the name at
	// 0, but error types fall back to "unknown", the name at 1.
	for (int outside : { -1, 7, 1000 }) { EXPECT_EQ("undefined", std::string(PlatformStoreTransaction::StringForState(outside))); }

	const char* errors[] = { "none", "unknown", "invalidClient", "cancelled", "invalidPayment", "paymentNotAllowed", "restoreFailed" };
	for (int i = 0; i < 7; i++) { EXPECT_EQ(errors[i], std::string(PlatformStoreTransaction::StringForErrorType(i))); }
	for (int outside : { -1, 7, 1000 }) { EXPECT_EQ("unknown", std::string(PlatformStoreTransaction::StringForErrorType(outside))); }
}
