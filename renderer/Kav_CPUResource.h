#ifndef Kav_CPUResource_H
#define Kav_CPUResource_H

#include "Kav_Allocator.h"

#include <stdint.h>

namespace Kav
{

class GPUResource;
class MCPUResourceObserver;
class Renderer;

// The engine's side of everything the renderer draws with. Engine code may
// create, change and delete it at any time; its GPU object follows through
// the renderer's queues.
class CPUResource
{
	public:
		enum _ResourceType : int32_t
		{
			kFrameBufferObject = 0,
			kGeometry,
			kProgram,
			kTexture,
			kUniform,
			kVideoTexture,

			kNumResourceTypes
		};

	public:
		CPUResource(Kav_Allocator* allocator);
		virtual ~CPUResource();

		CPUResource& operator=(const CPUResource&) = delete;

	protected:
		// A copy shares nothing GPU-side: it starts unbound and unobserved.
		CPUResource(const CPUResource& other);

	public:
		virtual _ResourceType GetType() const = 0;
		virtual void Invalidate();
		virtual void Allocate();
		virtual void Deallocate();

	public:
		GPUResource* GetGPUResource() const { return fGPUResource; }
		void SetGPUResource(GPUResource* resource) { fGPUResource = resource; }
		Renderer* GetRenderer() const { return fRenderer; }
		void SetRenderer(Renderer* renderer) { fRenderer = renderer; }
		MCPUResourceObserver* GetObserver() const { return fObserver; }
		Kav_Allocator* GetAllocator() const { return fAllocator; }

		void AttachObserver(MCPUResourceObserver* observer);
		void DetachObserver();
		void ReleaseGPUResource();

		static const char* StringForType(_ResourceType type);

	private:
		Kav_Allocator* fAllocator;
		Renderer* fRenderer;
		GPUResource* fGPUResource;
		MCPUResourceObserver* fObserver;
};

} // namespace Kav

#endif
