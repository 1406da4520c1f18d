/*
 * Turns a frame's rectangle in content units into texture coordinates once, at construction, and
 * later maps 0..1 positions onto them. The scale takes content units to texture pixels, and
 * dividing by the texture size gives the coordinates. SetTrim is a separate, later step that
 * leaves the coordinates alone.
 */
#include "Kav_ImageFrame.h"

#include "Kav_ImageSheet.h"

#include <math.h>

namespace Kav
{

static const float kScaleEpsilon = 1.1920929e-7f;

// A scale of (almost) 1 leaves the value exact.
static float
Scaled(int value, float scale)
{
	return fabsf(scale - 1.0f) < kScaleEpsilon ? (float)value : (float)value * scale;
}

ImageFrame::ImageFrame(ImageSheet& sheet, int x, int y, int width, int height, bool sampleInside, float sx, float sy) :
	fSheet(sheet),
	fX(x),
	fY(y),
	fWidth(width),
	fHeight(height),
	fScaleX(sx),
	fScaleY(sy),
	fSourceWidth(width),
	fSourceHeight(height),
	fOffsetX(0.0f),
	fOffsetY(0.0f),
	fS0(0.0f),
	fT0(0.0f),
	fS1(0.0f),
	fT1(0.0f),
	fTrimmed(false)
{
	float textureWidth = (float)sheet.GetTextureWidth();
	float textureHeight = (float)sheet.GetTextureHeight();
	if (textureWidth <= 0.0f || textureHeight <= 0.0f)
	{
		// Without a texture the coordinates stay 0, and nothing is divided by zero.
		return;
	}
	float px = Scaled(x, sx);
	float pw = Scaled(width, sx);
	float py = Scaled(y, sy);
	float ph = Scaled(height, sy);
	fS0 = px / textureWidth;
	fT0 = py / textureHeight;
	fS1 = (px + pw) / textureWidth;
	fT1 = (py + ph) / textureHeight;
	if (sampleInside)
	{
		// With a 256 pixel texture, a frame at 64 of width 64 goes from 0.25..0.5 to about
		// 0.25195..0.49805.
		float halfTexelX = 0.5f / textureWidth;
		float halfTexelY = 0.5f / textureHeight;
		fS0 += halfTexelX;
		fT0 += halfTexelY;
		fS1 -= halfTexelX;
		fT1 -= halfTexelY;
	}
}

// The shifts are arithmetic: an odd negative difference rounds down.
void
ImageFrame::SetTrim(int sourceX, int sourceY, int sourceWidth, int sourceHeight)
{
	if (fWidth >= sourceWidth && fHeight >= sourceHeight)
	{
		return;
	}
	fSourceWidth = sourceWidth;
	fSourceHeight = sourceHeight;
	// A frame 60 wide at 10 in a source 100 wide has its centre at 40 instead of 50: 10 + (-40 >>
	// 1) = -10.
	fOffsetX = (float)(sourceX + ((fWidth - sourceWidth) >> 1));
	fOffsetY = (float)(sourceY + ((fHeight - sourceHeight) >> 1));
	fTrimmed = fabsf(fOffsetX) >= kScaleEpsilon || fabsf(fOffsetY) >= kScaleEpsilon;
}

void
ImageFrame::MapTextureCoordinate(Vertex2& coordinate) const
{
	coordinate.x = fS0 + (fS1 - fS0) * coordinate.x;
	coordinate.y = fT0 + (fT1 - fT0) * coordinate.y;
}

} // namespace Kav
