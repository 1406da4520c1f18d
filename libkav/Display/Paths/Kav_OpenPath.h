#ifndef Kav_OpenPath_H
#define Kav_OpenPath_H

#include "Kav_DisplayPath.h"
#include "Kav_Rect.h"
#include "Kav_Vertex2.h"
#include "Kav_VertexCache.h"

namespace Kav
{

class Paint;

// The path of a line: its points, a stroke paint and width, and the stroke
// outline cached in local space. No fill.
class OpenPath : public DisplayPath
{
	public:
		enum OpenFlag
		{
			kPositions = 0x01,
			kTexCoords = 0x02,
			kVertices = 0x04,
			kTexCoordGeneration = 0x08
		};

	public:
		OpenPath(Kav_Allocator* allocator);
		virtual ~OpenPath();

	public:
		virtual void Update(RenderData& data, const Matrix& contentMatrix) override;
		virtual void UpdateResources(Renderer& renderer) const override;
		// The points' bounds grown by the width + 1.
		virtual void GetSelfBounds(Rect& out) const override;
		virtual void SetObserver(MPaintObserver* observer) override;

	public:
		// Takes ownership; null removes the stroke.
		void SetStroke(Paint* paint);
		Paint* GetStroke() const { return fStroke; }
		// Negative widths count as 0.
		void SetWidth(float width);
		float GetWidth() const { return fWidth; }
		void Append(float x, float y);
		int GetPointCount() const { return fPoints.Length(); }
		const Array<Vertex2>& GetPoints() const { return fPoints; }

		void UpdatePaint(RenderData& data);
		void UpdateColor(RenderData& data, uint8_t alpha);
		bool IsStrokeVisible() const;
		bool HasStrokeGeometry() const;

		// False when the index is out of range or the colour is unchanged.
		bool SetStrokeVertexColor(int index, uint32_t color);
		int GetStrokeVertexCount();

		void SetPositionsDirty() { fOpenFlags |= kPositions; }

	private:
		Array<Vertex2> fPoints;
		Rect fPointBounds;
		VertexCache fStrokeCache;
		Geometry* fStrokeGeometry;
		Paint* fStroke;
		float fWidth;
		uint8_t fOpenFlags;
};

} // namespace Kav

#endif
