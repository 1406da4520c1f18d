/*
 * Shows one frame of an image sheet by mapping the object's texture coordinates into that frame.
 * The paint holds the sheet and a zero-based frame index, and GetImageFrame turns the index into
 * the frame the other methods use. SetFrame marks the coordinates for rebuilding and, for trimmed
 * frames, the observer's transform too.
 */
#include "Kav_ImageSheetPaint.h"

#include "Kav_MPaintObserver.h"

#include "Kav_ImageFrame.h"
#include "Kav_ImageSheetPaintAdapter.h"

namespace Kav
{

ImageSheetPaint*
ImageSheetPaint::NewBitmap(const ImageSheet::Ref& sheet, int frameIndex)
{
	ImageSheetPaint* paint = new ImageSheetPaint(sheet);
	int count = paint->GetNumFrames();
	if (count > 0)
	{
		// With 8 frames, -3 becomes 0 and 12 becomes 7.
		paint->fFrameIndex = frameIndex < 0 ? 0 : (frameIndex >= count ? count - 1 : frameIndex);
	}
	return paint;
}

ImageSheetPaint*
ImageSheetPaint::NewBitmapWithoutFrame(const ImageSheet::Ref& sheet)
{
	return new ImageSheetPaint(sheet);
}

ImageSheetPaint::ImageSheetPaint(const ImageSheet::Ref& sheet) :
	BitmapPaint(sheet->GetTextureResource()),
	fSheet(sheet),
	fFrameIndex(-1)
{
	SetType(kImageSheet);
}

Paint*
ImageSheetPaint::AsPaint(Type type)
{
	return (type == kImageSheet || type == kBitmap) ? this : nullptr;
}

void
ImageSheetPaint::UpdateTextureCoordinates(Array<Vertex2>& coordinates) const
{
	const ImageFrame* frame = GetImageFrame();
	if (!frame)
	{
		// Without a frame the coordinates stay as they came.
		return;
	}
	for (int i = 0, count = coordinates.Length(); i < count; i++)
	{
		frame->MapTextureCoordinate(coordinates[i]);
	}
}

const MLuaUserdataAdapter&
ImageSheetPaint::GetObjectProxyVTable() const
{
	return ImageSheetPaintAdapter::Constant();
}

void
ImageSheetPaint::SetFrame(int index)
{
	// Must be read before the index changes, or the trimmed state of the old frame is lost.
	const ImageFrame* before = GetImageFrame();
	// The index is not clamped here, so callers keep it in range; a negative one means no frame.
	fFrameIndex = index;
	Invalidate(kTextureTransformFlag);

	// The object places a trimmed frame by moving its transform: a change
	// into or out of a trimmed frame must rebuild it, whoever changed the
	// frame.
	const ImageFrame* after = GetImageFrame();
	bool wasTrimmed = before && before->IsTrimmed();
	bool isTrimmed = after && after->IsTrimmed();
	if ((wasTrimmed || isTrimmed) && GetObserver())
	{
		GetObserver()->Invalidate(kObserverTransformFlag);
	}
}

const ImageFrame*
ImageSheetPaint::GetImageFrame() const
{
	return fFrameIndex < 0 ? nullptr : fSheet->GetFrame(fFrameIndex);
}

int
ImageSheetPaint::GetNumFrames() const
{
	return fSheet->GetNumFrames();
}

} // namespace Kav
