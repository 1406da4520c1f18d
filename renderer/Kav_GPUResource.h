#ifndef Kav_GPUResource_H
#define Kav_GPUResource_H

#include <stdint.h>

namespace Kav
{

class CPUResource;

// The backend's side of a CPU resource. Created, updated and destroyed only
// from the renderer's queues, with the graphics context current.
class GPUResource
{
	public:
		GPUResource();
		virtual ~GPUResource();

		GPUResource(const GPUResource&) = delete;
		GPUResource& operator=(const GPUResource&) = delete;

	public:
		virtual void Create(CPUResource* resource) = 0;
		virtual void Update(CPUResource* resource) = 0;
		virtual void Destroy() = 0;
		// Whether Create or Update with the resource, or Destroy, would call
		// GL (and needs the context current); a backend object that never
		// does for some resources says so.
		virtual bool NeedsContextFor(const CPUResource& /*resource*/) const { return true; }
		virtual bool NeedsContextToDestroy() const { return true; }

	public:
		void* GetNameHandle() const { return fNameHandle; }

	protected:
		void SetNameHandle(void* handle) { fNameHandle = handle; }

	private:
		void* fNameHandle;
};

inline void*
NameToHandle(unsigned int name)
{
	return reinterpret_cast<void*>(static_cast<uintptr_t>(name));
}

inline unsigned int
HandleToName(void* handle)
{
	return static_cast<unsigned int>(reinterpret_cast<uintptr_t>(handle));
}

} // namespace Kav

#endif
