#ifndef Kav_NetworkLog_H
#define Kav_NetworkLog_H

#include "OrvaneNative.h"

#include <string>

namespace Kav
{

// The network library's error lines.
class NetworkLog
{
	public:
		// "ERROR: network: <where>invalid parameter: <message>", where is the
		// game's line calling the network function ("main.lua:12: ").
		static void InvalidParameter(lua_State* L, const char* format, ...) __attribute__((format(printf, 2, 3)));
		// "source:line: " of the game's code that called into the library;
		// empty when there is none.
		static std::string GameLocation(lua_State* L);
		// "ERROR: network: <message>".
		static void Error(const char* format, ...) __attribute__((format(printf, 1, 2)));
};

} // namespace Kav

#endif
