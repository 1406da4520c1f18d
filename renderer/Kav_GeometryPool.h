#ifndef Kav_GeometryPool_H
#define Kav_GeometryPool_H

#include "Kav_Allocator.h"
#include "Kav_PtrArray.h"

#include <atomic>

namespace Kav
{

class Geometry;

// The batch geometries the renderer copies vertices into: power-of-two sizes
// in two sets that alternate from frame to frame, so the memory of the frame
// being replayed is not handed out again while it is read.
//
// The replay marks each batch geometry drawn once every draw has read it. A
// bucket takes such a geometry over from the other set before its own; for
// its second and later geometries in a frame it waits for one while the other
// set's replay runs; the geometries a frame did not take are let go at Swap:
// a frame of many geometries keeps about one set of vertices, not two.
class GeometryPool
{
	public:
		class Bucket
		{
			public:
				Bucket(Kav_Allocator* allocator, unsigned int vertexCount);

				Bucket(const Bucket&) = delete;
				Bucket& operator=(const Bucket&) = delete;

			public:
				// takenOver: a drawn geometry of the other set, taken before
				// this set's own.
				Geometry* GetOrCreate(Geometry* takenOver);
				unsigned int GetVertexCount() const { return fVertexCount; }
				bool HasUntaken() const { return fUsedThisFrame < (unsigned int)fGeometries.Length(); }
				unsigned int GetTakenCount() const { return fUsedThisFrame; }
				void ResetUsage() { fUsedThisFrame = 0; }
				// Removes and returns a geometry the replay has drawn, or null;
				// tells whether some are still waiting for the replay.
				Geometry* TakeDrawn(bool& undrawnLeft);
				// Deletes the geometries not taken in this frame.
				void DropUntaken();

			private:
				Kav_Allocator* fAllocator;
				PtrArray<Geometry> fGeometries;
				unsigned int fVertexCount;
				unsigned int fUsedThisFrame;
		};

	public:
		GeometryPool(Kav_Allocator* allocator, unsigned int minimumVertexCount);
		~GeometryPool();

		GeometryPool(const GeometryPool&) = delete;
		GeometryPool& operator=(const GeometryPool&) = delete;

	public:
		Geometry* GetOrCreate(unsigned int vertexCount);
		void Swap();

		// The replay has marked a geometry drawn (any thread).
		static void NotifyDrawn();
		// Around the replay of a frame (its thread): a set waits for the
		// other's geometries only while their replay runs.
		void SetReplaying(bool replaying);

	private:
		typedef PtrArray<Bucket> BucketList;

		Kav_Allocator* fAllocator;
		BucketList* fCurrentList;
		BucketList* fOtherList;
		unsigned int fMinimumVertexCount;
		unsigned int fMinimumLog2;
		// A wait for the replay timed out in this frame: the rest of the
		// frame makes new geometries instead of waiting.
		bool fWaitGaveUp;
		std::atomic<bool> fReplaying;
};

} // namespace Kav

#endif
