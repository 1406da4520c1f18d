#ifndef Kav_BlendMode_H
#define Kav_BlendMode_H

#include "Kav_RenderTypes.h"

#include <stdint.h>

namespace Kav
{

// Four blend factors: source colour, destination colour, source alpha,
// destination alpha.
struct BlendMode
{
		enum _Param : int32_t
		{
			kZero = 0,
			kOne,
			kSrcColor,
			kOneMinusSrcColor,
			kDstColor,
			kOneMinusDstColor,
			kSrcAlpha,
			kOneMinusSrcAlpha,
			kDstAlpha,
			kOneMinusDstAlpha,
			kSrcAlphaSaturate,

			kNumParams,
			kUnknown = 12
		};

		BlendMode();
		BlendMode(_Param srcColor, _Param dstColor, _Param srcAlpha, _Param dstAlpha);
		BlendMode(RenderTypes::_BlendType type, bool premultiplied);

		bool operator==(const BlendMode& other) const;
		bool operator!=(const BlendMode& other) const { return !(*this == other); }

		static _Param ParamForString(const char* name);
		static const char* StringForParam(_Param param);
		// A factor by its GL number (particle files use them); defined by the GL
		// backend.
		static _Param ParamForGLenum(int value);

		int32_t fSrcColor;
		int32_t fDstColor;
		int32_t fSrcAlpha;
		int32_t fDstAlpha;
};

} // namespace Kav

#endif
