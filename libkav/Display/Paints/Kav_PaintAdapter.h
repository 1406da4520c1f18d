#ifndef Kav_PaintAdapter_H
#define Kav_PaintAdapter_H

#include "Kav_MLuaUserdataAdapter.h"

namespace Kav
{

class Paint;

// The Lua face of every paint (object.fill, object.stroke): colour channels,
// effect and blend state. Adapters of paint subclasses answer their own keys
// and hand the others to this one.
class PaintAdapter : public MLuaUserdataAdapter
{
	public:
		static const PaintAdapter& Constant();

	public:
		virtual int ValueForKey(const LuaUserdataProxy& sender, lua_State* L, const char* key) const override;
		virtual bool SetValueForKey(const LuaUserdataProxy& sender, lua_State* L, const char* key, int valueIndex) const override;
		virtual void WillFinalize(const LuaUserdataProxy& sender) const override;
		virtual const StringHash& GetHash(lua_State* L) const override;

	public:
		// The paint of a proxy; null once the paint is gone.
		static Paint* GetPaint(const LuaUserdataProxy& sender);
		// The value as a number; anything else counts as 0.
		static float ToNumber(lua_State* L, int index);

	protected:
		PaintAdapter() {}
};

} // namespace Kav

#endif
