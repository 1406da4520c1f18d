#ifndef Kav_CommandBuffer_H
#define Kav_CommandBuffer_H

#include "Kav_Allocator.h"
#include "Kav_Geometry.h"
#include "Kav_Program.h"
#include "Kav_RenderTypes.h"

#include <stdint.h>
#include <string.h>

namespace Kav
{

struct BlendMode;
class CPUResource;
class FrameBufferObject;
class Texture;
class Uniform;

// Records what the renderer decides during a frame as a compact stream, to
// be replayed by Execute: the only place where drawing state reaches the
// graphics backend.
class CommandBuffer
{
	public:
		enum QueryableParams : int32_t
		{
			kMaxTextureSize = 0,

			kNumQueryableParams
		};

		// Shared with the programs, which look these names up, and with the
		// renderer, which binds them.
		enum UniformSlot
		{
			kViewProjectionMatrix = 0,
			kMaskMatrix0,
			kMaskMatrix1,
			kMaskMatrix2,
			kTotalTime,
			kDeltaTime,
			kTexelSize,
			kContentScale,
			kUserData0,
			kUserData1,
			kUserData2,
			kUserData3,

			kNumUniformSlots
		};

	public:
		CommandBuffer(Kav_Allocator* allocator);
		virtual ~CommandBuffer();

		CommandBuffer(const CommandBuffer&) = delete;
		CommandBuffer& operator=(const CommandBuffer&) = delete;

	public:
		virtual void Initialize() = 0;
		virtual void Denitialize() = 0;
		virtual void ClearUserUniforms() = 0;

		virtual void BindFrameBufferObject(FrameBufferObject* fbo) = 0;
		virtual void BindGeometry(Geometry* geometry) = 0;
		virtual void BindTexture(Texture* texture, unsigned int unit) = 0;
		virtual void BindUniform(Uniform* uniform, unsigned int slot) = 0;
		virtual void BindProgram(Program* program, Program::_Version version) = 0;
		virtual void SetBlendEnabled(bool enabled) = 0;
		virtual void SetBlendFunction(const BlendMode& mode) = 0;
		virtual void SetBlendEquation(RenderTypes::_BlendEquation equation) = 0;
		virtual void SetViewport(int x, int y, int width, int height) = 0;
		virtual void SetScissorEnabled(bool enabled) = 0;
		virtual void SetScissorRegion(int x, int y, int width, int height) = 0;
		virtual void SetMultisampleEnabled(bool enabled) = 0;
		virtual void Clear(float r, float g, float b, float a) = 0;
		virtual void Draw(unsigned int offset, unsigned int count, Geometry::_Mode mode) = 0;
		virtual void DrawIndexed(unsigned int offset, unsigned int count, Geometry::_Mode mode) = 0;
		virtual int GetCachedParam(QueryableParams param) = 0;

		// Replays and empties the stream; the GPU time in milliseconds.
		virtual float Execute(bool measureGPU) = 0;
		// Does the GL work the recorded stream would otherwise start during
		// its replay (building program versions it binds first), so that the
		// replay itself only draws: called in the renderer's Swap, on the
		// thread that made the context current for it.
		virtual void PrepareForExecute() {}
		// True when PrepareForExecute has GL work to do.
		virtual bool HasWorkToPrepare() const { return false; }
		// Takes a GPU resource's update from the renderer's Swap, to be done
		// at the start of Execute, on the thread that replays, with what it
		// needs copied now; false when this backend does not take it, and
		// Swap updates the resource at once.
		virtual bool DeferUpdate(CPUResource* /*resource*/) { return false; }
		// What DeferUpdate would answer, without taking the update.
		virtual bool CanDeferUpdate(const CPUResource& /*resource*/) const { return false; }

		virtual void InitializeFBO() = 0;
		virtual void InitializeCachedParams() = 0;
		virtual void CacheQueryParam(QueryableParams param) = 0;

	public:
		// Process-wide answers of the graphics context, cached after the first
		// query; the backend defines them (gl/Kav_GLContextAnswers.cpp).
		static int GetMaxTextureSize();
		// Asks every question above once while the context is current, so
		// that later answers never need it.
		static void CacheContextAnswers();
		static const char* GetGlString(const char* name);
		static bool GetGpuSupportsHighPrecisionFragmentShaders();
		static int GetMaxVertexTextureUnits();

	public:
		const unsigned char* GetBytes() const { return fBuffer; }
		uint32_t GetNumBytes() const { return fBytesUsed; }
		uint32_t GetCapacity() const { return fBytesAllocated; }
		uint32_t GetNumCommands() const { return fNumCommands; }
		Kav_Allocator* GetAllocator() const { return fAllocator; }

	protected:
		void WriteBytes(const void* bytes, uint32_t count);
		// Past the end of the stream the bytes read are zero.
		void ReadBytes(void* bytes, uint32_t count);
		bool AtEnd() const;
		void ResetStream();
		void BeginRead() { fReadPosition = fBuffer; }

		template <typename T>
		void Write(T value)
		{
			WriteBytes(&value, sizeof(T));
		}

		template <typename T>
		T Read()
		{
			T value;
			ReadBytes(&value, sizeof(T));
			return value;
		}

		void CountCommand() { ++fNumCommands; }

	private:
		void Reserve(uint32_t count);

	private:
		Kav_Allocator* fAllocator;
		unsigned char* fBuffer;
		const unsigned char* fReadPosition;
		uint32_t fNumCommands;
		uint32_t fBytesAllocated;
		uint32_t fBytesUsed;
};

} // namespace Kav

#endif
