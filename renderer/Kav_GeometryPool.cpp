#include "Kav_GeometryPool.h"

#include "Kav_BatchGeometry.h"
#include "Kav_Math.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace Kav
{

static unsigned int
Log2(unsigned int n)
{
	unsigned int result = 0;
	while (n > 1)
	{
		n >>= 1;
		++result;
	}
	return result;
}

GeometryPool::Bucket::Bucket(Kav_Allocator* allocator, unsigned int vertexCount) :
	fAllocator(allocator),
	fGeometries(allocator),
	fVertexCount(vertexCount),
	fUsedThisFrame(0)
{
}

namespace
{

// Batch geometries the replay has finished with, for a recording that waits.
// Never destroyed: a replay may still mark one while the process exits.
std::mutex& sDrawnMutex = *new std::mutex;
std::condition_variable& sDrawn = *new std::condition_variable;

// Far beyond any frame's replay: only a replay that stalls ends a wait this
// way.
const std::chrono::milliseconds kLongestWait(1000);

} // namespace

void
GeometryPool::NotifyDrawn()
{
	{
		std::lock_guard<std::mutex> lock(sDrawnMutex);
	}
	sDrawn.notify_all();
}

// takenOver: a drawn geometry of the other set, taken before this set's own.
Geometry*
GeometryPool::Bucket::GetOrCreate(Geometry* takenOver)
{
	if (takenOver)
	{
		fGeometries.Insert(int(fUsedThisFrame), takenOver);
	}
	else if (!HasUntaken())
	{
		fGeometries.Append(new BatchGeometry(fAllocator, fVertexCount));
	}
	Geometry* result = fGeometries[fUsedThisFrame++];
	result->SetVerticesUsed(0);
	result->SetDrawnByReplay(false);
	return result;
}

Geometry*
GeometryPool::Bucket::TakeDrawn(bool& undrawnLeft)
{
	undrawnLeft = false;
	for (int i = 0; i < fGeometries.Length(); i++)
	{
		Geometry* geometry = fGeometries[i];
		if (!geometry->IsDrawnByReplay())
		{
			undrawnLeft = true;
			continue;
		}
		fGeometries.Remove(i, 1, false);
		if ((unsigned int)i < fUsedThisFrame)
		{
			fUsedThisFrame--;
		}
		return geometry;
	}
	return nullptr;
}

// What the frame did not take it does not need: the geometries last held a
// frame two or more back, long drawn.
void
GeometryPool::Bucket::DropUntaken()
{
	fGeometries.Remove(int(fUsedThisFrame), fGeometries.Length() - int(fUsedThisFrame), true);
}

GeometryPool::GeometryPool(Kav_Allocator* allocator, unsigned int minimumVertexCount) :
	fAllocator(allocator),
	fCurrentList(new BucketList(allocator)),
	fOtherList(new BucketList(allocator)),
	fMinimumVertexCount(minimumVertexCount),
	fMinimumLog2(Log2(minimumVertexCount)),
	fWaitGaveUp(false),
	fReplaying(false)
{
}

GeometryPool::~GeometryPool()
{
	delete fCurrentList;
	delete fOtherList;
}

Geometry*
GeometryPool::GetOrCreate(unsigned int vertexCount)
{
	unsigned int size = Kav_NextPowerOf2(vertexCount);
	if (size < fMinimumVertexCount)
	{
		size = fMinimumVertexCount;
	}
	int index = int(Log2(size) - fMinimumLog2);
	BucketList& list = *fCurrentList;
	while (list.Length() <= index)
	{
		unsigned int capacity = list.Length() == 0 ? fMinimumVertexCount : 2 * list[list.Length() - 1]->GetVertexCount();
		list.Append(new Bucket(fAllocator, capacity));
	}
	Bucket& bucket = *list[index];
	Bucket* other = index < fOtherList->Length() ? (*fOtherList)[index] : nullptr;
	bool undrawnLeft = false;
	Geometry* drawn = other ? other->TakeDrawn(undrawnLeft) : nullptr;
	if (!drawn && undrawnLeft && !bucket.HasUntaken() && bucket.GetTakenCount() > 0 && !fWaitGaveUp
		&& fReplaying.load())
	{
		// A frame that fills several geometries of this size waits for one
		// the replay is at work on rather than make one more: the replay
		// marks each as it moves on to the next. A frame's first geometry
		// does not wait: a frame of one geometry would wait for the whole
		// replay of the last, for the memory of one geometry.
		std::unique_lock<std::mutex> lock(sDrawnMutex);
		auto deadline = std::chrono::steady_clock::now() + kLongestWait;
		while (!(drawn = other->TakeDrawn(undrawnLeft)) && undrawnLeft && fReplaying.load())
		{
			if (sDrawn.wait_until(lock, deadline) == std::cv_status::timeout)
			{
				drawn = other->TakeDrawn(undrawnLeft);
				fWaitGaveUp = !drawn;
				break;
			}
		}
	}
	return bucket.GetOrCreate(drawn);
}

void
GeometryPool::SetReplaying(bool replaying)
{
	fReplaying.store(replaying);
	if (!replaying)
	{
		NotifyDrawn();
	}
}

void
GeometryPool::Swap()
{
	for (int i = 0; i < fCurrentList->Length(); i++)
	{
		(*fCurrentList)[i]->DropUntaken();
	}
	fWaitGaveUp = false;
	BucketList* list = fCurrentList;
	fCurrentList = fOtherList;
	fOtherList = list;
	for (int i = 0; i < fCurrentList->Length(); i++)
	{
		(*fCurrentList)[i]->ResetUsage();
	}
}

} // namespace Kav
