/*
 * Declares the Lua side of the pop-up plugin: the exported luaopen function forwards to Open,
 * which registers Init and Show as the library's functions.
 */
#ifndef Kav_LuaLibReviewPopUp_H
#define Kav_LuaLibReviewPopUp_H

#include "OrvaneNative.h"

namespace Kav
{

class LuaLibReviewPopUp
{
	public:
		LuaLibReviewPopUp();

	public:
		// Keeps the context the first time only.
		bool Initialize(void* context);
		static int Open(lua_State* L);
		static int Finalizer(lua_State* L);

	public:
		static int Init(lua_State* L);
		static int Show(lua_State* L);

	private:
		void* fContext;
};

} // namespace Kav

extern "C" int luaopen_plugin_reviewPopUp(lua_State* L);

#endif
