#ifndef Kav_RectPath_H
#define Kav_RectPath_H

#include "Kav_ShapePath.h"

namespace Kav
{

class TesselatorRect;

// The path of a rectangle. With corner offsets (a distorted rectangle) its
// texture coordinates are written with the tesselator's projective factors,
// so the texture follows the quad in perspective.
class RectPath : public ShapePath, public ShapePath::MGeometryWriter
{
	public:
		static RectPath* NewRect(Kav_Allocator* allocator, float width, float height);

		virtual ~RectPath();

		// NewRect's block holds the path and its tesselator: it goes whole.
		static void operator delete(void* block);

	public:
		virtual void Update(RenderData& fillData, const Matrix& contentMatrix) override;
		virtual void WriteGeometry(Geometry& geometry, const VertexCache& cache, const Matrix& matrix, uint32_t writeFlags) override;

	public:
		TesselatorRect& GetRectTesselator() const;
		bool IsDistorted() const;

	protected:
		virtual bool KeepsFillVertices() const override { return false; }
		virtual ShapePath::MGeometryWriter* GetGeometryWriter() override { return this; }

	private:
		// The tesselator lives in the path's block, after the path.
		RectPath(Kav_Allocator* allocator, TesselatorRect* tesselator);
};

} // namespace Kav

#endif
