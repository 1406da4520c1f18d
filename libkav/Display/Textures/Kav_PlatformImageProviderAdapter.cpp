/*
 * Fills the event table on top of the Lua stack from a picker's result, turning a bitmap into an
 * image object when a runtime exists.
 */
#include "Kav_PlatformImageProvider.h"

#include "Kav_BitmapPaint.h"
#include "Kav_Display.h"
#include "Kav_LuaContext.h"
#include "Kav_LuaLibDisplay.h"
#include "Kav_MEventSink.h"
#include "Kav_PlatformBitmap.h"

#include "lua.h"

namespace Kav
{

void
PlatformImageProvider::AddProperties(lua_State* L, void* data)
{
	Result* result = static_cast<Result*>(data);
	if (result->bitmap)
	{
		PlatformBitmap* bitmap = result->bitmap;
		// Clearing the field first means a second call with the same result cannot use the bitmap
		// again.
		result->bitmap = nullptr;
		if (LuaContext::HasRuntime(L))
		{
			Display& display = LuaContext::GetEventSink(L)->GetDisplay();
			BitmapPaint* paint = BitmapPaint::NewBitmapFromBitmap(display.GetTextureFactory(), bitmap, false);
			if (paint && LuaLibDisplay::PushImage(L, nullptr, paint, display, nullptr))
			{
				lua_setfield(L, -2, "target");
			}
		}
		else
		{
			// Without a runtime no paint can take it over.
			delete bitmap;
		}
	}
	lua_pushboolean(L, result->completed);
	lua_setfield(L, -2, "completed");
}

} // namespace Kav
