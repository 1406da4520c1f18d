#include "Kav_LuaLibCrypto.h"

#include "Kav_LuaLog.h"
#include "Kav_Lua.h"
#include "Kav_LuaContext.h"
#include "Kav_MCrypto.h"
#include "Kav_MPlatform.h"

#include "lua.h"
#include "lauxlib.h"

#include <stdint.h>

namespace Kav
{

namespace
{

// The algorithm constants point into this block: algorithm i is kAlgorithmBase + i.
const char kAlgorithmBase[MCrypto::kNumAlgorithms] = { 0 };

const MCrypto*
CryptoFor(lua_State* L)
{
	MPlatform* platform = LuaContext::GetPlatform(L);
	return platform ? platform->GetCrypto() : nullptr;
}

MCrypto::Data
DataAt(lua_State* L, int index)
{
	size_t length = 0;
	const char* bytes = luaL_checklstring(L, index, &length);
	// The platform counts bytes in 32 bits: a longer string would be hashed cut short.
	luaL_argcheck(L, length <= UINT32_MAX, index, "string too long to hash");
	MCrypto::Data data = { reinterpret_cast<const unsigned char*>(bytes), (uint32_t)length, nullptr, false };
	return data;
}

// The digest's bytes, or their lower-case hexadecimal text.
int
PushDigest(lua_State* L, const unsigned char* bytes, unsigned int length, bool raw)
{
	if (raw)
	{
		lua_pushlstring(L, reinterpret_cast<const char*>(bytes), length);
		return 1;
	}

	static const char kHex[] = "0123456789abcdef";
	char text[2 * MCrypto::kMaxDigestLength];
	for (unsigned int i = 0; i < length; i++)
	{
		text[2 * i] = kHex[bytes[i] >> 4];
		text[2 * i + 1] = kHex[bytes[i] & 0x0f];
	}
	lua_pushlstring(L, text, 2 * length);
	return 1;
}

// The algorithm number of argument 1, -1 when it is none of the constants.
int
AlgorithmAt(lua_State* L)
{
	if (lua_type(L, 1) != LUA_TLIGHTUSERDATA) { return -1; }
	return Kav_LuaIndexForConstant(kAlgorithmBase, lua_touserdata(L, 1), MCrypto::kNumAlgorithms, -1);
}

} // namespace

int
LuaLibCrypto::Open(lua_State* L)
{
	static const luaL_Reg kFunctions[] = {
		{ "digest", digest },
		{ "hmac", hmac },
		{ nullptr, nullptr }
	};
	static const char* const kNames[MCrypto::kNumAlgorithms] = {
		"md4", "md5", "sha1", "sha224", "sha256", "sha384", "sha512"
	};

	luaL_register(L, "crypto", kFunctions);
	for (int i = 0; i < MCrypto::kNumAlgorithms; i++)
	{
		lua_pushlightuserdata(L, const_cast<void*>(Kav_LuaConstantForIndex(kAlgorithmBase, i)));
		lua_setfield(L, -2, kNames[i]);
	}
	return 1;
}

int
LuaLibCrypto::digest(lua_State* L)
{
	int algorithm = AlgorithmAt(L);
	const MCrypto* crypto = CryptoFor(L);
	if (algorithm < 0 || !crypto || !crypto->GetDigestLength(algorithm))
	{
		OrvaneLuaError(L, "crypto.digest() unknown message digest algorithm. No bytes returned");
		return 0;
	}

	MCrypto::Data data = DataAt(L, 2);
	unsigned char output[MCrypto::kMaxDigestLength];
	if (!crypto->Digest(algorithm, data, output))
	{
		OrvaneLuaError(L, "crypto.digest() could not compute the digest. No bytes returned");
		return 0;
	}
	return PushDigest(L, output, crypto->GetDigestLength(algorithm), lua_toboolean(L, 3));
}

int
LuaLibCrypto::hmac(lua_State* L)
{
	int algorithm = AlgorithmAt(L);
	const MCrypto* crypto = CryptoFor(L);
	if (algorithm < 0 || !crypto || !crypto->GetDigestLength(algorithm))
	{
		OrvaneLuaError(L, "crypto.hmac() unknown HMAC digest algorithm. No bytes returned");
		return 0;
	}

	MCrypto::Data data = DataAt(L, 2);
	MCrypto::Data key = DataAt(L, 3);
	unsigned char output[MCrypto::kMaxDigestLength];
	// A platform that cannot compute this HMAC writes nothing: the output is
	// never handed to Lua then.
	if (!crypto->Hmac(algorithm, key, data, output))
	{
		OrvaneLuaError(L, "crypto.hmac() could not compute the HMAC. No bytes returned");
		return 0;
	}
	return PushDigest(L, output, crypto->GetDigestLength(algorithm), lua_toboolean(L, 4));
}

} // namespace Kav
