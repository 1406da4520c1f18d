#ifndef Kav_NetworkLog_H
#define Kav_NetworkLog_H

#include "OrvaneNative.h"

namespace Kav
{

// The network library's error lines.
class NetworkLog
{
	public:
		// "ERROR: network: <where>invalid parameter: <message>", where is the
		// Lua location two calls up (the game's line calling the network
		// function).
		static void InvalidParameter(lua_State* L, const char* format, ...) __attribute__((format(printf, 2, 3)));
		// "ERROR: network: <message>".
		static void Error(const char* format, ...) __attribute__((format(printf, 1, 2)));
};

} // namespace Kav

#endif
