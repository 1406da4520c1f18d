#include "Kav_CPUResourceObserver.h"

#include "Kav_CPUResource.h"

namespace Kav
{

// Resources that outlive the observer must not report to it.
CPUResourceObserver::~CPUResourceObserver()
{
	std::map<CPUResource*, CPUResource*> resources;
	resources.swap(fResources);
	for (auto& entry : resources)
	{
		entry.second->DetachObserver();
	}
}

// Releasing detaches each resource, which edits the map: walk a copy.
void
CPUResourceObserver::ReleaseGPUResources()
{
	std::map<CPUResource*, CPUResource*> resources(fResources);
	for (auto& entry : resources)
	{
		entry.second->ReleaseGPUResource();
	}
}

void
CPUResourceObserver::AttachResource(CPUResource* resource)
{
	fResources[resource] = resource;
}

void
CPUResourceObserver::DetachResource(CPUResource* resource)
{
	fResources.erase(resource);
}

} // namespace Kav
