#include "Kav_GLRenderer.h"

#include "Kav_CPUResource.h"
#include "Kav_GLCommandBuffer.h"
#include "Kav_GLFrameBufferObject.h"
#include "Kav_GLGeometry.h"
#include "Kav_GLProgram.h"
#include "Kav_GLTexture.h"

#include <stddef.h>

namespace Kav
{

GLRenderer::GLRenderer(Kav_Allocator* allocator) :
	Renderer(allocator)
{
	fFrontCommandBuffer = new GLCommandBuffer(allocator);
	fBackCommandBuffer = new GLCommandBuffer(allocator);
}

// Only constructed here: the GL work happens in the object's Create during
// the next Swap. There is no camera on this platform, so the video texture
// is a plain GL texture of its own size.
GPUResource*
GLRenderer::Create(const CPUResource* resource)
{
	switch (resource->GetType())
	{
		case CPUResource::kFrameBufferObject:
			return new GLFrameBufferObject();
		case CPUResource::kGeometry:
			return new GLGeometry();
		case CPUResource::kProgram:
			return new GLProgram();
		case CPUResource::kTexture:
		case CPUResource::kVideoTexture:
			return new GLTexture();
		default:
			return NULL;
	}
}

} // namespace Kav
