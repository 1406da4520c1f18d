#ifndef Kav_LinuxCrypto_H
#define Kav_LinuxCrypto_H

#include "Kav_MCrypto.h"

namespace Kav
{

// Digests and HMACs over OpenSSL's libcrypto. MD4 lives outside OpenSSL's
// default provider, so it and its HMAC go through the low-level interface.
class LinuxCrypto : public MCrypto
{
	public:
		virtual unsigned int GetDigestLength(int algorithm) const override;
		virtual bool Digest(int algorithm, const Data& input, unsigned char* output) const override;
		virtual bool Hmac(int algorithm, const Data& key, const Data& input, unsigned char* output) const override;
};

} // namespace Kav

#endif
