// The renderer keeps two command buffers. The game's thread records a frame
// into the back one (BeginFrame, Insert, the state setters, EndFrame) while
// the front one holds the last swapped frame, which Render() replays, on the
// surface's replay thread or on the game's. Between records fPrevious, the
// mask counts, the mask entries, the mask units' textures and the clip
// rectangles say what state the back buffer is left in, so Insert records
// only what differs; the open batch (fCurrentGeometry and the vertex counts)
// becomes a draw when a change or EndFrame flushes it. An object's mask still
// marked per vertex has bound nothing but its texture: the records under it
// carry its matrix beside their vertices in the batch geometry.
// Swap() runs on the game's thread with the context current there and no
// replay running: it does the queued GPU-object work (create, update,
// destroy), then exchanges the buffers and the geometry pool's sets, so a
// replay reads only what no recording writes.

#include "Kav_Renderer.h"

#include "Kav_BatchGeometry.h"
#include "Kav_CPUResource.h"
#include "Kav_CommandBuffer.h"
#include "Kav_FrameBufferObject.h"
#include "Kav_GPUResource.h"
#include "Kav_GeometryPool.h"
#include "Kav_Log.h"
#include "Kav_MCPUResourceObserver.h"
#include "Kav_RenderMath.h"
#include "Kav_Texture.h"
#include "Kav_Uniform.h"

#include <algorithm>
#include <math.h>
#include <stdlib.h>
#include <string.h>

namespace Kav
{

namespace
{

const unsigned int kMinimumBatchVertices = 1024;
// 720 KB of vertices: larger frames take more than one batch geometry, each
// drawn apart. The driver then processes a frame's vertices in draws of this
// size instead of holding one frame-sized draw's worth at once, and the
// pool's two sets stay close to two frames of vertices.
const uint32_t kMaximumBatchVertices = 1u << 14;
const uint32_t kForceProgramBind = 0xFFFFFFFF;

// A changed binding is a non-null pointer that differs from the last one: a
// null pointer leaves the previous binding in place.
bool
Changed(const void* current, const void* previous)
{
	return current && current != previous;
}

float
ElapsedMilliseconds(uint64_t start)
{
	return Kav_PreciseAbsoluteToMilliseconds(Kav_GetPreciseAbsoluteTime() - start);
}

} // namespace

Renderer::Statistics::Statistics() :
	fResourceCreateTime(0.0f),
	fResourceUpdateTime(0.0f),
	fResourceDestroyTime(0.0f),
	fPreparationTime(0.0f),
	fRenderTimeCPU(0.0f),
	fRenderTimeGPU(0.0f),
	fDrawCallCount(0),
	fTriangleCount(0),
	fLineCount(0),
	fGeometryBindCount(0),
	fProgramBindCount(0),
	fTextureBindCount(0),
	fUniformBindCount(0)
{
}

void
Renderer::Statistics::Log() const
{
	Kav_Log("PrepTime(%3.2f) CPUTime(%3.2f) GPUTime(%3.2f)", fPreparationTime, fRenderTimeCPU, fRenderTimeGPU);
	Kav_Log("\tDrawCount(%d) TriangleCount(%d) LineCount(%d)\n", fDrawCallCount, fTriangleCount, fLineCount);
	Kav_Log("\tResourceTimes (create, update, destroy) = (%3.2f, %3.2f, %3.2f)\n", fResourceCreateTime, fResourceUpdateTime, fResourceDestroyTime);
}

Renderer::Renderer(Kav_Allocator* allocator) :
	fFrontCommandBuffer(NULL),
	fBackCommandBuffer(NULL),
	fCPUResourceObserver(NULL),
	fCreateQueue(allocator),
	fUpdateQueue(allocator),
	fDestroyQueue(allocator),
	fGeometryPool(new GeometryPool(allocator, kMinimumBatchVertices)),
	fViewProjectionMatrix(new Uniform(allocator, Uniform::kMat4)),
	fTotalTime(new Uniform(allocator, Uniform::kScalar)),
	fDeltaTime(new Uniform(allocator, Uniform::kScalar)),
	fTexelSize(new Uniform(allocator, Uniform::kVec4)),
	fContentScale(new Uniform(allocator, Uniform::kVec2)),
	fMaskCountIndex(0),
	fMaskCount(allocator),
	fCurrentProgramMaskCount(0),
	fCurrentProgramVertexMask(false),
	fMaskEntries(allocator),
	fMaskUnitTextures(),
	fVertexMasksEnabled(true),
	fWireframeEnabled(false),
	fStatisticsEnabled(false),
	fStatistics(),
	fRenderTimeCPU(0.0f),
	fRenderTimeGPU(0.0f),
	fStartTime(0),
	fViewportX(0), fViewportY(0), fViewportWidth(0), fViewportHeight(0),
	fScissorX(0), fScissorY(0), fScissorWidth(0), fScissorHeight(0),
	fScissorEnabled(false),
	fClipRects(allocator),
	fAppliedClip(),
	fMultisampleEnabled(false),
	fFrameBufferObject(NULL),
	fPrevious(),
	fPreviousMaskUnit(0),
	fPreviousMaskSlot(0),
	fVertexOffset(0),
	fVertexCount(0),
	fIndexOffset(0),
	fIndexCount(0),
	fRenderDataCount(0),
	fInsertionCount(0),
	fMaximumRenderDataCount(0xFFFFFFFF),
	fVertexExtra(0),
	fCachedVertexOffset(0),
	fCachedVertexCount(0),
	fGeometryMode(Geometry::kTriangleStrip),
	fCurrentVertex(NULL),
	fCurrentGeometry(NULL),
	fBatchRebound(false),
	fBatchedVertexCount(0),
	fBatchSizeHint(0),
	fContentScaleX(1.0f),
	fContentScaleY(1.0f),
	fTimeDependencyCount(0)
{
	fMaskCount.Append(0);
	memset(fViewMatrix, 0, sizeof(fViewMatrix));
	memset(fProjectionMatrix, 0, sizeof(fProjectionMatrix));
}

// Pool geometries queue their GPU objects for destruction as they go, so the
// queue is emptied after the pool.
Renderer::~Renderer()
{
	delete fGeometryPool;
	DestroyQueuedGPUResources();
	delete fBackCommandBuffer;
	delete fFrontCommandBuffer;
	delete fViewProjectionMatrix;
	delete fTotalTime;
	delete fDeltaTime;
	delete fTexelSize;
	delete fContentScale;
	delete fCPUResourceObserver;
}

void
Renderer::Initialize()
{
	fBackCommandBuffer->Initialize();
	fFrontCommandBuffer->Initialize();
}

unsigned int
Renderer::GetCurrentMaskCount() const
{
	uint32_t count = fMaskCount[fMaskCountIndex];
	return count < uint32_t(kMaxMaskCount) ? count : uint32_t(kMaxMaskCount);
}

void
Renderer::BeginFrame(float totalTime, float deltaTime, float contentScaleX, float contentScaleY)
{
	fContentScaleX = contentScaleX;
	fContentScaleY = contentScaleY;
	fPrevious = RenderData();
	fPreviousMaskUnit = 0;
	fPreviousMaskSlot = 0;
	fMaskCountIndex = 0;
	fMaskCount[0] = 0;
	fMaskEntries.Empty();
	for (Texture*& texture : fMaskUnitTextures)
	{
		texture = NULL;
	}
	fClipRects.Empty();
	fVertexOffset = 0;
	fVertexCount = 0;
	fIndexOffset = 0;
	fIndexCount = 0;
	fRenderDataCount = 0;
	fCurrentVertex = NULL;
	fCurrentGeometry = NULL;
	fGeometryMode = Geometry::kTriangleStrip;
	fInsertionCount = 0;
	fStatistics = Statistics();
	fBatchSizeHint = fBatchedVertexCount;
	fBatchedVertexCount = 0;

	fStartTime = fStatisticsEnabled ? Kav_GetPreciseAbsoluteTime() : 0;

	fTotalTime->SetValue(totalTime);
	fBackCommandBuffer->BindUniform(fTotalTime, CommandBuffer::kTotalTime);
	fContentScale->SetValue(contentScaleX, contentScaleY);
	fBackCommandBuffer->BindUniform(fContentScale, CommandBuffer::kContentScale);
	fDeltaTime->SetValue(deltaTime);
	fBackCommandBuffer->BindUniform(fDeltaTime, CommandBuffer::kDeltaTime);

	fBackCommandBuffer->ClearUserUniforms();
	fBackCommandBuffer->SetBlendEnabled(fPrevious.fBlendEquation != RenderTypes::kDisabledEquation);
	fBackCommandBuffer->SetBlendFunction(fPrevious.fBlendMode);
	fBackCommandBuffer->SetBlendEquation(fPrevious.fBlendEquation);

	fTimeDependencyCount = 0;
}

unsigned int
Renderer::BatchVertexCount(const Geometry& geometry, bool wireframe) const
{
	unsigned int n = geometry.GetVerticesUsed();
	if (n == 0 || !geometry.GetVertexData())
	{
		return 0;
	}
	Geometry::_Mode mode = geometry.GetPrimitiveType();
	if (!wireframe)
	{
		// The batch holds no indices: indexed triangles draw only from their
		// own GPU buffers.
		if (mode == Geometry::kIndexedTriangles)
		{
			return 0;
		}
		return mode == Geometry::kTriangleStrip ? n + 2 : n;
	}
	switch (mode)
	{
		case Geometry::kTriangleStrip:
		case Geometry::kTriangleFan:
			return n >= 2 ? 4 * n - 6 : 0;
		case Geometry::kTriangles:
			return 2 * (n - n % 3);
		case Geometry::kIndexedTriangles:
		{
			unsigned int indices = geometry.GetIndexData() ? geometry.GetIndicesUsed() : 0;
			return 2 * (indices - indices % 3);
		}
		default:
			return n;
	}
}

// Records one draw: the state that differs from the last record, then its
// geometry, joined to the batch where it can be.
void
Renderer::Insert(const RenderData* data)
{
	unsigned int vertexCount = 0;
	if (!AcceptRecord(data, vertexCount))
	{
		return;
	}
	MaskEntry* vertexMask = PendingVertexMask();
	if (vertexMask && !AllowsVertexMask(*data, *vertexMask))
	{
		BindMaskAsUniform(*vertexMask);
		vertexMask = NULL;
	}
	StateChanges changes;
	FindStateChanges(*data, vertexMask, changes);
	fVertexExtra = 0;
	if (IsBatched(*data->fGeometry))
	{
		AppendToBatch(*data->fGeometry, vertexCount, changes.fAny, vertexMask ? vertexMask->fMatrix : NULL);
	}
	else
	{
		BindOwnGeometry(*data->fGeometry);
	}
	fRenderDataCount++;
	ApplyBlendChanges(*data, changes);
	ApplyFillTextureChanges(*data, changes);
	ApplyProgramChange(*data, changes);
	ApplyMaskChanges(*data, changes);
	ApplyUserUniformChanges(*data, changes);
}

bool
Renderer::IsBatched(const Geometry& geometry) const
{
	return !geometry.GetStoredOnGPU() || fWireframeEnabled;
}

// A record without geometry or program, with too few vertices, or beyond
// the debug cap on records draws nothing; the cap counts every other one.
bool
Renderer::AcceptRecord(const RenderData* data, unsigned int& vertexCount)
{
	if (!data || !data->fGeometry || !data->fProgram)
	{
		return false;
	}
	const Geometry& geometry = *data->fGeometry;
	vertexCount = IsBatched(geometry) ? BatchVertexCount(geometry, fWireframeEnabled) : geometry.GetVerticesUsed();
	if (vertexCount == 0)
	{
		return false;
	}
	uint32_t insertedBefore = fInsertionCount++;
	return insertedBefore <= fMaximumRenderDataCount;
}

// The innermost mask of the current level is the last entry when it was
// pushed at this level (a fourth and later mask has no entry and changes
// nothing).
Renderer::MaskEntry*
Renderer::PendingVertexMask()
{
	int count = fMaskEntries.Length();
	if (count == 0)
	{
		return NULL;
	}
	MaskEntry& innermost = fMaskEntries[count - 1];
	return innermost.fPerVertex && innermost.fLevel == fMaskCountIndex ? &innermost : NULL;
}

// Only the batch has a place for the matrix beside each vertex, and a
// record's own mask would be the innermost one.
bool
Renderer::AllowsVertexMask(const RenderData& data, const MaskEntry& mask) const
{
	return !fWireframeEnabled && !data.fMaskTexture && IsBatched(*data.fGeometry) && mask.fTexture && mask.fMatrix;
}

void
Renderer::BindMaskAsUniform(MaskEntry& mask)
{
	CheckAndInsertDrawCommand();
	BindTexture(mask.fTexture, mask.fNumber + 1);
	BindUniform(mask.fMatrix, mask.fNumber);
	fPrevious.fMaskTexture = mask.fTexture;
	fPrevious.fMaskUniform = mask.fMatrix;
	fPreviousMaskUnit = mask.fNumber + 1;
	fPreviousMaskSlot = mask.fNumber;
	mask.fPerVertex = false;
}

void
Renderer::DropMaskEntriesFrom(int level)
{
	int count = fMaskEntries.Length();
	while (count > 0 && fMaskEntries[count - 1].fLevel >= level)
	{
		count--;
	}
	if (count < fMaskEntries.Length())
	{
		fMaskEntries.Remove(count, fMaskEntries.Length() - count);
	}
}

void
Renderer::FindStateChanges(const RenderData& data, const MaskEntry* vertexMask, StateChanges& changes) const
{
	// The record's own mask counts only while fewer than three are active:
	// a fourth would select the wireframe version and overwrite the
	// total-time slot.
	unsigned int maskCount = GetCurrentMaskCount();
	bool ownMask = data.fMaskTexture && maskCount < kMaxMaskCount;
	changes.fDrawMaskCount = ownMask ? maskCount + 1 : maskCount;
	changes.fVertexMask = vertexMask;
	changes.fVertexMaskTexture = vertexMask && fMaskUnitTextures[vertexMask->fNumber - 1] != vertexMask->fTexture;

	changes.fFillTexture[0] = Changed(data.fFillTexture0, fPrevious.fFillTexture0);
	changes.fFillTexture[1] = Changed(data.fFillTexture1, fPrevious.fFillTexture1);
	changes.fMaskTexture = ownMask && (Changed(data.fMaskTexture, fPrevious.fMaskTexture) || fPreviousMaskUnit != changes.fDrawMaskCount + 1);
	changes.fMaskUniform = ownMask && data.fMaskUniform && (Changed(data.fMaskUniform, fPrevious.fMaskUniform) || fPreviousMaskSlot != changes.fDrawMaskCount);
	changes.fProgram = data.fProgram != fPrevious.fProgram || changes.fDrawMaskCount != fCurrentProgramMaskCount
		|| (vertexMask != NULL) != fCurrentProgramVertexMask;
	changes.fBlendMode = data.fBlendMode != fPrevious.fBlendMode;
	changes.fBlendEquation = data.fBlendEquation != fPrevious.fBlendEquation;
	const Uniform* const userUniforms[4] = { data.fUserUniform0, data.fUserUniform1, data.fUserUniform2, data.fUserUniform3 };
	const Uniform* const previousUserUniforms[4] = { fPrevious.fUserUniform0, fPrevious.fUserUniform1, fPrevious.fUserUniform2, fPrevious.fUserUniform3 };
	bool anyUserUniform = false;
	for (int i = 0; i < 4; i++)
	{
		changes.fUserUniform[i] = Changed(userUniforms[i], previousUserUniforms[i]);
		anyUserUniform = anyUserUniform || changes.fUserUniform[i];
	}
	changes.fAny = changes.fFillTexture[0] || changes.fFillTexture[1] || changes.fMaskTexture || changes.fMaskUniform
		|| changes.fVertexMaskTexture || changes.fProgram || changes.fBlendMode || changes.fBlendEquation || anyUserUniform;
}

// Copies the vertices into the batch: a strip with unchanged state joins the
// running draw when the batch geometry has room, anything else starts a
// new draw (and a new batch geometry when it must). Under a per-vertex mask
// each copied vertex also gets the mask's matrix.
void
Renderer::AppendToBatch(Geometry& geometry, unsigned int vertexCount, bool stateChanged, const Uniform* maskMatrix)
{
	bool wireframe = fWireframeEnabled;
	bool previousStoredOnGPU = fPrevious.fGeometry && fPrevious.fGeometry->GetStoredOnGPU();
	bool canJoin = geometry.GetPrimitiveType() == Geometry::kTriangleStrip
		&& fGeometryMode == Geometry::kTriangleStrip
		&& !stateChanged
		&& !previousStoredOnGPU;
	bool hasRoom = fCurrentGeometry
		&& fCurrentGeometry->GetVerticesAllocated() - fCurrentGeometry->GetVerticesUsed() >= vertexCount;
	if (!(fCurrentGeometry && canJoin && hasRoom))
	{
		UpdateBatch(false, hasRoom, previousStoredOnGPU, vertexCount);
	}

	fPrevious.fGeometry = &geometry;
	fBatchedVertexCount += vertexCount;
	CopyVertexData(&geometry, fCurrentVertex, wireframe);
	if (maskMatrix)
	{
		uint32_t first = uint32_t(fCurrentVertex - fCurrentGeometry->GetVertexData());
		float* out = static_cast<BatchGeometry*>(fCurrentGeometry)->MaskMatricesForWrite() + BatchGeometry::kMaskMatrixFloats * first;
		WriteMaskMatrices(maskMatrix->GetData(), vertexCount, out);
	}
	fCurrentVertex += vertexCount;
	fVertexCount += vertexCount;
	fCurrentGeometry->SetVerticesUsed(fCurrentGeometry->GetVerticesUsed() + vertexCount);
	fGeometryMode = geometry.GetPrimitiveType();
	if (wireframe)
	{
		fGeometryMode = fGeometryMode == Geometry::kLineLoop ? Geometry::kLineLoop : Geometry::kLines;
		if (geometry.GetStoredOnGPU() && !geometry.GetGPUResource())
		{
			QueueCreate(&geometry);
		}
	}
}

// Geometry kept on the GPU draws from its own buffers: the batch so far is
// drawn first, and the batch position kept for the records after it.
void
Renderer::BindOwnGeometry(Geometry& geometry)
{
	FlushBatch();
	if (&geometry != fPrevious.fGeometry || fBatchRebound)
	{
		if (!geometry.GetGPUResource())
		{
			QueueCreate(&geometry);
		}
		fBackCommandBuffer->BindGeometry(&geometry);
		fStatistics.fGeometryBindCount++;
		fPrevious.fGeometry = &geometry;
	}
	fCachedVertexOffset = fVertexOffset;
	fCachedVertexCount = fVertexCount;
	fVertexOffset = 0;
	fVertexCount = geometry.GetVerticesUsed();
	fIndexCount = geometry.GetIndicesUsed();
	fGeometryMode = geometry.GetPrimitiveType();
}

void
Renderer::ApplyBlendChanges(const RenderData& data, const StateChanges& changes)
{
	if (changes.fBlendMode)
	{
		fBackCommandBuffer->SetBlendFunction(data.fBlendMode);
		fPrevious.fBlendMode = data.fBlendMode;
	}
	if (!changes.fBlendEquation)
	{
		return;
	}
	if (fPrevious.fBlendEquation == RenderTypes::kDisabledEquation)
	{
		fBackCommandBuffer->SetBlendEnabled(true);
	}
	else if (data.fBlendEquation == RenderTypes::kDisabledEquation)
	{
		fBackCommandBuffer->SetBlendEnabled(false);
	}
	fBackCommandBuffer->SetBlendEquation(data.fBlendEquation);
	fPrevious.fBlendEquation = data.fBlendEquation;
}

// Each bound fill texture also sets the texel size the kernels read.
void
Renderer::ApplyFillTextureChanges(const RenderData& data, const StateChanges& changes)
{
	Texture* fillTextures[2] = { data.fFillTexture0, data.fFillTexture1 };
	Texture** previousFillTextures[2] = { &fPrevious.fFillTexture0, &fPrevious.fFillTexture1 };
	for (unsigned int unit = 0; unit < 2; unit++)
	{
		if (!changes.fFillTexture[unit])
		{
			continue;
		}
		Texture* texture = fillTextures[unit];
		BindTexture(texture, unit);
		*previousFillTextures[unit] = texture;

		float width = float(texture->GetWidth());
		float height = float(texture->GetHeight());
		float texelX = 1.0f / width, texelY = 1.0f / height;
		float scaledX = texelX, scaledY = texelY;
		if (texture->IsContentScaled())
		{
			scaledX /= fContentScaleX;
			scaledY /= fContentScaleY;
		}
		fTexelSize->SetValue(texelX, texelY, scaledX, scaledY);
		BindUniform(fTexelSize, CommandBuffer::kTexelSize);
	}
}

void
Renderer::ApplyProgramChange(const RenderData& data, const StateChanges& changes)
{
	if (!changes.fProgram)
	{
		return;
	}
	Program* program = data.fProgram;
	if (!program->GetGPUResource())
	{
		QueueCreate(program);
	}
	bool vertexMask = changes.fVertexMask != NULL;
	Program::_Version version = fWireframeEnabled ? Program::kWireframe : Program::VersionForMasks(changes.fDrawMaskCount, vertexMask);
	fBackCommandBuffer->BindProgram(program, version);
	fPrevious.fProgram = program;
	fStatistics.fProgramBindCount++;
	fCurrentProgramMaskCount = changes.fDrawMaskCount;
	fCurrentProgramVertexMask = vertexMask;
}

void
Renderer::ApplyMaskChanges(const RenderData& data, const StateChanges& changes)
{
	if (changes.fVertexMaskTexture)
	{
		const MaskEntry& mask = *changes.fVertexMask;
		BindTexture(mask.fTexture, mask.fNumber + 1);
		fPrevious.fMaskTexture = mask.fTexture;
		fPreviousMaskUnit = mask.fNumber + 1;
	}
	if (changes.fMaskTexture)
	{
		BindTexture(data.fMaskTexture, changes.fDrawMaskCount + 1);
		fPrevious.fMaskTexture = data.fMaskTexture;
		fPreviousMaskUnit = changes.fDrawMaskCount + 1;
	}
	if (changes.fMaskUniform)
	{
		BindUniform(data.fMaskUniform, changes.fDrawMaskCount);
		fPrevious.fMaskUniform = data.fMaskUniform;
		fPreviousMaskSlot = changes.fDrawMaskCount;
	}
}

void
Renderer::ApplyUserUniformChanges(const RenderData& data, const StateChanges& changes)
{
	Uniform* const userUniforms[4] = { data.fUserUniform0, data.fUserUniform1, data.fUserUniform2, data.fUserUniform3 };
	Uniform** const previousUserUniforms[4] = { &fPrevious.fUserUniform0, &fPrevious.fUserUniform1, &fPrevious.fUserUniform2, &fPrevious.fUserUniform3 };
	for (int i = 0; i < 4; i++)
	{
		if (changes.fUserUniform[i])
		{
			BindUniform(userUniforms[i], CommandBuffer::kUserData0 + i);
			*previousUserUniforms[i] = userUniforms[i];
		}
	}
}

void
Renderer::UpdateBatch(bool, bool keepBatch, bool previousStoredOnGPU, unsigned int vertexCount)
{
	fBatchRebound = false;
	CheckAndInsertDrawCommand();

	if (previousStoredOnGPU && !fWireframeEnabled)
	{
		fVertexOffset = fCachedVertexOffset;
		fVertexCount = fCachedVertexCount;
		if (keepBatch)
		{
			fBackCommandBuffer->BindGeometry(fCurrentGeometry);
			fStatistics.fGeometryBindCount++;
			fBatchRebound = true;
		}
	}

	fVertexOffset += fVertexCount;
	fVertexCount = 0;
	fIndexCount = 0;
	if (keepBatch)
	{
		return;
	}

	// What the last frame had left to batch by now, up to the largest batch
	// geometry. A frame that outgrows the last one (the first frames), once it
	// has batched four of the smallest geometries' worth, takes each next one
	// twice the size of the one it filled, instead of a long run of small ones
	// that the pool would keep.
	uint32_t expected = fBatchSizeHint > fBatchedVertexCount ? fBatchSizeHint - fBatchedVertexCount : 0;
	if (fCurrentGeometry && fBatchedVertexCount >= 4 * kMinimumBatchVertices)
	{
		expected = std::max(expected, 2 * fCurrentGeometry->GetVerticesAllocated());
	}
	expected = std::min(expected, kMaximumBatchVertices);
	fCurrentGeometry = fGeometryPool->GetOrCreate(std::max(vertexCount, expected));
	if (!fCurrentGeometry->GetGPUResource())
	{
		QueueCreate(fCurrentGeometry);
	}
	fCurrentVertex = fCurrentGeometry->GetVertexData();
	fVertexOffset = 0;
	fBackCommandBuffer->BindGeometry(fCurrentGeometry);
	fStatistics.fGeometryBindCount++;
	fBatchRebound = true;
}

void
Renderer::FlushBatch()
{
	bool previousStoredOnGPU = fPrevious.fGeometry && fPrevious.fGeometry->GetStoredOnGPU();
	UpdateBatch(false, fCurrentGeometry != NULL, previousStoredOnGPU, 0);
}

void
Renderer::CheckAndInsertDrawCommand()
{
	if (fRenderDataCount == 0)
	{
		return;
	}
	if (fGeometryMode == Geometry::kIndexedTriangles)
	{
		fBackCommandBuffer->DrawIndexed(fIndexOffset, fIndexCount, fGeometryMode);
	}
	else
	{
		fBackCommandBuffer->Draw(fVertexOffset, fVertexCount - fVertexExtra, fGeometryMode);
	}

	if (fStatisticsEnabled)
	{
		int32_t drawn = int32_t(fVertexCount - fVertexExtra);
		fStatistics.fDrawCallCount++;
		switch (fGeometryMode)
		{
			case Geometry::kTriangleStrip:
			case Geometry::kTriangleFan:
				fStatistics.fTriangleCount += drawn > 2 ? drawn - 2 : 0;
				break;
			case Geometry::kTriangles:
				fStatistics.fTriangleCount += int32_t(fVertexCount / 3);
				break;
			case Geometry::kIndexedTriangles:
				fStatistics.fTriangleCount += int32_t(fIndexCount / 3);
				break;
			case Geometry::kLineLoop:
				fStatistics.fLineCount += int32_t(fVertexCount);
				break;
			case Geometry::kLines:
				fStatistics.fLineCount += int32_t(fVertexCount / 2);
				break;
			default:
				break;
		}
	}
	fRenderDataCount = 0;
	// The next draw starts after this one: a record that joins the batch
	// after a state change that closed the draw (scissor, viewport, clear,
	// view) must not draw these vertices again under the new state.
	fVertexOffset += fVertexCount;
	fVertexCount = 0;
}

// Consecutive strips join into one strip through degenerate triangles: each
// is written with its first and last vertex doubled.
void
Renderer::CopyVertexData(Geometry* geometry, Geometry::Vertex* out, bool wireframe)
{
	const Geometry::Vertex* in = geometry->GetVertexData();
	unsigned int n = geometry->GetVerticesUsed();
	Geometry::_Mode mode = geometry->GetPrimitiveType();
	if (wireframe)
	{
		switch (mode)
		{
			case Geometry::kTriangleStrip:
				CopyTriangleStripsAsLines(geometry, out);
				return;
			case Geometry::kTriangleFan:
				CopyTriangleFanAsLines(geometry, out);
				return;
			case Geometry::kTriangles:
				CopyTrianglesAsLines(geometry, out);
				return;
			case Geometry::kIndexedTriangles:
				CopyIndexedTrianglesAsLines(geometry, out);
				return;
			default:
				memcpy(out, in, n * sizeof(Geometry::Vertex));
				return;
		}
	}
	if (mode == Geometry::kTriangleStrip)
	{
		out[0] = in[0];
		memcpy(out + 1, in, n * sizeof(Geometry::Vertex));
		out[n + 1] = in[n - 1];
		fVertexExtra = 1;
		return;
	}
	memcpy(out, in, n * sizeof(Geometry::Vertex));
}

void
Renderer::CopyTriangleStripsAsLines(Geometry* geometry, Geometry::Vertex* out)
{
	const Geometry::Vertex* v = geometry->GetVertexData();
	unsigned int n = geometry->GetVerticesUsed();
	for (unsigned int i = 0; i + 2 < n; i++)
	{
		*out++ = v[i];
		*out++ = v[i + 1];
		*out++ = v[i];
		*out++ = v[i + 2];
	}
	*out++ = v[n - 2];
	*out++ = v[n - 1];
}

void
Renderer::CopyTriangleFanAsLines(Geometry* geometry, Geometry::Vertex* out)
{
	const Geometry::Vertex* v = geometry->GetVertexData();
	unsigned int n = geometry->GetVerticesUsed();
	for (unsigned int k = 1; k + 1 < n; k++)
	{
		*out++ = v[0];
		*out++ = v[k];
		*out++ = v[k];
		*out++ = v[k + 1];
	}
	*out++ = v[0];
	*out++ = v[n - 1];
}

void
Renderer::CopyTrianglesAsLines(Geometry* geometry, Geometry::Vertex* out)
{
	const Geometry::Vertex* v = geometry->GetVertexData();
	unsigned int n = geometry->GetVerticesUsed();
	for (unsigned int i = 0; i + 2 < n; i += 3)
	{
		*out++ = v[i];
		*out++ = v[i + 1];
		*out++ = v[i + 1];
		*out++ = v[i + 2];
		*out++ = v[i + 2];
		*out++ = v[i];
	}
}

// A triple naming a vertex beyond the used ones collapses onto vertex 0, so
// it draws nothing and reads nothing outside the array.
void
Renderer::CopyIndexedTrianglesAsLines(Geometry* geometry, Geometry::Vertex* out)
{
	const Geometry::Vertex* v = geometry->GetVertexData();
	const uint16_t* indices = geometry->GetIndexData();
	unsigned int n = geometry->GetVerticesUsed();
	unsigned int count = geometry->GetIndicesUsed();
	for (unsigned int i = 0; i + 2 < count; i += 3)
	{
		unsigned int a = indices[i], b = indices[i + 1], c = indices[i + 2];
		if (a >= n || b >= n || c >= n)
		{
			a = b = c = 0;
		}
		*out++ = v[a];
		*out++ = v[b];
		*out++ = v[b];
		*out++ = v[c];
		*out++ = v[c];
		*out++ = v[a];
	}
}

void
Renderer::EndFrame()
{
	CheckAndInsertDrawCommand();
	fStatistics.fPreparationTime = fStatisticsEnabled ? ElapsedMilliseconds(fStartTime) : 0.0f;
}

void
Renderer::Swap()
{
	uint64_t start = fStatisticsEnabled ? Kav_GetPreciseAbsoluteTime() : 0;
	for (int i = 0; i < fCreateQueue.Length(); i++)
	{
		CPUResource* resource = fCreateQueue[i];
		if (GPUResource* gpuResource = resource->GetGPUResource())
		{
			gpuResource->Create(resource);
		}
	}
	fCreateQueue.Empty();
	fStatistics.fResourceCreateTime = fStatisticsEnabled ? ElapsedMilliseconds(start) : 0.0f;

	start = fStatisticsEnabled ? Kav_GetPreciseAbsoluteTime() : 0;
	for (int i = 0; i < fUpdateQueue.Length(); i++)
	{
		CPUResource* resource = fUpdateQueue[i];
		GPUResource* gpuResource = resource->GetGPUResource();
		if (gpuResource && !fBackCommandBuffer->DeferUpdate(resource))
		{
			gpuResource->Update(resource);
		}
	}
	fUpdateQueue.Empty();
	fBackCommandBuffer->PrepareForExecute();
	fStatistics.fResourceUpdateTime = fStatisticsEnabled ? ElapsedMilliseconds(start) : 0.0f;

	start = fStatisticsEnabled ? Kav_GetPreciseAbsoluteTime() : 0;
	DestroyQueuedGPUResources();
	fStatistics.fResourceDestroyTime = fStatisticsEnabled ? ElapsedMilliseconds(start) : 0.0f;

	CommandBuffer* buffer = fFrontCommandBuffer;
	fFrontCommandBuffer = fBackCommandBuffer;
	fBackCommandBuffer = buffer;
	fGeometryPool->Swap();
}

bool
Renderer::SwapNeedsContext() const
{
	if (fBackCommandBuffer->HasWorkToPrepare())
	{
		return true;
	}
	for (int i = 0; i < fCreateQueue.Length(); i++)
	{
		const CPUResource* resource = fCreateQueue[i];
		const GPUResource* gpuResource = resource->GetGPUResource();
		if (gpuResource && gpuResource->NeedsContextFor(*resource))
		{
			return true;
		}
	}
	for (int i = 0; i < fUpdateQueue.Length(); i++)
	{
		const CPUResource* resource = fUpdateQueue[i];
		const GPUResource* gpuResource = resource->GetGPUResource();
		if (gpuResource && !fBackCommandBuffer->CanDeferUpdate(*resource) && gpuResource->NeedsContextFor(*resource))
		{
			return true;
		}
	}
	for (int i = 0; i < fDestroyQueue.Length(); i++)
	{
		if (fDestroyQueue[i]->NeedsContextToDestroy())
		{
			return true;
		}
	}
	return false;
}

void
Renderer::Render()
{
	uint64_t start = fStatisticsEnabled ? Kav_GetPreciseAbsoluteTime() : 0;
	fGeometryPool->SetReplaying(true);
	fRenderTimeGPU = fFrontCommandBuffer->Execute(fStatisticsEnabled);
	fGeometryPool->SetReplaying(false);
	fRenderTimeCPU = fStatisticsEnabled ? ElapsedMilliseconds(start) : 0.0f;
}

Renderer::Statistics
Renderer::GetFrameStatistics() const
{
	Statistics statistics = fStatistics;
	statistics.fRenderTimeCPU = fRenderTimeCPU;
	statistics.fRenderTimeGPU = fRenderTimeGPU;
	return statistics;
}

void
Renderer::SaveTargetState(TargetState& state) const
{
	state.fFrameBuffer = GetFrameBufferObject();
	GetFrustum(state.fView, state.fProjection);
	GetViewport(state.fX, state.fY, state.fWidth, state.fHeight);
}

// The viewport and view first, then the target they belong to.
void
Renderer::RestoreTargetState(const TargetState& state)
{
	SetViewport(state.fX, state.fY, state.fWidth, state.fHeight);
	SetFrustum(state.fView, state.fProjection);
	SetFrameBufferObject(state.fFrameBuffer);
}

void
Renderer::GetFrustum(float* viewMatrix, float* projectionMatrix) const
{
	memcpy(viewMatrix, fViewMatrix, sizeof(fViewMatrix));
	memcpy(projectionMatrix, fProjectionMatrix, sizeof(fProjectionMatrix));
}

void
Renderer::SetFrustum(const float* viewMatrix, const float* projectionMatrix)
{
	memcpy(fViewMatrix, viewMatrix, sizeof(fViewMatrix));
	memcpy(fProjectionMatrix, projectionMatrix, sizeof(fProjectionMatrix));
	CheckAndInsertDrawCommand();
	Multiply4x4(fProjectionMatrix, fViewMatrix, fViewProjectionMatrix->GetData());
	fViewProjectionMatrix->Invalidate();
	BindUniform(fViewProjectionMatrix, CommandBuffer::kViewProjectionMatrix);
}

void
Renderer::GetViewport(int& x, int& y, int& width, int& height) const
{
	x = fViewportX;
	y = fViewportY;
	width = fViewportWidth;
	height = fViewportHeight;
}

void
Renderer::SetViewport(int x, int y, int width, int height)
{
	fViewportX = x;
	fViewportY = y;
	fViewportWidth = width;
	fViewportHeight = height;
	CheckAndInsertDrawCommand();
	fBackCommandBuffer->SetViewport(x, y, width, height);
}

// A point in content units through the view-projection to the viewport's
// pixels.
void
Renderer::ContentToWindow(float x, float y, float out[2]) const
{
	float point[4] = { x, y, 0.0f, 1.0f };
	MultiplyVec4Mat4(point, fViewProjectionMatrix->GetData(), point);
	ClipToWindow(point, fViewportWidth, fViewportHeight, out);
}

void
Renderer::GetScissor(int& x, int& y, int& width, int& height) const
{
	x = fScissorX;
	y = fScissorY;
	width = fScissorWidth;
	height = fScissorHeight;
}

// The rectangle is in content units: it goes through the view-projection to
// window pixels. The test itself is switched by SetScissorEnabled.
void
Renderer::SetScissor(int x, int y, int width, int height)
{
	fScissorX = x;
	fScissorY = y;
	fScissorWidth = width;
	fScissorHeight = height;

	float window0[2], window1[2];
	ContentToWindow(float(x), float(y), window0);
	ContentToWindow(float(x + width), float(y + height), window1);

	CheckAndInsertDrawCommand();
	int x0 = int(window0[0]), y0 = int(window0[1]);
	int x1 = int(window1[0]), y1 = int(window1[1]);
	fBackCommandBuffer->SetScissorRegion(x0, y0 < y1 ? y0 : y1, x1 - x0, abs(y1 - y0));
}

void
Renderer::SetScissorEnabled(bool enabled)
{
	fScissorEnabled = enabled;
	CheckAndInsertDrawCommand();
	fBackCommandBuffer->SetScissorEnabled(enabled);
}

void
Renderer::SetMultisampleEnabled(bool enabled)
{
	fMultisampleEnabled = enabled;
	CheckAndInsertDrawCommand();
	fBackCommandBuffer->SetMultisampleEnabled(enabled);
}

// The texture is queued before its frame buffer, which attaches it.
void
Renderer::SetFrameBufferObject(FrameBufferObject* fbo)
{
	fFrameBufferObject = fbo;
	FlushBatch();
	if (fbo)
	{
		Texture* texture = fbo->GetTexture();
		if (texture && !texture->GetGPUResource())
		{
			QueueCreate(texture);
		}
		if (!fbo->GetGPUResource())
		{
			QueueCreate(fbo);
		}
	}
	fBackCommandBuffer->BindFrameBufferObject(fbo);
}

void
Renderer::Clear(float r, float g, float b, float a)
{
	CheckAndInsertDrawCommand();
	fBackCommandBuffer->Clear(r, g, b, a);
}

// Mask n samples texture unit n + 1 and reads its matrix from slot n. A
// mask whose coordinates went with the vertices is no longer the innermost
// one: the draws under this one read its matrix.
void
Renderer::PushMask(Texture* maskTexture, Uniform* maskMatrix)
{
	uint32_t& count = fMaskCount[fMaskCountIndex];
	MaskEntry* covered = count < kMaxMaskCount ? PendingVertexMask() : NULL;
	if (covered)
	{
		BindMaskAsUniform(*covered);
	}
	CheckAndInsertDrawCommand();
	++count;
	if (count > kMaxMaskCount)
	{
		return;
	}
	BindTexture(maskTexture, count + 1);
	BindUniform(maskMatrix, count);
	fPrevious.fMaskTexture = maskTexture;
	fPrevious.fMaskUniform = maskMatrix;
	fPreviousMaskUnit = count + 1;
	fPreviousMaskSlot = count;
	MaskEntry entry = { maskTexture, maskMatrix, fMaskCountIndex, count, false };
	fMaskEntries.Append(entry);
}

// Nothing is drawn or bound here: the records under the mask decide.
void
Renderer::PushObjectMask(Texture* maskTexture, Uniform* maskMatrix)
{
	uint32_t& count = fMaskCount[fMaskCountIndex];
	if (!fVertexMasksEnabled || count >= kMaxMaskCount || !maskTexture || !maskMatrix)
	{
		PushMask(maskTexture, maskMatrix);
		return;
	}
	if (MaskEntry* covered = PendingVertexMask())
	{
		BindMaskAsUniform(*covered);
	}
	++count;
	MaskEntry entry = { maskTexture, maskMatrix, fMaskCountIndex, count, true };
	fMaskEntries.Append(entry);
}

// A mask popped while still per vertex leaves its program bound: the next
// object under a mask of the same texture joins its draw.
void
Renderer::PopMask()
{
	uint32_t& count = fMaskCount[fMaskCountIndex];
	if (count == 0)
	{
		return;
	}
	bool perVertex = false;
	int entries = fMaskEntries.Length();
	if (count <= kMaxMaskCount && entries > 0 && fMaskEntries[entries - 1].fLevel == fMaskCountIndex)
	{
		perVertex = fMaskEntries[entries - 1].fPerVertex;
		fMaskEntries.Remove(entries - 1, 1);
	}
	--count;
	if (!perVertex && fCurrentProgramMaskCount > GetCurrentMaskCount())
	{
		fCurrentProgramMaskCount = kForceProgramBind;
	}
}

void
Renderer::PushMaskCount()
{
	++fMaskCountIndex;
	DropMaskEntriesFrom(fMaskCountIndex);
	if (fMaskCountIndex < fMaskCount.Length())
	{
		fMaskCount[fMaskCountIndex] = 0;
	}
	else
	{
		fMaskCount.Append(0);
	}
	ApplyClipRect();
}

void
Renderer::PopMaskCount()
{
	if (fMaskCountIndex > 0)
	{
		--fMaskCountIndex;
	}
	DropMaskEntriesFrom(fMaskCountIndex + 1);
	ApplyClipRect();
}

// A window axis running the same way as content keeps the pixel centres in
// [low, high); one running against it (y on screen) keeps (low, high], so a
// centre on an edge falls as it would in the content-space mask.
static void
ClipSpan(float a, float b, bool increasing, int& first, int& end)
{
	float low = a < b ? a : b;
	float high = a < b ? b : a;
	if (increasing)
	{
		first = int(ceilf(low - 0.5f));
		end = int(ceilf(high - 0.5f));
	}
	else
	{
		first = int(floorf(low - 0.5f)) + 1;
		end = int(floorf(high - 0.5f)) + 1;
	}
}

bool
Renderer::PushClipRect(float xMin, float yMin, float xMax, float yMax)
{
	const float* m = fViewProjectionMatrix->GetData();
	if (m[1] != 0.0f || m[4] != 0.0f || m[3] != 0.0f || m[7] != 0.0f)
	{
		return false;
	}
	float window0[2], window1[2];
	ContentToWindow(xMin, yMin, window0);
	ContentToWindow(xMax, yMax, window1);

	ClipRect clip;
	int xEnd, yEnd;
	ClipSpan(window0[0] + fViewportX, window1[0] + fViewportX, m[0] > 0.0f, clip.x, xEnd);
	ClipSpan(window0[1] + fViewportY, window1[1] + fViewportY, m[5] > 0.0f, clip.y, yEnd);
	clip.level = fMaskCountIndex;
	int count = fClipRects.Length();
	if (count > 0 && fClipRects[count - 1].level == fMaskCountIndex)
	{
		const ClipRect& outer = fClipRects[count - 1];
		clip.x = clip.x > outer.x ? clip.x : outer.x;
		clip.y = clip.y > outer.y ? clip.y : outer.y;
		xEnd = xEnd < outer.x + outer.width ? xEnd : outer.x + outer.width;
		yEnd = yEnd < outer.y + outer.height ? yEnd : outer.y + outer.height;
	}
	clip.width = xEnd > clip.x ? xEnd - clip.x : 0;
	clip.height = yEnd > clip.y ? yEnd - clip.y : 0;
	fClipRects.Append(clip);
	ApplyClipRect();
	return true;
}

void
Renderer::PopClipRect()
{
	if (fClipRects.Length() > 0)
	{
		fClipRects.Remove(fClipRects.Length() - 1, 1);
	}
	ApplyClipRect();
}

void
Renderer::ApplyClipRect()
{
	int count = fClipRects.Length();
	const ClipRect* clip = nullptr;
	if (count > 0 && fClipRects[count - 1].level == fMaskCountIndex)
	{
		clip = &fClipRects[count - 1];
	}
	if (!clip)
	{
		if (fScissorEnabled)
		{
			SetScissorEnabled(false);
		}
		return;
	}
	if (fScissorEnabled && clip->x == fAppliedClip.x && clip->y == fAppliedClip.y
		&& clip->width == fAppliedClip.width && clip->height == fAppliedClip.height)
	{
		return;
	}
	CheckAndInsertDrawCommand();
	fBackCommandBuffer->SetScissorRegion(clip->x, clip->y, clip->width, clip->height);
	fAppliedClip = *clip;
	if (!fScissorEnabled)
	{
		SetScissorEnabled(true);
	}
}

void
Renderer::QueueCreate(CPUResource* resource)
{
	GPUResource* gpuResource = Create(resource);
	if (!gpuResource)
	{
		return;
	}
	resource->SetGPUResource(gpuResource);
	resource->SetRenderer(this);
	resource->AttachObserver(fCPUResourceObserver);
	fCreateQueue.Append(resource);
}

void
Renderer::QueueUpdate(CPUResource* resource)
{
	fUpdateQueue.Append(resource);
}

void
Renderer::QueueDestroy(GPUResource* resource)
{
	fDestroyQueue.Append(resource);
}

void
Renderer::DestroyQueuedGPUResources()
{
	for (int i = 0; i < fDestroyQueue.Length(); i++)
	{
		GPUResource* resource = fDestroyQueue[i];
		resource->Destroy();
		delete resource;
	}
	fDestroyQueue.Empty();
}

void
Renderer::SetCPUResourceObserver(MCPUResourceObserver* observer)
{
	if (observer == fCPUResourceObserver)
	{
		return;
	}
	delete fCPUResourceObserver;
	fCPUResourceObserver = observer;
}

void
Renderer::ReleaseGPUResources()
{
	if (fCPUResourceObserver)
	{
		fCPUResourceObserver->ReleaseGPUResources();
	}
	DestroyQueuedGPUResources();
}

void
Renderer::BindTexture(Texture* texture, unsigned int unit)
{
	if (!texture)
	{
		return;
	}
	if (!texture->GetGPUResource())
	{
		QueueCreate(texture);
	}
	fBackCommandBuffer->BindTexture(texture, unit);
	fStatistics.fTextureBindCount++;
	if (unit >= 2 && unit < 2 + kMaxMaskCount)
	{
		fMaskUnitTextures[unit - 2] = texture;
	}
}

// The mask's GL mat3 (column-major) without its last row, the same for each
// vertex: the shader applies it to the position as the uniform versions
// apply the uniform, in the precision the program asks for, so the pixels
// are those of a mask bound as a uniform.
void
Renderer::WriteMaskMatrices(const float* m, unsigned int count, float* out)
{
	const float columns[BatchGeometry::kMaskMatrixFloats] = { m[0], m[1], m[3], m[4], m[6], m[7] };
	for (unsigned int i = 0; i < count; i++, out += BatchGeometry::kMaskMatrixFloats)
	{
		memcpy(out, columns, sizeof(columns));
	}
}

void
Renderer::BindUniform(Uniform* uniform, unsigned int slot)
{
	if (!uniform)
	{
		return;
	}
	if (!uniform->GetGPUResource())
	{
		QueueCreate(uniform);
	}
	fBackCommandBuffer->BindUniform(uniform, slot);
	fStatistics.fUniformBindCount++;
}

void
Renderer::TallyTimeDependency(bool timeDependent)
{
	if (timeDependent)
	{
		++fTimeDependencyCount;
	}
}

int
Renderer::GetMaxTextureSize()
{
	return CommandBuffer::GetMaxTextureSize();
}

const char*
Renderer::GetGlString(const char* name)
{
	return CommandBuffer::GetGlString(name);
}

bool
Renderer::GetGpuSupportsHighPrecisionFragmentShaders()
{
	return CommandBuffer::GetGpuSupportsHighPrecisionFragmentShaders();
}

int
Renderer::GetMaxVertexTextureUnits()
{
	return CommandBuffer::GetMaxVertexTextureUnits();
}

} // namespace Kav
