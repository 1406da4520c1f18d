/*
 * Adds a "frame" key to the bitmap paint keys. Lua counts frames from 1 and the paint from 0, so
 * both accessors shift by one. They compare the key by name and pass other keys to
 * BitmapPaintAdapter, which looks them up in its own hash; the hash built here serves GetHash.
 */
#include "Kav_ImageSheetPaintAdapter.h"

#include "Kav_ImageSheetPaint.h"
#include "Kav_LuaContext.h"
#include "Kav_StringHash.h"

#include "lua.h"

#include <string.h>
#include <vector>

namespace Kav
{

namespace
{

const char kFrameKey[] = "frame";

ImageSheetPaint*
GetSheetPaint(const LuaUserdataProxy& sender)
{
	Paint* paint = PaintAdapter::GetPaint(sender);
	return paint ? static_cast<ImageSheetPaint*>(paint->AsPaint(Paint::kImageSheet)) : NULL;
}

bool
IsFrameKey(const char* key)
{
	return key && 0 == strcmp(key, kFrameKey);
}

} // namespace

const ImageSheetPaintAdapter&
ImageSheetPaintAdapter::Constant()
{
	static const ImageSheetPaintAdapter sAdapter;
	return sAdapter;
}

// The own key, then the bitmap paint adapter's, so listings show every key.
const StringHash&
ImageSheetPaintAdapter::GetHash(lua_State* L) const
{
	static StringHash* sHash = NULL;
	if (!sHash)
	{
		int count = 0;
		const char* const* parentKeys = BitmapPaintAdapter::Keys(count);
		// One own key and 12 inherited ones make 13.
		std::vector<const char*> keys(1, kFrameKey);
		keys.insert(keys.end(), parentKeys, parentKeys + count);
		sHash = new StringHash(LuaContext::GetAllocator(L), keys.data(), (int)keys.size(), 0, 0, 1, __FILE__, __LINE__);
	}
	return *sHash;
}

int
ImageSheetPaintAdapter::ValueForKey(const LuaUserdataProxy& sender, lua_State* L, const char* key) const
{
	ImageSheetPaint* paint = GetSheetPaint(sender);
	if (!paint || !IsFrameKey(key))
	{
		return BitmapPaintAdapter::ValueForKey(sender, L, key);
	}
	// A paint without a frame holds -1 and so reads as 0.
	lua_pushinteger(L, paint->GetFrame() + 1);
	return 1;
}

bool
ImageSheetPaintAdapter::SetValueForKey(const LuaUserdataProxy& sender, lua_State* L, const char* key, int valueIndex) const
{
	ImageSheetPaint* paint = GetSheetPaint(sender);
	if (!paint || !IsFrameKey(key))
	{
		return BitmapPaintAdapter::SetValueForKey(sender, L, key, valueIndex);
	}
	int count = paint->GetNumFrames();
	// lua_type tells a real number from a numeric string, so "3" is ignored, yet the key still
	// counts as handled. A sheet without frames has no index to clamp to.
	if (lua_type(L, valueIndex) == LUA_TNUMBER && count > 0)
	{
		int n = (int)lua_tointeger(L, valueIndex);
		// With 8 frames, 12 becomes 8 and is stored as 7; 0 becomes 1 and is stored as 0.
		paint->SetFrame((n < 1 ? 1 : (n > count ? count : n)) - 1);
	}
	return true;
}

} // namespace Kav
