#ifndef Kav_BitmapMask_H
#define Kav_BitmapMask_H

#include "Kav_Allocator.h"
#include "Kav_Transform.h"

namespace Kav
{

class BitmapPaint;
class Display;
class FilePath;
struct Rect;

// The mask of a display object: a one-byte image whose pixels decide where
// the object shows, with a transform of its own (relative to the object) and
// an optional content size; unset sides use the texture's.
class BitmapMask
{
	public:
		// The image at full resolution as a one-byte mask; null when it was
		// not found or is no mask image.
		static BitmapMask* Create(Display& display, const FilePath& path);

	public:
		// Takes ownership of the paint; a side of 0 or less stays unset.
		BitmapMask(BitmapPaint* paint, float contentWidth, float contentHeight);
		~BitmapMask();

		BitmapMask(const BitmapMask&) = delete;
		BitmapMask& operator=(const BitmapMask&) = delete;

	public:
		void GetContentSize(float& width, float& height) const;
		// A negative side leaves that side as it is.
		void SetContentSize(float width, float height);
		// The mask's rectangle, centred on its origin, through its transform.
		void GetSelfBounds(Rect& out) const;
		// x, y are pixel column and row: a hit where the pixel is not 0.
		bool HitTest(Kav_Allocator* allocator, int x, int y) const;

		BitmapPaint* GetPaint() const { return fPaint; }
		Transform& GetTransform() const { return fTransform; }

	private:
		BitmapPaint* fPaint;
		// The matrix it caches is built on demand, also for const readers.
		mutable Transform fTransform;
		float fContentWidth;
		float fContentHeight;
};

} // namespace Kav

#endif
