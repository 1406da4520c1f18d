#ifndef Kav_GLGeometry_H
#define Kav_GLGeometry_H

#include "Kav_GPUResource.h"

#include <stdint.h>

namespace Kav
{

class BatchGeometry;
class Geometry;

// The GL side of a geometry: for geometry stored on the GPU, its own vertex
// and index buffers (in a vertex array object when the extension exists);
// otherwise attribute pointers into the geometry's CPU array, and for a
// batch geometry into its mask matrices when it has them.
class GLGeometry : public GPUResource
{
	public:
		GLGeometry();

	public:
		virtual void Create(CPUResource* resource);
		virtual void Update(CPUResource* resource);
		virtual void Destroy();
		// A geometry drawn from client memory only points at its vertices.
		virtual bool NeedsContextFor(const CPUResource& resource) const;
		virtual bool NeedsContextToDestroy() const;
		virtual void Bind();

	public:
		unsigned int GetVertexArrayName() const { return fVertexArray; }
		unsigned int GetVertexBufferName() const { return fVertexBuffer; }
		unsigned int GetIndexBufferName() const { return fIndexBuffer; }
		const void* GetPositionStart() const { return fPositionStart; }
		// The colours of vertex data drawn from client memory; null when the
		// vertices live in a buffer.
		const void* GetClientColorScales() const { return IsInClientMemory() ? fColorScaleStart : nullptr; }
		// Its vertices (Geometry::Vertex records) in client memory; null
		// when they live in a buffer.
		const void* GetClientVertices() const { return IsInClientMemory() ? fPositionStart : nullptr; }
		// One of the renderer's batch geometries, drawn from client memory.
		bool IsBatch() const { return fBatchGeometry != nullptr; }
		// Whether a batch has per-vertex mask matrices to draw with.
		bool HasMaskMatrices() const;
		// The mask matrix arrays of the vertex array object bound (the
		// default one for geometry drawn from client memory) on or off.
		static void SetMaskMatricesEnabled(bool enabled);
		// Once the replay has made every draw from a batch geometry: the
		// pool may fill it again (GL has read client vertices by the time a
		// draw call returns).
		void MarkDrawn();

	private:
		bool IsInClientMemory() const { return !fVertexArray && !fVertexBuffer; }
		void CreateBuffers(const Geometry& geometry);
		void DeleteBuffers();
		void SetClientPointers(Geometry& geometry);
		void UploadVertices(const Geometry& geometry);
		void UploadIndices(const Geometry& geometry);
		static void SetAttributePointers(const void* base);

	private:
		const void* fPositionStart;
		const void* fTexCoordStart;
		const void* fColorScaleStart;
		const void* fUserDataStart;
		unsigned int fVertexArray;
		unsigned int fVertexBuffer;
		unsigned int fIndexBuffer;
		uint32_t fVertexCount;
		uint32_t fIndexCount;
		BatchGeometry* fBatchGeometry;
};

} // namespace Kav

#endif
