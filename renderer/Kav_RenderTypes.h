#ifndef Kav_RenderTypes_H
#define Kav_RenderTypes_H

#include "Kav_Texture.h"

#include <stdint.h>

namespace Kav
{

struct BlendMode;

// Packed colours hold red in the lowest byte, then green, blue and alpha.
typedef uint32_t Color;

const Color kColorZero = 0;
const Color kColorWhite = 0xFFFFFFFF;

Color ColorZero();
Color ColorWhite();

struct RGBA
{
		unsigned char r;
		unsigned char g;
		unsigned char b;
		unsigned char a;

		static RGBA FromColor(Color color);
		Color ToColor() const;

		// Both scale by a shift of 8, not a division by 255: 255 x 128 >> 8 is 127.
		void ModulateAlpha(unsigned char alpha);
		void PremultiplyAlpha();
};

// The names games use in Lua for blending, texture filters and wraps.
class RenderTypes
{
	public:
		enum _BlendType : int32_t
		{
			kNormal = 0,
			kAdditive,
			kScreen,
			kMultiply,
			kClear,
			kSrc,
			kDst,
			kSrcOver,
			kDstOver,
			kSrcIn,
			kDstIn,
			kSrcOut,
			kDstOut,
			kSrcAtop,
			kDstAtop,
			kXor,
			kCustom,

			kNumBlendTypes
		};

		enum _BlendEquation : int32_t
		{
			kAddEquation = 0,
			kSubtractEquation,
			kReverseSubtractEquation,
			kDisabledEquation,

			kNumBlendEquations
		};

		// The reverse of Texture::_Filter.
		enum _TextureFilter : int32_t
		{
			kLinearTextureFilter = 0,
			kNearestTextureFilter
		};

		// The same numbers as Texture::_Wrap.
		enum _TextureWrap : int32_t
		{
			kClampToEdgeWrap = 0,
			kRepeatWrap,
			kMirroredRepeatWrap
		};

	public:
		static const char* StringForBlendType(_BlendType type);
		static _BlendType BlendTypeForString(const char* name);
		static _BlendType BlendTypeForBlendMode(const BlendMode& mode, bool premultiplied);
		static _BlendType PorterDuffForBlendMode(const BlendMode& mode);

		static const char* StringForBlendEquation(_BlendEquation equation);
		static _BlendEquation BlendEquationForString(const char* name);

		static _TextureFilter TextureFilterForString(const char* name);
		static const char* StringForTextureFilter(_TextureFilter filter);
		static _TextureWrap TextureWrapForString(const char* name);
		static const char* StringForTextureWrap(_TextureWrap wrap);

		static _TextureFilter Convert(Texture::_Filter filter);
		static Texture::_Filter Convert(_TextureFilter filter);
		static _TextureWrap Convert(Texture::_Wrap wrap);
		static Texture::_Wrap Convert(_TextureWrap wrap);
};

} // namespace Kav

#endif
