/*
 * Ties an engine object to its GPU object, its renderer and at most one observer. Updates and the
 * destruction that follows a delete are queued with the renderer, while ReleaseGPUResource
 * destroys the GPU object at once. Nothing is queued until both a GPU object and a renderer are
 * set.
 */
#include "Kav_CPUResource.h"

#include "Kav_GPUResource.h"
#include "Kav_MCPUResourceObserver.h"
#include "Kav_Renderer.h"

#include <stddef.h>

namespace Kav
{

CPUResource::CPUResource(Kav_Allocator* allocator) :
	fAllocator(allocator),
	fRenderer(NULL),
	fGPUResource(NULL),
	fObserver(NULL)
{
}

CPUResource::CPUResource(const CPUResource& other) :
	fAllocator(other.fAllocator),
	fRenderer(NULL),
	fGPUResource(NULL),
	fObserver(NULL)
{
}

// The GPU object may still be named by a recorded frame: the renderer
// destroys it in its next Swap.
CPUResource::~CPUResource()
{
	DetachObserver();
	if (fGPUResource && fRenderer)
	{
		fRenderer->QueueDestroy(fGPUResource);
	}
}

void
CPUResource::Invalidate()
{
	if (fGPUResource && fRenderer)
	{
		fRenderer->QueueUpdate(this);
	}
}

void
CPUResource::Allocate()
{
}

void
CPUResource::Deallocate()
{
}

void
CPUResource::AttachObserver(MCPUResourceObserver* observer)
{
	// The first observer stays until DetachObserver; a second one is ignored.
	if (fObserver || !observer)
	{
		return;
	}
	fObserver = observer;
	observer->AttachResource(this);
}

void
CPUResource::DetachObserver()
{
	if (!fObserver)
	{
		return;
	}
	fObserver->DetachResource(this);
	fObserver = NULL;
}

void
CPUResource::ReleaseGPUResource()
{
	if (!fGPUResource)
	{
		return;
	}
	// Destroy ends the backend's object and delete its wrapper; clearing the pointer keeps the
	// destructor from queueing it again.
	fGPUResource->Destroy();
	delete fGPUResource;
	fGPUResource = NULL;
}

const char*
CPUResource::StringForType(_ResourceType type)
{
	static const char* const kNames[] = { "fbo", "geometry", "program", "texture", "uniform" };
	if (type < kFrameBufferObject || type > kUniform)
	{
		return NULL;
	}
	return kNames[type];
}

} // namespace Kav
