#ifndef Orvane_reviewPopUp_H
#define Orvane_reviewPopUp_H

#include "OrvaneNative.h"

namespace Orvane
{

class reviewPopUp
{
	public:
		reviewPopUp();

	public:
		// Keeps the context the first time only.
		bool Initialize(void* context);
		static int Open(lua_State* L);
		static int Finalizer(lua_State* L);

	public:
		static int init(lua_State* L);
		static int show(lua_State* L);

	private:
		void* fContext;
};

} // namespace Orvane

extern "C" int luaopen_plugin_reviewPopUp(lua_State* L);

#endif
