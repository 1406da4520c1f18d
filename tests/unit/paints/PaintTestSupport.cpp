/*
 * Keeps what a paint reports in arrival order, and deletes the queued resources when the observer
 * itself dies.
 */
#include "PaintTestSupport.h"

#include "Kav_CPUResource.h"

RecordingObserver::~RecordingObserver()
{
	for (Kav::CPUResource* resource : fReleased)
	{
		delete resource;
	}
}

void
RecordingObserver::Invalidate(uint16_t flags)
{
	fFlags.push_back(flags);
}

void
RecordingObserver::QueueRelease(Kav::CPUResource* resource)
{
	fReleased.push_back(resource);
}
