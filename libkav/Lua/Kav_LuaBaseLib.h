#ifndef Kav_LuaBaseLib_H
#define Kav_LuaBaseLib_H

struct lua_State;

// Registers the global table "orvanebaselib" holding the engine's print;
// the init module makes that the global print. Returns 1.
int Kav_LuaOpenBaseLib(lua_State* L);

// The engine's print: tostring of every argument joined by tabs, written as
// one console message whatever the log switch says.
int Kav_LuaPrint(lua_State* L);

// The engine's own message (its string argument) through the console writer,
// as warnings and errors are written; the Lua context hands it to the init
// module for the start-up line.
int Kav_LuaLogText(lua_State* L);

#endif
