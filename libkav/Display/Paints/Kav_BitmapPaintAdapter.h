#ifndef Kav_BitmapPaintAdapter_H
#define Kav_BitmapPaintAdapter_H

#include "Kav_PaintAdapter.h"

namespace Kav
{

// The Lua face of bitmap paints: x, y, scaleX, scaleY and rotation of the
// image inside its object (the paint's texture transform). The scales read
// and write as the inverse of the stored ones, so scaleX = 2 shows the image
// twice as wide. Other keys are the paint adapter's.
class BitmapPaintAdapter : public PaintAdapter
{
	public:
		static const BitmapPaintAdapter& Constant();

	public:
		virtual int ValueForKey(const LuaUserdataProxy& sender, lua_State* L, const char* key) const override;
		virtual bool SetValueForKey(const LuaUserdataProxy& sender, lua_State* L, const char* key, int valueIndex) const override;
		virtual const StringHash& GetHash(lua_State* L) const override;

	protected:
		BitmapPaintAdapter() {}
		static const char* const* Keys(int& count);
};

} // namespace Kav

#endif
