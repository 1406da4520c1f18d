#ifndef Orvane_NetworkLog_H
#define Orvane_NetworkLog_H

#include "OrvaneNative.h"

namespace Orvane
{

// "ERROR: network: <where>invalid parameter: <message>", where is the Lua
// location two calls up (the game's line calling the network function).
void paramValidationFailure(lua_State* L, const char* format, ...) __attribute__((format(printf, 2, 3)));
// "ERROR: network: <message>".
void error(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace Orvane

#endif
