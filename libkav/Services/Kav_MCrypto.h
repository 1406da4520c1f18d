#ifndef Kav_MCrypto_H
#define Kav_MCrypto_H

#include <stdint.h>

namespace Kav
{

// The platform's message digests and HMACs. Algorithms are numbered as the
// crypto library's constants: 0 md4, 1 md5, 2 sha1, 3 sha224, 4 sha256,
// 5 sha384, 6 sha512.
class MCrypto
{
	public:
		enum Algorithm
		{
			kMD4 = 0,
			kMD5,
			kSHA1,
			kSHA224,
			kSHA256,
			kSHA384,
			kSHA512,

			kNumAlgorithms
		};

		// The longest digest any algorithm gives.
		enum
		{
			kMaxDigestLength = 64
		};

		// Input bytes. When fIsOwner is set the bytes were allocated with malloc
		// and belong to the record.
		struct Data
		{
				const unsigned char* fBytes;
				uint32_t fLength;
				void* fReserved;
				bool fIsOwner;
		};

	public:
		virtual ~MCrypto() {}

	public:
		// 0 for an unknown algorithm.
		virtual unsigned int GetDigestLength(int algorithm) const = 0;
		// Writes GetDigestLength(algorithm) bytes; nothing for an unknown
		// algorithm. False when nothing was written.
		virtual bool Digest(int algorithm, const Data& input, unsigned char* output) const = 0;
		virtual bool Hmac(int algorithm, const Data& key, const Data& input, unsigned char* output) const = 0;
};

} // namespace Kav

#endif
