#ifndef Kav_LuaLibCrypto_H
#define Kav_LuaLibCrypto_H

struct lua_State;

namespace Kav
{

// The Lua library "crypto": digests and HMACs of Lua strings through the
// platform's MCrypto, as raw bytes or lower-case hexadecimal text.
class LuaLibCrypto
{
	public:
		// The preload opener of "crypto".
		static int Open(lua_State* L);

	public:
		static int digest(lua_State* L);
		static int hmac(lua_State* L);
};

} // namespace Kav

#endif
