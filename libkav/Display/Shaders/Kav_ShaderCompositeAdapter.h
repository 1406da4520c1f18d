#ifndef Kav_ShaderCompositeAdapter_H
#define Kav_ShaderCompositeAdapter_H

#include "Kav_MLuaUserdataAdapter.h"

namespace Kav
{

// The Lua view of a graph effect: every key is a node name of the graph;
// a node reads as its own parameter view (or node view, for a nested
// graph). Nothing can be assigned.
class ShaderCompositeAdapter : public MLuaUserdataAdapter
{
	public:
		static const ShaderCompositeAdapter& Constant();

	public:
		virtual int ValueForKey(const LuaUserdataProxy& sender, lua_State* L, const char* key) const override;
		virtual bool SetValueForKey(const LuaUserdataProxy& sender, lua_State* L, const char* key, int valueIndex) const override;
		virtual void WillFinalize(const LuaUserdataProxy& sender) const override;
		virtual const StringHash& GetHash(lua_State* L) const override;

	protected:
		ShaderCompositeAdapter() {}
};

} // namespace Kav

#endif
