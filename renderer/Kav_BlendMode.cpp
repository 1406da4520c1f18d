/*
 * Turns a blend type into four blend factors, and factors into names and back. The constructor
 * that takes a type goes through FactorsFor, which picks a row of the premultiplied table or, for
 * a few types with straight colours, a separate set. The tables are indexed by enum value, so
 * their order has to follow the enums.
 */
#include "Kav_BlendMode.h"

#include <string.h>

namespace Kav
{

namespace
{

typedef BlendMode B;

struct FactorSet
{
		B::_Param srcColor, dstColor, srcAlpha, dstAlpha;
};

// Each row multiplies source and destination by its factors and adds them. For normal, a
// premultiplied source of 0.25 with alpha 0.5 over 1.0 gives 0.25 * 1 + 1.0 * (1 - 0.5) = 0.75.
const FactorSet kPremultiplied[RenderTypes::kNumBlendTypes] = {
	{ B::kOne, B::kOneMinusSrcAlpha, B::kOne, B::kOneMinusSrcAlpha }, // normal
	{ B::kOne, B::kOne, B::kOne, B::kOne }, // add
	{ B::kOne, B::kOneMinusSrcColor, B::kOne, B::kOneMinusSrcColor }, // screen
	{ B::kDstColor, B::kOneMinusSrcAlpha, B::kDstColor, B::kOneMinusSrcAlpha }, // multiply
	{ B::kZero, B::kZero, B::kZero, B::kZero }, // clear
	{ B::kOne, B::kZero, B::kOne, B::kZero }, // src
	{ B::kZero, B::kOne, B::kZero, B::kOne }, // dst
	{ B::kOne, B::kOneMinusSrcAlpha, B::kOne, B::kOneMinusSrcAlpha }, // srcOver
	{ B::kOneMinusDstAlpha, B::kOne, B::kOneMinusDstAlpha, B::kOne }, // dstOver
	{ B::kDstAlpha, B::kZero, B::kDstAlpha, B::kZero }, // srcIn
	{ B::kZero, B::kSrcAlpha, B::kZero, B::kSrcAlpha }, // dstIn
	{ B::kOneMinusDstAlpha, B::kZero, B::kOneMinusDstAlpha, B::kZero }, // srcOut
	{ B::kZero, B::kOneMinusSrcAlpha, B::kZero, B::kOneMinusSrcAlpha }, // dstOut
	{ B::kDstAlpha, B::kOneMinusSrcAlpha, B::kDstAlpha, B::kOneMinusSrcAlpha }, // srcAtop
	{ B::kOneMinusDstAlpha, B::kSrcAlpha, B::kOneMinusDstAlpha, B::kSrcAlpha }, // dstAtop
	{ B::kOneMinusDstAlpha, B::kOneMinusSrcAlpha, B::kOneMinusDstAlpha, B::kOneMinusSrcAlpha }, // xor
	{ B::kOne, B::kOneMinusSrcAlpha, B::kOne, B::kOneMinusSrcAlpha } // custom
};

// Straight colours differ from the premultiplied sets only in these types.
const FactorSet kStraightNormal = { B::kSrcAlpha, B::kOneMinusSrcAlpha, B::kOne, B::kOneMinusSrcAlpha };
// The source alpha as source factor does the multiplication that premultiplied colours already
// contain: a straight 0.5 with alpha 0.5 adds 0.25.
const FactorSet kStraightAdd = { B::kSrcAlpha, B::kOne, B::kSrcAlpha, B::kOne };
const FactorSet kStraightScreen = { B::kSrcAlpha, B::kOneMinusSrcColor, B::kSrcAlpha, B::kOneMinusSrcColor };

const FactorSet&
FactorsFor(RenderTypes::_BlendType type, bool premultiplied)
{
	// Whatever lies outside kAdditive to kXor is treated as normal before it serves as an index,
	// so an unexpected value cannot read past the table.
	bool known = type >= RenderTypes::kAdditive && type <= RenderTypes::kXor;
	if (!known)
	{
		type = RenderTypes::kNormal;
	}
	if (premultiplied)
	{
		return kPremultiplied[type];
	}
	switch (type)
	{
		case RenderTypes::kNormal:
		case RenderTypes::kSrcOver:
			return kStraightNormal;
		case RenderTypes::kAdditive:
			return kStraightAdd;
		case RenderTypes::kScreen:
			return kStraightScreen;
		default:
			return kPremultiplied[type];
	}
}

// The position is the _Param value: kSrcAlpha is 6 and finds srcAlpha. A new factor needs its name
// at the matching place.
const char* const kParamNames[B::kNumParams] = {
	"zero", "one", "srcColor", "oneMinusSrcColor", "dstColor", "oneMinusDstColor",
	"srcAlpha", "oneMinusSrcAlpha", "dstAlpha", "oneMinusDstAlpha", "srcAlphaSaturate"
};

} // namespace

// The same factors as the premultiplied normal row.
BlendMode::BlendMode() :
	fSrcColor(kOne),
	fDstColor(kOneMinusSrcAlpha),
	fSrcAlpha(kOne),
	fDstAlpha(kOneMinusSrcAlpha)
{
}

BlendMode::BlendMode(_Param srcColor, _Param dstColor, _Param srcAlpha, _Param dstAlpha) :
	fSrcColor(srcColor),
	fDstColor(dstColor),
	fSrcAlpha(srcAlpha),
	fDstAlpha(dstAlpha)
{
}

BlendMode::BlendMode(RenderTypes::_BlendType type, bool premultiplied)
{
	const FactorSet& set = FactorsFor(type, premultiplied);
	fSrcColor = set.srcColor;
	fDstColor = set.dstColor;
	fSrcAlpha = set.srcAlpha;
	fDstAlpha = set.dstAlpha;
}

bool
BlendMode::operator==(const BlendMode& other) const
{
	return fSrcColor == other.fSrcColor
		&& fDstColor == other.fDstColor
		&& fSrcAlpha == other.fSrcAlpha
		&& fDstAlpha == other.fDstAlpha;
}

BlendMode::_Param
BlendMode::ParamForString(const char* name)
{
	// Null and unmatched names both give kUnknown; the comparison is case-sensitive.
	if (!name)
	{
		return kUnknown;
	}
	for (int i = 0; i < kNumParams; i++)
	{
		if (strcmp(name, kParamNames[i]) == 0)
		{
			return _Param(i);
		}
	}
	return kUnknown;
}

const char*
BlendMode::StringForParam(_Param param)
{
	// kUnknown is 12 and kNumParams 11, so it is turned away here as well instead of indexing past
	// the names.
	if (param < kZero || param >= kNumParams)
	{
		return NULL;
	}
	return kParamNames[param];
}

} // namespace Kav
