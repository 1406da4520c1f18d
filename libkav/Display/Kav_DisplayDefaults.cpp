/*
 * Gives a new display opaque black behind opaque white fills, strokes and lines, centred anchors,
 * and code 0 for filters and wraps, meaning linear and clampToEdge.
 */
#include "Kav_DisplayDefaults.h"

namespace Kav
{

static const uint32_t kOpaqueBlack = 0xff000000;
static const uint32_t kOpaqueWhite = 0xffffffff;

DisplayDefaults::DisplayDefaults() :
	fBackground(kOpaqueBlack),
	fFillColor(kOpaqueWhite),
	fStrokeColor(kOpaqueWhite),
	fLineColor(kOpaqueWhite),
	fAnchorX(0.5f),
	fAnchorY(0.5f),
	fMagTextureFilter(0),
	fMinTextureFilter(0),
	fTextureWrapX(0),
	fTextureWrapY(0),
	fV1Compatibility(false),
	fPreloadTextures(true),
	fNativeTextFieldFontSizeScaled(true),
	fNativeTextBoxFontSizeScaled(true),
	fShaderCompilerVerbose(false),
	fAnchorClamped(true),
	fImageSheetSampledInsideFrame(false)
{
}

} // namespace Kav
