#ifndef SpriteTestSupport_H
#define SpriteTestSupport_H

#include "../display/DisplayTestSupport.h"

#include "Kav_BufferBitmap.h"
#include "Kav_ImageSheet.h"
#include "Kav_TextureFactory.h"

#include "lua.h"
#include "lauxlib.h"

#include <string>

namespace SpriteTest
{

// A display with a bare Lua state: Lua snippets build the option and
// sequence tables, and sheets are cut from blank bitmaps of a given size.
class SheetFixture : public DisplayTest::DisplayFixture
{
	protected:
		lua_State* L() { return GetDisplay().GetL(); }

		// Pushes the value the chunk returns.
		void PushValue(const std::string& chunk)
		{
			ASSERT_EQ(0, luaL_loadstring(L(), ("return " + chunk).c_str())) << chunk;
			ASSERT_EQ(0, lua_pcall(L(), 0, 1, 0)) << lua_tostring(L(), -1);
		}

		Kav::SharedPtr<Kav::TextureResource> NewTexture(uint32_t width, uint32_t height)
		{
			Kav::PlatformBitmap* bitmap = new Kav::BufferBitmap(
				GetAllocator(), width, height, Kav::PlatformBitmap::kRGBA, Kav::PlatformBitmap::kUp);
			return GetDisplay().GetTextureFactory().FindOrCreateFromBitmap(bitmap, false);
		}

		// Cuts a sheet of the texture size by the options chunk; empty with the
		// Lua error in fError when cutting raised one.
		Kav::ImageSheet::Ref NewSheet(const std::string& options, uint32_t width = 256, uint32_t height = 256,
			bool sampleInside = false)
		{
			fTexture = NewTexture(width, height);
			fSampleInside = sampleInside;
			fError.clear();
			lua_pushcfunction(L(), &CutSheet);
			lua_pushlightuserdata(L(), this);
			PushValue(options);
			Kav::ImageSheet::Ref result;
			if (0 != lua_pcall(L(), 2, 0, 0))
			{
				fError = lua_tostring(L(), -1);
				lua_pop(L(), 1);
				return result;
			}
			result = fSheet;
			fSheet.Release();
			return result;
		}

		std::string fError;

	private:
		static int CutSheet(lua_State* L)
		{
			SheetFixture* self = static_cast<SheetFixture*>(lua_touserdata(L, 1));
			self->fSheet = Kav::ImageSheet::Ref(Kav::ImageSheet::New(
				L, self->GetAllocator(), 2, self->fTexture, self->fSampleInside));
			return 0;
		}

		Kav::SharedPtr<Kav::TextureResource> fTexture;
		Kav::ImageSheet::Ref fSheet;
		bool fSampleInside = false;
};

} // namespace SpriteTest

#endif
