/*
 * Pins two edge cases of the digest and HMAC calls: an unknown algorithm number fails without
 * touching the output buffer, and a zero-length input gives the same result whether or not its
 * pointer is null.
 */
#include "Kav_LinuxCrypto.h"

#include <gtest/gtest.h>

#include <string.h>

using Kav::LinuxCrypto;
using Kav::MCrypto;

TEST(LinuxCryptoTest, UnknownAlgorithmsWriteNothing)
{
	LinuxCrypto crypto;
	MCrypto::Data data = { reinterpret_cast<const unsigned char*>("x"), 1, nullptr, false };
	unsigned char output[MCrypto::kMaxDigestLength];
	// The fill pattern makes a stray write visible: the last loop expects each byte to be 0xaa
	// still.
	memset(output, 0xaa, sizeof(output));

	for (int algorithm : { -1, 7, 100 })
	{
		EXPECT_EQ(0u, crypto.GetDigestLength(algorithm));
		EXPECT_FALSE(crypto.Digest(algorithm, data, output));
		EXPECT_FALSE(crypto.Hmac(algorithm, data, data, output));
	}
	for (unsigned char byte : output) { ASSERT_EQ(0xaa, byte); }
}

TEST(LinuxCryptoTest, EmptyInputWithoutBytesIsTheEmptyMessage)
{
	LinuxCrypto crypto;
	MCrypto::Data nothing = { nullptr, 0, nullptr, false };
	MCrypto::Data empty = { reinterpret_cast<const unsigned char*>(""), 0, nullptr, false };
	for (int algorithm = 0; algorithm < MCrypto::kNumAlgorithms; algorithm++)
	{
		unsigned char a[MCrypto::kMaxDigestLength];
		unsigned char b[MCrypto::kMaxDigestLength];
		// Asserted, not expected, because a and b are uninitialised until the calls succeed.
		ASSERT_TRUE(crypto.Digest(algorithm, nothing, a));
		ASSERT_TRUE(crypto.Digest(algorithm, empty, b));
		EXPECT_EQ(0, memcmp(a, b, crypto.GetDigestLength(algorithm))) << algorithm;
		ASSERT_TRUE(crypto.Hmac(algorithm, nothing, nothing, a));
		ASSERT_TRUE(crypto.Hmac(algorithm, empty, empty, b));
		EXPECT_EQ(0, memcmp(a, b, crypto.GetDigestLength(algorithm))) << algorithm;
	}
}
