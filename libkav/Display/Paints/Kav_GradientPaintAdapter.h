#ifndef Kav_GradientPaintAdapter_H
#define Kav_GradientPaintAdapter_H

#include "Kav_BitmapPaintAdapter.h"

namespace Kav
{

// The Lua face of gradient paints: r1, g1, b1, a1 and r2, g2, b2, a2, the
// channels of the two end pixels as stored (premultiplied). Other keys are
// the bitmap paint adapter's.
class GradientPaintAdapter : public BitmapPaintAdapter
{
	public:
		static const GradientPaintAdapter& Constant();

	public:
		virtual int ValueForKey(const LuaUserdataProxy& sender, lua_State* L, const char* key) const override;
		virtual bool SetValueForKey(const LuaUserdataProxy& sender, lua_State* L, const char* key, int valueIndex) const override;
		virtual const StringHash& GetHash(lua_State* L) const override;

	private:
		GradientPaintAdapter() {}
};

} // namespace Kav

#endif
