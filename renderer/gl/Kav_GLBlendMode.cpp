#include "Kav_BlendMode.h"

#include "Kav_GL.h"

namespace Kav
{

// Particle files name their blend factors by GL's numbers: the translation
// belongs to the GL backend, the only code that knows them.
BlendMode::_Param
BlendMode::ParamForGLenum(int value)
{
	switch (value)
	{
		case GL_ONE: return kOne;
		case GL_SRC_COLOR: return kSrcColor;
		case GL_ONE_MINUS_SRC_COLOR: return kOneMinusSrcColor;
		case GL_DST_COLOR: return kDstColor;
		case GL_ONE_MINUS_DST_COLOR: return kOneMinusDstColor;
		case GL_SRC_ALPHA: return kSrcAlpha;
		case GL_ONE_MINUS_SRC_ALPHA: return kOneMinusSrcAlpha;
		case GL_DST_ALPHA: return kDstAlpha;
		case GL_ONE_MINUS_DST_ALPHA: return kOneMinusDstAlpha;
		case GL_SRC_ALPHA_SATURATE: return kSrcAlphaSaturate;
		default: return kZero;
	}
}

} // namespace Kav
