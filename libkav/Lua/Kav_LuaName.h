#ifndef Kav_LuaName_H
#define Kav_LuaName_H

#include "Kav_LuaStateSlot.h"

struct lua_State;

namespace Kav
{

// A string C code pushes again and again (a field name, a registry key):
// each state keeps its interned copy in a slot of its own (LuaStateSlot),
// so pushing it reads one registry slot instead of measuring and hashing
// the text. Meant for static instances. States not made by LuaContext push
// the text as any string.
class LuaName
{
	public:
		explicit LuaName(const char* text);

		LuaName(const LuaName&) = delete;
		LuaName& operator=(const LuaName&) = delete;

	public:
		// Pushes the string, as lua_pushstring would.
		void Push(lua_State* L) const;
		const char* Text() const { return fText; }

	private:
		const char* fText;
		LuaStateSlot fSlot;
};

} // namespace Kav

#endif
