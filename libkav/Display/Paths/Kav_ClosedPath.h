#ifndef Kav_ClosedPath_H
#define Kav_ClosedPath_H

#include "Kav_DisplayPath.h"

namespace Kav
{

class Paint;

// A path with a fill and a stroke. The path owns both paints (unless the
// fill is marked as not owned) and tracks what must be generated or written
// again in its path flags.
class ClosedPath : public DisplayPath
{
	public:
		enum PathFlag
		{
			kStrokePositions = 0x0001,
			kStrokeTexCoords = 0x0002,
			kStrokeVertices = 0x0004,
			kStrokeTexCoordGeneration = 0x0008,
			kFillPositions = 0x0010,
			kFillTexCoords = 0x0020,
			kFillVertices = 0x0040,
			kFillTexCoordGeneration = 0x0080,
			kFillIndices = 0x0100,
			kFillIndexGeneration = 0x0200,

			kPositions = kStrokePositions | kFillPositions
		};

		enum PaintOwnership
		{
			kFillNotOwned = 0x02,
			kFillLocked = 0x04
		};

	public:
		ClosedPath();
		virtual ~ClosedPath();

	public:
		// False: this path cannot take a new size.
		virtual bool SetSelfBounds(float width, float height);
		virtual void SetObserver(MPaintObserver* observer) override;

	public:
		// Takes ownership; a locked fill deletes the offered paint instead.
		void SetFill(Paint* paint);
		void SetStroke(Paint* paint);
		Paint* GetFill() const { return fFill; }
		Paint* GetStroke() const { return fStroke ? fStroke->fPaint : nullptr; }

		void UpdatePaints(RenderData& fillData);
		void UpdateColor(RenderData& fillData, uint8_t alpha);

		void SetInnerStrokeWidth(uint8_t width);
		void SetOuterStrokeWidth(uint8_t width);
		uint8_t GetInnerStrokeWidth() const { return fInnerStrokeWidth; }
		uint8_t GetOuterStrokeWidth() const { return fOuterStrokeWidth; }

		bool IsFillVisible() const;
		bool IsStrokeVisible() const;

		// The owner's stroke record, set only while the owner prepares.
		void SetStrokeData(RenderData* data);

		bool IsPathFlag(uint16_t bits) const { return (fPathFlags & bits) != 0; }
		void SetPathFlags(uint16_t bits) { fPathFlags |= bits; }
		void ClearPathFlags(uint16_t bits) { fPathFlags &= ~bits; }

		void SetPaintOwnership(uint8_t bits) { fPaintOwnership = bits; }

	protected:
		RenderData* GetStrokeData() const { return fStroke ? fStroke->fData : nullptr; }

	private:
		// The stroke's paint and draw record, made when either is first set:
		// most paths (every image's) never have a stroke.
		struct Stroke
		{
				Paint* fPaint = nullptr;
				RenderData* fData = nullptr;
		};

	private:
		Stroke& StrokeBlock();

	private:
		Paint* fFill;
		Stroke* fStroke;
		uint8_t fPaintOwnership;
		uint16_t fPathFlags;
		uint8_t fInnerStrokeWidth;
		uint8_t fOuterStrokeWidth;
};

} // namespace Kav

#endif
