/*
 * Each draw, bind or state command appends a Call to its buffer's log, which a test reads through
 * Back().calls or Named(). TestRenderer puts one recording buffer in the front slot and one in the
 * back slot, and answers resource creation with plain counters instead of GL objects. A test calls
 * Begin() to open a frame with an empty log, issues its drawing, and must read the log before that
 * buffer's Execute(), which wipes it.
 */
#ifndef RendererTestSupport_H
#define RendererTestSupport_H

#include "Kav_BlendMode.h"
#include "Kav_CommandBuffer.h"
#include "Kav_GPUResource.h"
#include "Kav_Geometry.h"
#include "Kav_Renderer.h"

#include <string>
#include <vector>

// A renderer whose command buffers write down what they are asked, so the
// batching decisions can be read without a GL context.
namespace RendererTest
{

struct Call
{
		std::string name;
		// Kept for identity only, to compare with the resource a test passed in; NULL for commands
		// that carry no resource.
		const void* object;
		// Values are widened to long, so a flag reads as 0 or 1 and an enum as its number.
		std::vector<long> arguments;
};

class RecordingCommandBuffer : public Kav::CommandBuffer
{
	public:
		RecordingCommandBuffer() :
			Kav::CommandBuffer(NULL) {}

		std::vector<Call> calls;

		// Returns copies in recorded order, so the result outlives a later clear of the log; it is
		// empty when nothing matched.
		std::vector<Call> Named(const std::string& name) const
		{
			std::vector<Call> result;
			for (const Call& call : calls)
			{
				if (call.name == name)
				{
					result.push_back(call);
				}
			}
			return result;
		}

	public:
		virtual void Initialize() {}
		virtual void Denitialize() {}
		virtual void ClearUserUniforms() { Add("clearUserUniforms", NULL, {}); }
		virtual void BindFrameBufferObject(Kav::FrameBufferObject* fbo) { Add("bindFBO", fbo, {}); }
		virtual void BindGeometry(Kav::Geometry* geometry) { Add("bindGeometry", geometry, {}); }
		virtual void BindTexture(Kav::Texture* texture, unsigned int unit) { Add("bindTexture", texture, { long(unit) }); }
		virtual void BindUniform(Kav::Uniform* uniform, unsigned int slot) { Add("bindUniform", uniform, { long(slot) }); }
		virtual void BindProgram(Kav::Program* program, Kav::Program::_Version version) { Add("bindProgram", program, { long(version) }); }
		virtual void SetBlendEnabled(bool enabled) { Add("blendEnabled", NULL, { long(enabled) }); }
		virtual void SetBlendFunction(const Kav::BlendMode& mode) { Add("blendFunction", NULL, { mode.fSrcColor, mode.fDstColor, mode.fSrcAlpha, mode.fDstAlpha }); }
		virtual void SetBlendEquation(Kav::RenderTypes::_BlendEquation equation) { Add("blendEquation", NULL, { long(equation) }); }
		virtual void SetViewport(int x, int y, int width, int height) { Add("viewport", NULL, { x, y, width, height }); }
		virtual void SetScissorEnabled(bool enabled) { Add("scissorEnabled", NULL, { long(enabled) }); }
		virtual void SetScissorRegion(int x, int y, int width, int height) { Add("scissorRegion", NULL, { x, y, width, height }); }
		virtual void SetMultisampleEnabled(bool enabled) { Add("multisample", NULL, { long(enabled) }); }
		virtual void Clear(float r, float g, float b, float a) { Add("clear", NULL, {}); }
		virtual void Draw(unsigned int offset, unsigned int count, Kav::Geometry::_Mode mode) { Add("draw", NULL, { long(offset), long(count), long(mode) }); }
		// The offset is left out of the record, so the count is arguments[0] here but arguments[1]
		// for "draw".
		virtual void DrawIndexed(unsigned int offset, unsigned int count, Kav::Geometry::_Mode mode) { Add("drawIndexed", NULL, { long(count), long(mode) }); }
		virtual int GetCachedParam(QueryableParams param) { return -1; }
		virtual float Execute(bool measureGPU)
		{
			calls.clear();
			return 0.0f;
		}
		virtual void InitializeFBO() {}
		virtual void InitializeCachedParams() {}
		virtual void CacheQueryParam(QueryableParams param) {}

	private:
		void Add(const char* name, const void* object, std::vector<long> arguments)
		{
			calls.push_back(Call{ name, object, arguments });
		}
};

class FakeGPUResource : public Kav::GPUResource
{
	public:
		virtual void Create(Kav::CPUResource* resource) { ++creates; }
		virtual void Update(Kav::CPUResource* resource) { ++updates; }
		virtual void Destroy() {}
		int creates = 0;
		int updates = 0;
};

class TestRenderer : public Kav::Renderer
{
	public:
		TestRenderer() :
			Kav::Renderer(NULL)
		{
			fFrontCommandBuffer = new RecordingCommandBuffer();
			fBackCommandBuffer = new RecordingCommandBuffer();
		}

		virtual Kav::GPUResource* Create(const Kav::CPUResource* resource)
		{
			if (resource->GetType() == Kav::CPUResource::kUniform)
			{
				return NULL;
			}
			return new FakeGPUResource();
		}

		// The cast holds whichever buffer is at the back, because the constructor fills both slots
		// with the recording type.
		RecordingCommandBuffer& Back() { return *static_cast<RecordingCommandBuffer*>(fBackCommandBuffer); }

		void Begin()
		{
			BeginFrame(1.0f, 0.03f, 1.0f, 1.0f);
			// Drops whatever BeginFrame recorded, so index 0 is the first command the test itself
			// causes.
			Back().calls.clear();
		}
};

inline Kav::Geometry*
MakeGeometry(Kav::Geometry::_Mode mode, unsigned int count, bool storedOnGPU = false)
{
	Kav::Geometry* geometry = new Kav::Geometry(NULL, mode, count, 0, storedOnGPU);
	for (unsigned int i = 0; i < count; i++)
	{
		Kav::Geometry::Vertex v;
		v.Zero();
		// x counts up while y alternates, so four vertices zigzag through (0,0), (1,1), (2,0),
		// (3,1).
		v.SetPos(float(i), float(i % 2));
		v.ux = float(i);
		geometry->GetVertexData()[i] = v;
	}
	// Writing through GetVertexData() bypasses Append, so the used count has to be set by hand.
	geometry->SetVerticesUsed(count);
	return geometry;
}

} // namespace RendererTest

#endif
