// MD4 is only offered through OpenSSL's deprecated low-level interface.
#define OPENSSL_SUPPRESS_DEPRECATED

#include "Kav_LinuxCrypto.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/md4.h>

#include <string.h>

namespace Kav
{

namespace
{

// MD4 has no case here, so Digest and Hmac must branch off for it first. They turn a null result
// into false.
const EVP_MD*
EVPDigestFor(int algorithm)
{
	switch (algorithm)
	{
		case MCrypto::kMD5: return EVP_md5();
		case MCrypto::kSHA1: return EVP_sha1();
		case MCrypto::kSHA224: return EVP_sha224();
		case MCrypto::kSHA256: return EVP_sha256();
		case MCrypto::kSHA384: return EVP_sha384();
		case MCrypto::kSHA512: return EVP_sha512();
		default: return nullptr;
	}
}

const unsigned char*
BytesOf(const MCrypto::Data& data)
{
	// An empty input may come without bytes.
	static const unsigned char kNothing = 0;
	// The stand-by byte gives memcpy and OpenSSL a valid address; with a length of 0 it is not
	// read.
	return data.fBytes ? data.fBytes : &kNothing;
}

void
MD4Of(const unsigned char* bytes, size_t length, unsigned char* output)
{
	MD4(bytes, length, output);
}

// HMAC (RFC 2104) over MD4, whose block is 64 bytes.
void
HmacMD4(const MCrypto::Data& key, const MCrypto::Data& input, unsigned char* output)
{
	const size_t kBlock = 64;
	unsigned char block[kBlock] = { 0 };
	// A key longer than a block is replaced by its digest: 80 bytes become 16, followed by 48
	// zeros. A key of exactly 64 bytes is used as it is.
	if (key.fLength > kBlock) { MD4Of(BytesOf(key), key.fLength, block); }
	else { memcpy(block, BytesOf(key), key.fLength); }

	unsigned char pad[kBlock];
	unsigned char inner[MD4_DIGEST_LENGTH];
	MD4_CTX context;
	for (size_t i = 0; i < kBlock; i++) { pad[i] = block[i] ^ 0x36; }
	MD4_Init(&context);
	MD4_Update(&context, pad, kBlock);
	MD4_Update(&context, BytesOf(input), input.fLength);
	MD4_Final(inner, &context);

	// block still holds the unmasked key, so the outer pad is built from it afresh.
	for (size_t i = 0; i < kBlock; i++) { pad[i] = block[i] ^ 0x5c; }
	MD4_Init(&context);
	MD4_Update(&context, pad, kBlock);
	MD4_Update(&context, inner, sizeof(inner));
	MD4_Final(output, &context);
}

} // namespace

unsigned int
LinuxCrypto::GetDigestLength(int algorithm) const
{
	// Indexed by the algorithm's number, so the order must match MCrypto's constants. Index 3
	// gives 28; a number out of range gives 0.
	static const unsigned int kLengths[kNumAlgorithms] = { 16, 16, 20, 28, 32, 48, 64 };
	return algorithm >= 0 && algorithm < kNumAlgorithms ? kLengths[algorithm] : 0;
}

bool
LinuxCrypto::Digest(int algorithm, const Data& input, unsigned char* output) const
{
	if (algorithm == kMD4)
	{
		MD4Of(BytesOf(input), input.fLength, output);
		return true;
	}

	const EVP_MD* md = EVPDigestFor(algorithm);
	unsigned int length = 0;
	// An unknown algorithm returns false before output is touched. Callers must provide
	// GetDigestLength bytes, as no size is passed in.
	return md && EVP_Digest(BytesOf(input), input.fLength, output, &length, md, nullptr) == 1;
}

bool
LinuxCrypto::Hmac(int algorithm, const Data& key, const Data& input, unsigned char* output) const
{
	if (algorithm == kMD4)
	{
		HmacMD4(key, input, output);
		return true;
	}

	const EVP_MD* md = EVPDigestFor(algorithm);
	unsigned int length = 0;
	return md && HMAC(md, BytesOf(key), (int)key.fLength, BytesOf(input), input.fLength, output, &length) != nullptr;
}

} // namespace Kav
