/*
 * Exposes the two end colours of a gradient to Lua, one channel per key. The key's position
 * selects the colour (0 to 3 the first, 4 to 7 the second) and the byte within it. Reads scale
 * that byte to 0..1; writes fetch the packed colour, replace one byte and store the whole back.
 * Other keys go on to BitmapPaintAdapter.
 */
#include "Kav_GradientPaintAdapter.h"

#include "Kav_GradientPaint.h"
#include "Kav_LuaContext.h"
#include "Kav_LuaUserdataProxy.h"
#include "Kav_StringHash.h"

#include "lua.h"

#include <math.h>

namespace Kav
{

namespace
{

const int kNumOwnKeys = 8;
const char* const kOwnKeys[kNumOwnKeys] = { "r1", "g1", "b1", "a1", "r2", "g2", "b2", "a2" };

GradientPaint*
GetGradientPaint(const LuaUserdataProxy& sender)
{
	Paint* paint = PaintAdapter::GetPaint(sender);
	return paint ? static_cast<GradientPaint*>(paint->AsPaint(Paint::kGradient)) : nullptr;
}

// The integer part of value x 255 reduced to a byte, without clamping;
// anything not finite counts as 0.
uint8_t
WrappedByte(float value)
{
	// 1.5 gives 382.5, cut to 382, and 382 - 256 = 126. -0.5 gives -127, and adding 256 makes it
	// 129.
	double scaled = trunc((double)value * 255.0);
	if (!isfinite(scaled))
	{
		return 0;
	}
	double low = fmod(scaled, 256.0);
	return (uint8_t)(low < 0.0 ? low + 256.0 : low);
}

} // namespace

const GradientPaintAdapter&
GradientPaintAdapter::Constant()
{
	static const GradientPaintAdapter sAdapter;
	return sAdapter;
}

const StringHash&
GradientPaintAdapter::GetHash(lua_State* L) const
{
	static StringHash* sHash = nullptr;
	if (!sHash)
	{
		int parentCount = 0;
		const char* const* parentKeys = BitmapPaintAdapter::Keys(parentCount);
		// Own keys go first, because the accessors take positions 0 to 7 as theirs. 8 own and 12
		// inherited keys use 20 of the 24 slots; the loop bound below would drop keys past the
		// last slot.
		static const char* keys[kNumOwnKeys + 16];
		int count = 0;
		for (int i = 0; i < kNumOwnKeys; i++)
		{
			keys[count++] = kOwnKeys[i];
		}
		for (int i = 0; i < parentCount && count < (int)(sizeof(keys) / sizeof(keys[0])); i++)
		{
			keys[count++] = parentKeys[i];
		}
		sHash = new StringHash(LuaContext::GetAllocator(L), keys, count, 0, 0, 1, __FILE__, __LINE__);
	}
	return *sHash;
}

int
GradientPaintAdapter::ValueForKey(const LuaUserdataProxy& sender, lua_State* L, const char* key) const
{
	GradientPaint* paint = GetGradientPaint(sender);
	int index = (paint && key) ? GradientPaintAdapter::GetHash(L).Lookup(key) : -1;
	if (index < 0 || index >= kNumOwnKeys)
	{
		return BitmapPaintAdapter::ValueForKey(sender, L, key);
	}
	uint32_t color = index < 4 ? paint->GetColor1() : paint->GetColor2();
	lua_pushnumber(L, ((color >> (8 * (index % 4))) & 0xff) / 255.0);
	return 1;
}

bool
GradientPaintAdapter::SetValueForKey(const LuaUserdataProxy& sender, lua_State* L, const char* key, int valueIndex) const
{
	GradientPaint* paint = GetGradientPaint(sender);
	int index = (paint && key) ? GradientPaintAdapter::GetHash(L).Lookup(key) : -1;
	if (index < 0 || index >= kNumOwnKeys)
	{
		return BitmapPaintAdapter::SetValueForKey(sender, L, key, valueIndex);
	}
	// "b2" is at position 6: 6 % 4 = 2 gives a shift of 16, and 6 is not below 4, so colour 2
	// changes.
	int shift = 8 * (index % 4);
	uint32_t color = index < 4 ? paint->GetColor1() : paint->GetColor2();
	// The other three bytes are kept, so setting a1 does not rescale the stored r1, g1 and b1.
	color = (color & ~(0xffu << shift)) | ((uint32_t)WrappedByte(ToNumber(L, valueIndex)) << shift);
	if (index < 4)
	{
		paint->SetColor1(color);
	}
	else
	{
		paint->SetColor2(color);
	}
	return true;
}

} // namespace Kav
