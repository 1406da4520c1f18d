#ifndef Kav_ShaderDataAdapter_H
#define Kav_ShaderDataAdapter_H

#include "Kav_MLuaUserdataAdapter.h"

namespace Kav
{

// The Lua view of an effect's parameters (object.fill.effect): every key is
// a parameter name of the effect, resolved through its resource.
class ShaderDataAdapter : public MLuaUserdataAdapter
{
	public:
		static const ShaderDataAdapter& Constant();

	public:
		virtual int ValueForKey(const LuaUserdataProxy& sender, lua_State* L, const char* key) const override;
		virtual bool SetValueForKey(const LuaUserdataProxy& sender, lua_State* L, const char* key, int valueIndex) const override;
		virtual void WillFinalize(const LuaUserdataProxy& sender) const override;
		virtual const StringHash& GetHash(lua_State* L) const override;

	protected:
		ShaderDataAdapter() {}
};

} // namespace Kav

#endif
