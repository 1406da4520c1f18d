#ifndef Kav_MCPUResourceObserver_H
#define Kav_MCPUResourceObserver_H

namespace Kav
{

class CPUResource;

// Tracks every CPU resource that owns a GPU object, so that all GPU objects
// can be dropped at once when the GL context goes away.
class MCPUResourceObserver
{
	public:
		virtual ~MCPUResourceObserver() {}

	public:
		virtual void ReleaseGPUResources() = 0;
		virtual void AttachResource(CPUResource* resource) = 0;
		virtual void DetachResource(CPUResource* resource) = 0;
};

} // namespace Kav

#endif
