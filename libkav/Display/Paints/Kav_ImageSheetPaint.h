#ifndef Kav_ImageSheetPaint_H
#define Kav_ImageSheetPaint_H

#include "Kav_BitmapPaint.h"
#include "Kav_ImageSheet.h"

namespace Kav
{

class ImageFrame;

// A bitmap paint over a sheet's texture that shows one frame: the object's
// texture coordinates are mapped into that frame's part of the texture.
class ImageSheetPaint : public BitmapPaint
{
	public:
		// The index is clamped to the sheet's frames; a sheet without frames
		// gives a paint without a frame.
		static ImageSheetPaint* NewBitmap(const ImageSheet::Ref& sheet, int frameIndex);
		// No current frame: the owner (a sprite) picks one later.
		static ImageSheetPaint* NewBitmapWithoutFrame(const ImageSheet::Ref& sheet);

	public:
		explicit ImageSheetPaint(const ImageSheet::Ref& sheet);

	public:
		virtual Paint* AsPaint(Type type) override;
		virtual void UpdateTextureCoordinates(Array<Vertex2>& coordinates) const override;
		virtual const MLuaUserdataAdapter& GetObjectProxyVTable() const override;

	public:
		const ImageSheet::Ref& GetImageSheet() const { return fSheet; }
		// -1 for no frame.
		int GetFrame() const { return fFrameIndex; }
		void SetFrame(int index);
		// Null without a current frame.
		const ImageFrame* GetImageFrame() const;
		int GetNumFrames() const;

	private:
		ImageSheet::Ref fSheet;
		int fFrameIndex;
};

} // namespace Kav

#endif
