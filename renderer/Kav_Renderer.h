#ifndef Kav_Renderer_H
#define Kav_Renderer_H

#include "Kav_Allocator.h"
#include "Kav_Array.h"
#include "Kav_Geometry.h"
#include "Kav_MRenderHook.h"
#include "Kav_RenderData.h"

#include <stdint.h>

#include <atomic>

namespace Kav
{

class CommandBuffer;
class CPUResource;
class FrameBufferObject;
class GeometryPool;
class GPUResource;
class MCPUResourceObserver;
class Texture;
class Uniform;

// Turns a frame's draw records into one command stream with as few draws and
// state changes as possible: it compares each record with the state last
// recorded, copies ordinary geometry into pooled batches (consecutive strips
// with equal state join into one draw), keeps the mask nesting that selects
// each draw's program version, and queues all GPU-object work for Swap.
class Renderer : public MRenderHook
{
	public:
		struct Statistics
		{
				Statistics();
				void Log() const;

				float fResourceCreateTime;
				float fResourceUpdateTime;
				float fResourceDestroyTime;
				float fPreparationTime;
				float fRenderTimeCPU;
				float fRenderTimeGPU;
				int32_t fDrawCallCount;
				int32_t fTriangleCount;
				int32_t fLineCount;
				int32_t fGeometryBindCount;
				int32_t fProgramBindCount;
				int32_t fTextureBindCount;
				int32_t fUniformBindCount;
		};

		// Masks beyond this many are ignored (their pushes are still counted).
		enum
		{
			kMaxMaskCount = 3
		};

	public:
		Renderer(Kav_Allocator* allocator);
		virtual ~Renderer();

		Renderer(const Renderer&) = delete;
		Renderer& operator=(const Renderer&) = delete;

	public:
		virtual void Initialize();
		// Times in seconds; content scale in content units per screen pixel.
		virtual void BeginFrame(float totalTime, float deltaTime, float contentScaleX, float contentScaleY);
		virtual void EndFrame();
		// A new GPU object for the resource, or null when its type needs none.
		virtual GPUResource* Create(const CPUResource* resource) = 0;

	public:
		// Geometry not stored on the GPU is copied at the call: the caller may
		// rewrite it right after.
		void Insert(const RenderData* data);
		void Swap();
		// True when Swap has GL work to do (objects to make, update or
		// destroy, programs to build), which needs the context current on
		// the calling thread; otherwise Swap only hands the frame over.
		bool SwapNeedsContext() const;
		virtual void Render() override;

		// What drawing into another target changes: the frame buffer, the
		// view and the viewport, saved to be put back after.
		struct TargetState
		{
				FrameBufferObject* fFrameBuffer;
				float fView[16];
				float fProjection[16];
				int fX, fY, fWidth, fHeight;
		};
		void SaveTargetState(TargetState& state) const;
		void RestoreTargetState(const TargetState& state);

		void GetFrustum(float* viewMatrix, float* projectionMatrix) const;
		void SetFrustum(const float* viewMatrix, const float* projectionMatrix);
		void GetViewport(int& x, int& y, int& width, int& height) const;
		void SetViewport(int x, int y, int width, int height);
		void GetScissor(int& x, int& y, int& width, int& height) const;
		void SetScissor(int x, int y, int width, int height);
		bool GetScissorEnabled() const { return fScissorEnabled; }
		void SetScissorEnabled(bool enabled);
		bool GetMultisampleEnabled() const { return fMultisampleEnabled; }
		void SetMultisampleEnabled(bool enabled);
		FrameBufferObject* GetFrameBufferObject() const { return fFrameBufferObject; }
		void SetFrameBufferObject(FrameBufferObject* fbo);
		void Clear(float r, float g, float b, float a);

		void PushMask(Texture* maskTexture, Uniform* maskMatrix);
		// The mask of one object's own draws (a group's wraps many draws and
		// takes PushMask). While it is the innermost mask, each record that
		// allows it carries the mask's matrix beside its vertices in the
		// batch and draws with the per-vertex version of its program:
		// objects sharing the mask texture then join one draw as unmasked
		// ones do. Before a record that does not allow it (one with a mask of
		// its own, geometry drawn from the GPU, wireframe) or a mask pushed
		// over it, the mask is bound as PushMask would have bound it.
		void PushObjectMask(Texture* maskTexture, Uniform* maskMatrix);
		void PopMask();
		// Off-screen rendering starts with no masks and no clip rectangle.
		void PushMaskCount();
		void PopMaskCount();

		// Clips what follows to a rectangle in content units with the scissor
		// test, keeping the pixels whose centres a mask of that rectangle would
		// keep. Nested rectangles intersect. Answers false (nothing pushed)
		// when the view-projection is not axis-aligned.
		bool PushClipRect(float xMin, float yMin, float xMax, float yMax);
		void PopClipRect();

		void QueueCreate(CPUResource* resource);
		void QueueUpdate(CPUResource* resource);
		void QueueDestroy(GPUResource* resource);
		void DestroyQueuedGPUResources();
		// Takes ownership of the observer.
		void SetCPUResourceObserver(MCPUResourceObserver* observer);
		void ReleaseGPUResources();

		void BindTexture(Texture* texture, unsigned int unit);
		void BindUniform(Uniform* uniform, unsigned int slot);

		bool GetWireframeEnabled() const { return fWireframeEnabled; }
		void SetWireframeEnabled(bool enabled) { fWireframeEnabled = enabled; }
		// On by default; off, an object's mask is bound as PushMask binds it.
		bool GetVertexMasksEnabled() const { return fVertexMasksEnabled; }
		void SetVertexMasksEnabled(bool enabled) { fVertexMasksEnabled = enabled; }
		bool GetStatisticsEnabled() const { return fStatisticsEnabled; }
		void SetStatisticsEnabled(bool enabled) { fStatisticsEnabled = enabled; }
		// The frame being prepared, with the times of the last Render.
		Statistics GetFrameStatistics() const;
		unsigned int GetMaximumRenderDataCount() const { return fMaximumRenderDataCount; }
		void SetMaximumRenderDataCount(unsigned int count) { fMaximumRenderDataCount = count; }
		float GetContentScaleX() const { return fContentScaleX; }
		float GetContentScaleY() const { return fContentScaleY; }
		void TallyTimeDependency(bool timeDependent);
		int GetTimeDependencyCount() const { return fTimeDependencyCount; }

		// The mask count that selects the program version of the next draw.
		unsigned int GetCurrentMaskCount() const;

		static int GetMaxTextureSize();
		static const char* GetGlString(const char* name);
		static bool GetGpuSupportsHighPrecisionFragmentShaders();
		static int GetMaxVertexTextureUnits();

	protected:
		void FlushBatch();
		void UpdateBatch(bool unused, bool keepBatch, bool previousStoredOnGPU, unsigned int vertexCount);
		void CheckAndInsertDrawCommand();
		void CopyVertexData(Geometry* geometry, Geometry::Vertex* out, bool wireframe);
		void CopyTriangleStripsAsLines(Geometry* geometry, Geometry::Vertex* out);
		void CopyTriangleFanAsLines(Geometry* geometry, Geometry::Vertex* out);
		void CopyTrianglesAsLines(Geometry* geometry, Geometry::Vertex* out);
		void CopyIndexedTrianglesAsLines(Geometry* geometry, Geometry::Vertex* out);

		// The vertices a record takes in the batch; 0 when it has too few to draw.
		unsigned int BatchVertexCount(const Geometry& geometry, bool wireframe) const;
		// The mask matrix of count vertices, from the mask's GL mat3.
		static void WriteMaskMatrices(const float* matrix, unsigned int count, float* out);

	private:
		// A pushed mask, one for each of the three that can be active:
		// where it was pushed (the mask-count level and its count there,
		// which names its texture unit and uniform slot) and whether its
		// coordinates still go with the vertices instead of its matrix.
		struct MaskEntry
		{
				Texture* fTexture;
				Uniform* fMatrix;
				int fLevel;
				uint32_t fNumber;
				bool fPerVertex;
		};

		// What a record changes against the state last recorded.
		struct StateChanges
		{
				bool fFillTexture[2];
				bool fMaskTexture;
				bool fMaskUniform;
				bool fVertexMaskTexture;
				bool fProgram;
				bool fBlendMode;
				bool fBlendEquation;
				bool fUserUniform[4];
				bool fAny;
				// The mask count that selects the record's program version.
				unsigned int fDrawMaskCount;
				// The innermost mask, when the record takes its coordinates
				// per vertex.
				const MaskEntry* fVertexMask;
		};

		bool IsBatched(const Geometry& geometry) const;
		// False for a record that draws nothing; else its vertex count.
		bool AcceptRecord(const RenderData* data, unsigned int& vertexCount);
		void FindStateChanges(const RenderData& data, const MaskEntry* vertexMask, StateChanges& changes) const;
		// The innermost active mask when its coordinates go with the vertices.
		MaskEntry* PendingVertexMask();
		bool AllowsVertexMask(const RenderData& data, const MaskEntry& mask) const;
		// Binds the mask's texture and matrix as PushMask does: from here on
		// the records under it read its matrix.
		void BindMaskAsUniform(MaskEntry& mask);
		void DropMaskEntriesFrom(int level);
		void AppendToBatch(Geometry& geometry, unsigned int vertexCount, bool stateChanged, const Uniform* maskMatrix);
		void BindOwnGeometry(Geometry& geometry);
		void ApplyBlendChanges(const RenderData& data, const StateChanges& changes);
		void ApplyFillTextureChanges(const RenderData& data, const StateChanges& changes);
		void ApplyProgramChange(const RenderData& data, const StateChanges& changes);
		void ApplyMaskChanges(const RenderData& data, const StateChanges& changes);
		void ApplyUserUniformChanges(const RenderData& data, const StateChanges& changes);

	protected:
		CommandBuffer* fFrontCommandBuffer;
		CommandBuffer* fBackCommandBuffer;

	private:
		MCPUResourceObserver* fCPUResourceObserver;
		Array<CPUResource*> fCreateQueue;
		Array<CPUResource*> fUpdateQueue;
		Array<GPUResource*> fDestroyQueue;
		GeometryPool* fGeometryPool;

		Uniform* fViewProjectionMatrix;
		Uniform* fTotalTime;
		Uniform* fDeltaTime;
		Uniform* fTexelSize;
		Uniform* fContentScale;

		// Each entry counts the masks pushed at its level, also those beyond
		// the three that can be active.
		int fMaskCountIndex;
		Array<uint32_t> fMaskCount;
		uint32_t fCurrentProgramMaskCount;
		// Whether the program last bound reads its innermost mask per vertex.
		bool fCurrentProgramVertexMask;
		// The masks pushed and not yet popped, innermost last; those beyond
		// three active at a level have none.
		Array<MaskEntry> fMaskEntries;
		// The textures last bound this frame on the mask units (2-4).
		Texture* fMaskUnitTextures[kMaxMaskCount];
		bool fVertexMasksEnabled;

		bool fWireframeEnabled;
		bool fStatisticsEnabled;
		// Written by the game thread between BeginFrame and Swap.
		Statistics fStatistics;
		// Written by Render on the thread that draws, read on the game thread.
		std::atomic<float> fRenderTimeCPU;
		std::atomic<float> fRenderTimeGPU;
		uint64_t fStartTime;

		float fViewMatrix[16];
		float fProjectionMatrix[16];
		int fViewportX, fViewportY, fViewportWidth, fViewportHeight;
		int fScissorX, fScissorY, fScissorWidth, fScissorHeight;
		bool fScissorEnabled;

		// Clip rectangles in window pixels, each tagged with the mask-count
		// level it was pushed at; only the innermost of the current level
		// applies.
		struct ClipRect
		{
				int x, y, width, height, level;
		};
		Array<ClipRect> fClipRects;
		ClipRect fAppliedClip;
		void ApplyClipRect();
		void ContentToWindow(float x, float y, float out[2]) const;
		bool fMultisampleEnabled;
		FrameBufferObject* fFrameBufferObject;

		RenderData fPrevious;
		// Where the previous mask texture and matrix were bound: the same
		// texture wanted on another unit must be bound again.
		unsigned int fPreviousMaskUnit;
		unsigned int fPreviousMaskSlot;

		uint32_t fVertexOffset;
		uint32_t fVertexCount;
		uint32_t fIndexOffset;
		uint32_t fIndexCount;
		uint32_t fRenderDataCount;
		uint32_t fInsertionCount;
		uint32_t fMaximumRenderDataCount;
		uint32_t fVertexExtra;
		uint32_t fCachedVertexOffset;
		uint32_t fCachedVertexCount;
		Geometry::_Mode fGeometryMode;
		Geometry::Vertex* fCurrentVertex;
		Geometry* fCurrentGeometry;
		bool fBatchRebound;
		// Vertices batched this frame, and in the last: a new batch geometry
		// is sized for the last frame's total so that a steady scene fills
		// one geometry and draws with few calls.
		uint32_t fBatchedVertexCount;
		uint32_t fBatchSizeHint;

		float fContentScaleX;
		float fContentScaleY;
		int fTimeDependencyCount;
};

} // namespace Kav

#endif
