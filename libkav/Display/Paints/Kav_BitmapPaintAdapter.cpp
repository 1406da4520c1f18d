/*
 * Maps Lua keys on a bitmap paint to its texture transform. A key is looked up in a hash built
 * from kKeys; positions 0 to 4 select an entry of kProperties, and other keys go to PaintAdapter.
 * Scales are inverted on the way in and out. The hash is built on the first lookup and reused by
 * later ones.
 */
#include "Kav_BitmapPaintAdapter.h"

#include "Kav_BitmapPaint.h"
#include "Kav_LuaContext.h"
#include "Kav_LuaUserdataProxy.h"
#include "Kav_StringHash.h"
#include "Kav_Transform.h"

#include "lua.h"

#include <math.h>

namespace Kav
{

namespace
{

// This count, kProperties and the first names in kKeys must stay in step, since a lookup position
// indexes kProperties directly: "scaleX" is at 2, which is kScaleX.
const int kNumOwnKeys = 5;

// The texture transform property of each own key, in key order.
const int kProperties[kNumOwnKeys] = {
	Transform::kOriginX, Transform::kOriginY, Transform::kScaleX, Transform::kScaleY, Transform::kRotation
};

// The own keys, then the paint adapter's, so listings show every key.
const char* const kKeys[] = {
	"x", "y", "scaleX", "scaleY", "rotation",
	"r", "g", "b", "a", "effect", "blendMode", "blendEquation"
};

bool
IsScale(int property)
{
	return property == Transform::kScaleX || property == Transform::kScaleY;
}

BitmapPaint*
GetBitmapPaint(const LuaUserdataProxy& sender)
{
	Paint* paint = PaintAdapter::GetPaint(sender);
	return paint ? static_cast<BitmapPaint*>(paint->AsPaint(Paint::kBitmap)) : NULL;
}

} // namespace

const BitmapPaintAdapter&
BitmapPaintAdapter::Constant()
{
	static const BitmapPaintAdapter sAdapter;
	return sAdapter;
}

const char* const*
BitmapPaintAdapter::Keys(int& count)
{
	count = (int)(sizeof(kKeys) / sizeof(kKeys[0]));
	return kKeys;
}

const StringHash&
BitmapPaintAdapter::GetHash(lua_State* L) const
{
	static StringHash* sHash = NULL;
	if (!sHash)
	{
		int count = 0;
		const char* const* keys = Keys(count);
		sHash = new StringHash(LuaContext::GetAllocator(L), const_cast<const char**>(keys), count, 0, 0, 1, __FILE__, __LINE__);
	}
	return *sHash;
}

int
BitmapPaintAdapter::ValueForKey(const LuaUserdataProxy& sender, lua_State* L, const char* key) const
{
	BitmapPaint* paint = GetBitmapPaint(sender);
	// The qualified call keeps this adapter's key order when a derived adapter delegates here.
	// GradientPaintAdapter's hash has "x" at 8, which would fail the range test below.
	int index = (paint && key) ? BitmapPaintAdapter::GetHash(L).Lookup(key) : -1;
	if (index < 0 || index >= kNumOwnKeys)
	{
		return PaintAdapter::ValueForKey(sender, L, key);
	}
	int property = kProperties[index];
	float value = paint->GetTransformProperty(property);
	// A stored scale of 0.5 reads as 2.
	lua_pushnumber(L, IsScale(property) ? 1.0f / value : value);
	return 1;
}

// A scale of 0 (or a non-number) has no finite inverse: it is ignored, as
// the transform ignores a stored scale of 0.
bool
BitmapPaintAdapter::SetValueForKey(const LuaUserdataProxy& sender, lua_State* L, const char* key, int valueIndex) const
{
	BitmapPaint* paint = GetBitmapPaint(sender);
	int index = (paint && key) ? BitmapPaintAdapter::GetHash(L).Lookup(key) : -1;
	if (index < 0 || index >= kNumOwnKeys)
	{
		return PaintAdapter::SetValueForKey(sender, L, key, valueIndex);
	}
	int property = kProperties[index];
	float value = ToNumber(L, valueIndex);
	if (IsScale(property))
	{
		value = 1.0f / value;
		if (!isfinite(value))
		{
			// The old scale stays, and the key still counts as handled.
			return true;
		}
	}
	paint->SetTransformProperty(property, value);
	return true;
}

} // namespace Kav
