#ifndef Kav_Geometry_H
#define Kav_Geometry_H

#include "Kav_CPUResource.h"
#include "Kav_Array.h"

#include <atomic>
#include <stdint.h>

namespace Kav
{

// The vertex container of every draw: one interleaved 44-byte vertex array,
// an optional 16-bit index array and a primitive mode.
class Geometry : public CPUResource
{
	public:
		enum _Mode : int32_t
		{
			kTriangleStrip = 0,
			kTriangleFan,
			kTriangles,
			kIndexedTriangles,
			kLineLoop,
			kLines,

			kNumModes
		};

		struct Vertex
		{
				float x, y, z;
				float u, v, q;
				unsigned char rs, gs, bs, as;
				float ux, uy, uz, uw;

				void Zero();
				// Leaves z and q; the colour and user data only when given.
				void Set(float x, float y, float u, float v, const unsigned char* color, const float* userData);
				void SetPos(float x, float y);

				static void SetColor4ub(unsigned int count, Vertex* vertices, unsigned char r, unsigned char g, unsigned char b, unsigned char a);
				static void SetColor(unsigned int count, Vertex* vertices, float r, float g, float b, float a);
		};

	public:
		Geometry(Kav_Allocator* allocator, _Mode mode = kTriangleStrip, unsigned int vertexCount = 4, unsigned int indexCount = 0, bool storedOnGPU = false);
		Geometry(const Geometry& other);
		virtual ~Geometry();

		Geometry& operator=(const Geometry&) = delete;

		// The header and its vertices in one block, for the geometry an object
		// makes once (a shape's fill): one allocation instead of two. Growing
		// it moves the vertices to a block of their own.
		static Geometry* NewWithVertices(Kav_Allocator* allocator, _Mode mode, unsigned int vertexCount, bool storedOnGPU);

		// Every geometry comes from malloc, so a shared block goes whole.
		static void* operator new(size_t size);
		static void operator delete(void* block);

	public:
		virtual _ResourceType GetType() const;
		virtual void Allocate();
		virtual void Deallocate();
		virtual bool RequiresCopy() const;

	public:
		_Mode GetPrimitiveType() const { return fMode; }
		void SetPrimitiveType(_Mode mode) { fMode = mode; }
		unsigned int GetVerticesAllocated() const { return fVerticesAllocated; }
		unsigned int GetIndicesAllocated() const { return fIndicesAllocated; }
		bool GetStoredOnGPU() const { return fStoredOnGPU; }
		unsigned int GetVerticesUsed() const { return fVerticesUsed; }
		void SetVerticesUsed(unsigned int count) { fVerticesUsed = count; }
		unsigned int GetIndicesUsed() const { return fIndicesUsed; }
		void SetIndicesUsed(unsigned int count) { fIndicesUsed = count; }
		Vertex* GetVertexData() { return fVertexData; }
		const Vertex* GetVertexData() const { return fVertexData; }
		uint16_t* GetIndexData() { return fIndexData; }
		const uint16_t* GetIndexData() const { return fIndexData; }

		// The renderer's batch geometries are filled again from the start at
		// each use. The replay marks one drawn once every draw has read what
		// the last filling held (GL reads client vertices during the draw
		// call), and the pool may then hand it out again.
		bool IsBatchGeometry() const { return fBatchGeometry; }
		void SetBatchGeometry() { fBatchGeometry = true; }
		bool IsDrawnByReplay() const { return fDrawnByReplay.load(std::memory_order_acquire); }
		void SetDrawnByReplay(bool drawn) { fDrawnByReplay.store(drawn, std::memory_order_release); }

		void Resize(unsigned int vertexCount, bool keepContents);
		void Resize(unsigned int vertexCount, unsigned int indexCount, bool keepContents);
		void Append(const Vertex& vertex);
		bool HitTest(float x, float y) const;

		// The array is the owner's; only an array attached for the first time
		// is filled with white up to count entries.
		void AttachPerVertexColors(Array<uint32_t>* colors, unsigned int count);
		const uint32_t* GetPerVertexColorData() const;
		// True when the stored colour changed.
		bool SetVertexColor(unsigned int index, uint32_t color);

	private:
		bool HitTestTriangle(const Vertex& p0, const Vertex& p1, const Vertex& p2, float x, float y) const;

	private:
		_Mode fMode;
		unsigned int fVerticesAllocated;
		unsigned int fIndicesAllocated;
		bool fStoredOnGPU;
		// The vertices follow the header in its own block.
		bool fVerticesInline;
		bool fBatchGeometry;
		// Written by the replay thread, read by the game's.
		std::atomic<bool> fDrawnByReplay;
		Array<uint32_t>* fPerVertexColors;
		Vertex* fVertexData;
		uint16_t* fIndexData;
		unsigned int fVerticesUsed;
		unsigned int fIndicesUsed;
};

static_assert(sizeof(Geometry::Vertex) == 44, "the vertex layout handed to GL is 44 bytes");

} // namespace Kav

#endif
