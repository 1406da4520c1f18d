#ifndef Kav_GLCommandBuffer_H
#define Kav_GLCommandBuffer_H

#include "Kav_CommandBuffer.h"
#include "Kav_GLStripTriangles.h"

#include <stdint.h>

#include <utility>
#include <vector>

namespace Kav
{

class GLGeometry;
class GLProgram;
class GPUResource;
class MTimeTransform;

// The OpenGL ES 2.0 command stream: each operation is a 4-byte opcode with
// fixed-width arguments; uniforms are copied into the stream before a draw
// only for program versions that have not seen their current binding.
class GLCommandBuffer : public CommandBuffer
{
	public:
		enum Opcode
		{
			kBindFrameBufferObject = 0,
			kBindDefaultFrameBuffer,
			kBindGeometry,
			kBindTexture,
			kBindProgram,
			kUniformScalar,
			kUniformVec2,
			kUniformVec3,
			kUniformVec4,
			kUniformMat3,
			kUniformMat4,
			kDeferredUniformScalar,
			kDeferredUniformVec2,
			kDeferredUniformVec3,
			kDeferredUniformVec4,
			kDeferredUniformMat3,
			kDeferredUniformMat4,
			kEnableBlend,
			kDisableBlend,
			kSetBlendFunction,
			kSetBlendEquation,
			kSetViewport,
			kEnableScissor,
			kDisableScissor,
			kSetScissorRegion,
			kEnableMultisample,
			kDisableMultisample,
			kClear,
			kDrawArrays,
			kDrawElements,

			kNumOpcodes
		};

		struct UniformUpdate
		{
				Uniform* fUniform;
				uint32_t fTimestamp;
		};

	public:
		GLCommandBuffer(Kav_Allocator* allocator);

	public:
		virtual void Initialize();
		virtual void Denitialize();
		virtual void ClearUserUniforms();
		virtual void BindFrameBufferObject(FrameBufferObject* fbo);
		virtual void BindGeometry(Geometry* geometry);
		virtual void BindTexture(Texture* texture, unsigned int unit);
		virtual void BindUniform(Uniform* uniform, unsigned int slot);
		virtual void BindProgram(Program* program, Program::_Version version);
		virtual void SetBlendEnabled(bool enabled);
		virtual void SetBlendFunction(const BlendMode& mode);
		virtual void SetBlendEquation(RenderTypes::_BlendEquation equation);
		virtual void SetViewport(int x, int y, int width, int height);
		virtual void SetScissorEnabled(bool enabled);
		virtual void SetScissorRegion(int x, int y, int width, int height);
		virtual void SetMultisampleEnabled(bool enabled);
		virtual void Clear(float r, float g, float b, float a);
		virtual void Draw(unsigned int offset, unsigned int count, Geometry::_Mode mode);
		virtual void DrawIndexed(unsigned int offset, unsigned int count, Geometry::_Mode mode);
		virtual int GetCachedParam(QueryableParams param);
		virtual float Execute(bool measureGPU);
		virtual void PrepareForExecute();
		virtual bool HasWorkToPrepare() const { return !fUnbuiltPrograms.empty(); }
		// Texture pixels: copied now, uploaded first in Execute.
		virtual bool DeferUpdate(CPUResource* resource);
		virtual bool CanDeferUpdate(const CPUResource& resource) const;
		virtual void InitializeFBO();
		virtual void InitializeCachedParams();
		virtual void CacheQueryParam(QueryableParams param);

	public:
		void ApplyUniforms(GPUResource* program);
		void ApplyUniform(GPUResource* program, unsigned int slot);
		void WriteUniform(Uniform* uniform);

		const UniformUpdate& GetUniformUpdate(unsigned int slot) const { return fUniformUpdates[slot]; }
		Program* GetCurrentProgram() const { return fCurrentProgram; }
		uint32_t GetRecordedVersion() const { return fRecordedVersion; }

		// A GL blend factor for a Kav::BlendMode factor; GL_SRC_ALPHA outside 0-10.
		static unsigned int GLFactorForParam(int param);
		static unsigned int GLModeForGeometryMode(Geometry::_Mode mode);

	private:
		void WriteOpcode(Opcode opcode);
		void WritePointer(const void* pointer);
		void* ReadPointer();
		void ReadUniformValue(Opcode typed, int location);
		// The replay of one command, by group.
		void ExecuteCommand(uint32_t opcode);
		void ExecuteBind(uint32_t opcode);
		void ExecuteDeferredUniform(uint32_t opcode);
		void ExecuteBlend(uint32_t opcode);
		void ExecuteRegion(uint32_t opcode);
		void ExecuteDraw(uint32_t opcode);
		void ExecuteUploads();
		void ChooseColorScaleForm(uint32_t first, uint32_t count);
		void ChooseMaskMatrices();
		void DrawArrays(uint32_t mode, uint32_t first, uint32_t count);
		const float* ReplayedViewProjection();
		void LeaveColorScaleOne();

	private:
		UniformUpdate fUniformUpdates[kNumUniformSlots];
		uint32_t fRecordedVersion;
		uint32_t fReplayedVersion;
		Program* fCurrentProgram;
		// What the replay bound last, and whether the program's
		// colour-scale-one form is current in place of it.
		GLProgram* fReplayedProgram;
		GLGeometry* fReplayedGeometry;
		// The batch geometry the replay draws from: marked drawn when the
		// replay moves on to the next one (the renderer fills them one after
		// the other and never goes back to one it has left) or ends.
		GLGeometry* fReplayedBatch;
		bool fColorScaleOneBound;
		// Whether the default vertex array object reads the mask matrix
		// arrays, as this replay last set it: -1 before its first draw from
		// client memory (the other command buffer replays in between).
		int fMaskMatricesEnabled;
		// Kept from draw to draw for its storage.
		GLStripTriangles fStripTriangles;
		// The replayed program's view-projection matrix, read back from GL
		// for the strip draws, and what it was read for (program, version
		// and uniform uploads so far).
		float fViewProjection[16];
		const GLProgram* fViewProjectionProgram;
		uint32_t fViewProjectionVersion;
		uint32_t fViewProjectionUploads;
		unsigned int fDefaultFBO;
		float fTimeGPU;
		MTimeTransform* fCurrentTimeTransform;
		int32_t fCachedParams[kNumQueryableParams];
		// Program versions bound while recording that had not been built yet.
		std::vector<std::pair<GPUResource*, uint32_t>> fUnbuiltPrograms;
		// Texture uploads for the start of the next Execute, each a record
		// of its texture, its upload and its pixels; the capacity is kept.
		std::vector<unsigned char> fUploads;
};

} // namespace Kav

#endif
