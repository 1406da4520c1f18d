#ifndef Kav_ImageSheetPaintAdapter_H
#define Kav_ImageSheetPaintAdapter_H

#include "Kav_BitmapPaintAdapter.h"

namespace Kav
{

// The Lua face of image-sheet paints: frame, 1-based (0 without a frame);
// writes are clamped to the sheet's frames. Other keys are the bitmap
// paint adapter's.
class ImageSheetPaintAdapter : public BitmapPaintAdapter
{
	public:
		static const ImageSheetPaintAdapter& Constant();

	public:
		virtual int ValueForKey(const LuaUserdataProxy& sender, lua_State* L, const char* key) const override;
		virtual bool SetValueForKey(const LuaUserdataProxy& sender, lua_State* L, const char* key, int valueIndex) const override;
		virtual const StringHash& GetHash(lua_State* L) const override;

	protected:
		ImageSheetPaintAdapter() {}
};

} // namespace Kav

#endif
