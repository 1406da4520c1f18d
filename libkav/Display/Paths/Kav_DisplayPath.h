#ifndef Kav_DisplayPath_H
#define Kav_DisplayPath_H

#include "Kav_Array.h"

#include <stdint.h>

namespace Kav
{

class Geometry;
class Matrix;
class MPaintObserver;
class Renderer;
struct Rect;
struct RenderData;
struct VertexCache;

// Turns a shape's description into draw geometry: keeps a tesselator's
// outline in local space and writes it, in content coordinates, into the
// geometry of the owner's draw records when the owner's dirty flags ask.
class DisplayPath
{
	public:
		// Bits of UpdateGeometry's write flags.
		enum WriteFlag
		{
			kWritePositions = 0x1,
			kWriteTexCoords = 0x2,
			kWriteIndices = 0x4
		};

	public:
		DisplayPath();
		virtual ~DisplayPath();

		DisplayPath(const DisplayPath&) = delete;
		DisplayPath& operator=(const DisplayPath&) = delete;

	public:
		// Brings the geometry up to date and stores it in the draw record(s).
		virtual void Update(RenderData& fillData, const Matrix& contentMatrix) = 0;
		// Queues GPU updates of geometry kept on the GPU.
		virtual void UpdateResources(Renderer& renderer) const = 0;
		virtual void GetSelfBounds(Rect& out) const = 0;

	public:
		// The display object that paints and invalidations report to.
		MPaintObserver* GetObserver() const { return fObserver; }
		virtual void SetObserver(MPaintObserver* observer) { fObserver = observer; }

		// Writes the cache, mapped by matrix, into the geometry; the geometry
		// grows (without keeping its contents) when it is too small.
		static void UpdateGeometry(Geometry& geometry, const VertexCache& cache, const Matrix& matrix,
			uint32_t writeFlags, const Array<uint16_t>* indices);

	private:
		MPaintObserver* fObserver;
};

} // namespace Kav

#endif
