/*
 * Converts packed colours to and from bytes, and translates blend, filter and wrap settings
 * between names, enums and the texture class's own enums. Name lookups are exact and
 * case-sensitive, and unknown or null names fall back to a default instead of failing. Recognising
 * a blend mode works backwards: it builds the mode for each candidate type and compares.
 */
#include "Kav_RenderTypes.h"

#include "Kav_BlendMode.h"

#include <string.h>

namespace Kav
{

Color
ColorZero()
{
	return kColorZero;
}

Color
ColorWhite()
{
	return kColorWhite;
}

RGBA
RGBA::FromColor(Color color)
{
	RGBA result;
	// The lowest byte comes first: 0x80FF0000 gives r 0, g 0, b 255 and a 128.
	result.r = color & 0xFF;
	result.g = (color >> 8) & 0xFF;
	result.b = (color >> 16) & 0xFF;
	result.a = (color >> 24) & 0xFF;
	return result;
}

Color
RGBA::ToColor() const
{
	// Each byte is widened to Color before its shift, since a plain int could overflow its sign
	// bit at 24.
	return Color(r) | (Color(g) << 8) | (Color(b) << 16) | (Color(a) << 24);
}

void
RGBA::ModulateAlpha(unsigned char alpha)
{
	// Full alpha must leave the value alone, but the shift would turn 255 into 254.
	if (alpha == 255)
	{
		return;
	}
	a = (unsigned int)a * alpha >> 8;
}

// Alpha itself stays as it is, so a second call would darken the colour again: red 200 at alpha
// 128 becomes 100, then 50.
void
RGBA::PremultiplyAlpha()
{
	if (a == 255)
	{
		return;
	}
	r = (unsigned int)r * a >> 8;
	g = (unsigned int)g * a >> 8;
	b = (unsigned int)b * a >> 8;
}

// Indexed by _BlendType, so the order must match the enum. A missing name would leave a null entry
// that the strcmp loop below would read.
static const char* const kBlendTypeNames[RenderTypes::kNumBlendTypes] = {
	"normal", "add", "screen", "multiply", "clear", "src", "dst", "srcOver", "dstOver",
	"srcIn", "dstIn", "srcOut", "dstOut", "srcAtop", "dstAtop", "xor", "custom"
};

const char*
RenderTypes::StringForBlendType(_BlendType type)
{
	// Testing from kAdditive also sends negative values to the "normal" entry.
	if (type < kAdditive || type > kCustom)
	{
		return kBlendTypeNames[kNormal];
	}
	return kBlendTypeNames[type];
}

RenderTypes::_BlendType
RenderTypes::BlendTypeForString(const char* name)
{
	if (!name)
	{
		return kNormal;
	}
	// The search can skip "normal", because that is the result when no name matches.
	for (int i = kAdditive; i < kNumBlendTypes; i++)
	{
		if (strcmp(name, kBlendTypeNames[i]) == 0)
		{
			return _BlendType(i);
		}
	}
	return kNormal;
}

// The first match wins, so a mode that equals both a basic type and a Porter-Duff one is reported
// as the basic type. The premultiplied flag affects just the basic four.
RenderTypes::_BlendType
RenderTypes::BlendTypeForBlendMode(const BlendMode& mode, bool premultiplied)
{
	for (int i = kNormal; i <= kMultiply; i++)
	{
		if (mode == BlendMode(_BlendType(i), premultiplied))
		{
			return _BlendType(i);
		}
	}
	return PorterDuffForBlendMode(mode);
}

// The Porter-Duff sets read back as their own types, so a paint set to
// "srcIn" reports "srcIn"; any other set is "custom".
RenderTypes::_BlendType
RenderTypes::PorterDuffForBlendMode(const BlendMode& mode)
{
	for (int i = kClear; i <= kXor; i++)
	{
		// These candidates are built as premultiplied whatever flag the caller of
		// BlendTypeForBlendMode gave.
		if (mode == BlendMode(_BlendType(i), true))
		{
			return _BlendType(i);
		}
	}
	return kCustom;
}

// Indexed by _BlendEquation, under the same ordering rule as the blend type names.
static const char* const kBlendEquationNames[RenderTypes::kNumBlendEquations] = {
	"add", "subtract", "reverseSubtract", "disabled"
};

const char*
RenderTypes::StringForBlendEquation(_BlendEquation equation)
{
	if (equation < kSubtractEquation || equation > kDisabledEquation)
	{
		return kBlendEquationNames[kAddEquation];
	}
	return kBlendEquationNames[equation];
}

RenderTypes::_BlendEquation
RenderTypes::BlendEquationForString(const char* name)
{
	if (!name)
	{
		return kAddEquation;
	}
	for (int i = kSubtractEquation; i < kNumBlendEquations; i++)
	{
		if (strcmp(name, kBlendEquationNames[i]) == 0)
		{
			return _BlendEquation(i);
		}
	}
	return kAddEquation;
}

// Anything but "nearest", null included, means linear.
RenderTypes::_TextureFilter
RenderTypes::TextureFilterForString(const char* name)
{
	if (name && strcmp(name, "nearest") == 0)
	{
		return kNearestTextureFilter;
	}
	return kLinearTextureFilter;
}

const char*
RenderTypes::StringForTextureFilter(_TextureFilter filter)
{
	return filter == kNearestTextureFilter ? "nearest" : "linear";
}

RenderTypes::_TextureWrap
RenderTypes::TextureWrapForString(const char* name)
{
	if (!name)
	{
		return kClampToEdgeWrap;
	}
	if (strcmp(name, "repeat") == 0)
	{
		return kRepeatWrap;
	}
	if (strcmp(name, "mirroredRepeat") == 0)
	{
		return kMirroredRepeatWrap;
	}
	return kClampToEdgeWrap;
}

const char*
RenderTypes::StringForTextureWrap(_TextureWrap wrap)
{
	switch (wrap)
	{
		case kRepeatWrap:
			return "repeat";
		case kMirroredRepeatWrap:
			return "mirroredRepeat";
		default:
			return "clampToEdge";
	}
}

// The two filter enums number their values in opposite order, so these conversions compare names;
// a cast would swap nearest and linear.
RenderTypes::_TextureFilter
RenderTypes::Convert(Texture::_Filter filter)
{
	return filter == Texture::kNearest ? kNearestTextureFilter : kLinearTextureFilter;
}

Texture::_Filter
RenderTypes::Convert(_TextureFilter filter)
{
	return filter == kNearestTextureFilter ? Texture::kNearest : Texture::kLinear;
}

RenderTypes::_TextureWrap
RenderTypes::Convert(Texture::_Wrap wrap)
{
	switch (wrap)
	{
		case Texture::kRepeat:
			return kRepeatWrap;
		case Texture::kMirroredRepeat:
			return kMirroredRepeatWrap;
		// Unlisted values become clamp to edge here and in the reverse conversion.
		default:
			return kClampToEdgeWrap;
	}
}

Texture::_Wrap
RenderTypes::Convert(_TextureWrap wrap)
{
	switch (wrap)
	{
		case kRepeatWrap:
			return Texture::kRepeat;
		case kMirroredRepeatWrap:
			return Texture::kMirroredRepeat;
		default:
			return Texture::kClampToEdge;
	}
}

} // namespace Kav
