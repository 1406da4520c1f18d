#ifndef Kav_CPUResourceObserver_H
#define Kav_CPUResourceObserver_H

#include "Kav_MCPUResourceObserver.h"

#include <map>

namespace Kav
{

// Every CPU resource that has a GPU object, so the display can drop all GPU
// objects at once (the GL context is about to go).
class CPUResourceObserver : public MCPUResourceObserver
{
	public:
		virtual ~CPUResourceObserver();

	public:
		virtual void ReleaseGPUResources() override;
		virtual void AttachResource(CPUResource* resource) override;
		virtual void DetachResource(CPUResource* resource) override;

	private:
		std::map<CPUResource*, CPUResource*> fResources;
};

} // namespace Kav

#endif
