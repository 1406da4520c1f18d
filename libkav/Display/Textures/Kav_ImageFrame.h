#ifndef Kav_ImageFrame_H
#define Kav_ImageFrame_H

#include "Kav_Vertex2.h"

namespace Kav
{

class ImageSheet;

// One numbered frame of an image sheet: its rectangle in sheet content
// units, the texture coordinates of its edges, and the offset of a trimmed
// frame's centre from the centre of the image it was cut from.
class ImageFrame
{
	public:
		// sampleInside moves every edge half a texel inwards so that linear
		// filtering never reads the neighbouring frame.
		ImageFrame(ImageSheet& sheet, int x, int y, int width, int height, bool sampleInside, float sx, float sy);

	public:
		// Only a frame smaller than its source gets offsets.
		void SetTrim(int sourceX, int sourceY, int sourceWidth, int sourceHeight);
		// (u, v) over the object as 0..1 becomes a point of this frame's texture area.
		void MapTextureCoordinate(Vertex2& coordinate) const;

	public:
		ImageSheet& GetSheet() const { return fSheet; }
		int GetX() const { return fX; }
		int GetY() const { return fY; }
		int GetWidth() const { return fWidth; }
		int GetHeight() const { return fHeight; }
		float GetScaleX() const { return fScaleX; }
		float GetScaleY() const { return fScaleY; }
		int GetSourceWidth() const { return fSourceWidth; }
		int GetSourceHeight() const { return fSourceHeight; }
		float GetOffsetX() const { return fOffsetX; }
		float GetOffsetY() const { return fOffsetY; }
		float GetS0() const { return fS0; }
		float GetT0() const { return fT0; }
		float GetS1() const { return fS1; }
		float GetT1() const { return fT1; }
		bool IsTrimmed() const { return fTrimmed; }

	private:
		ImageSheet& fSheet;
		int fX;
		int fY;
		int fWidth;
		int fHeight;
		float fScaleX;
		float fScaleY;
		int fSourceWidth;
		int fSourceHeight;
		float fOffsetX;
		float fOffsetY;
		float fS0;
		float fT0;
		float fS1;
		float fT1;
		bool fTrimmed;
};

} // namespace Kav

#endif
