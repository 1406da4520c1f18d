#include "Kav_CPUResourceObserver.h"

#include "Kav_GPUResource.h"
#include "Kav_Uniform.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Kav;

namespace
{

struct CountedGPUResource : GPUResource
{
		explicit CountedGPUResource(int& destroyed) :
			fDestroyed(destroyed) {}
		virtual void Create(CPUResource*) override {}
		virtual void Update(CPUResource*) override {}
		virtual void Destroy() override { ++fDestroyed; }
		int& fDestroyed;
};

} // namespace

// Every tracked resource loses its GPU object at once; resources that went
// first and resources that outlive the observer are left alone.
TEST(CPUResourceObserverTest, ReleasesEveryTrackedGPUObject)
{
	Kav_Allocator* allocator = Kav_AllocatorCreate();
	int destroyed = 0;
	std::unique_ptr<Uniform> kept(new Uniform(allocator, Uniform::kMat3));
	{
		CPUResourceObserver observer;
		std::unique_ptr<Uniform> gone(new Uniform(allocator, Uniform::kMat3));
		kept->SetGPUResource(new CountedGPUResource(destroyed));
		kept->AttachObserver(&observer);
		gone->AttachObserver(&observer);
		// Destroyed while still attached, so the release below must not reach it. The count ends
		// at 1 because only kept was given a GPU object.
		gone.reset();
		observer.ReleaseGPUResources();
		EXPECT_EQ(1, destroyed);
		EXPECT_EQ(nullptr, kept->GetGPUResource());
		EXPECT_EQ(&observer, kept->GetObserver());
	}
	EXPECT_EQ(nullptr, kept->GetObserver());
	// kept was made with the allocator, so it goes before the allocator does.
	kept.reset();
	Kav_AllocatorDestroy(allocator);
}
