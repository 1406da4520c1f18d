#include "Kav_ThreadEndHooks.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using Kav::ThreadEndHooks;

namespace
{

std::vector<int> gRan;

void
Record(void* number)
{
	gRan.push_back(*static_cast<int*>(number));
}

// A thread's hooks run as it ends, last added first; a removed one does not
// run, and another thread's hooks are left for that thread.
TEST(ThreadEndHooksTest, AThreadsHooksRunAsItEndsLastAddedFirst)
{
	int one = 1, two = 2, three = 3, mine = 4;
	ThreadEndHooks::Add(Record, &mine);
	std::thread([&]
		{
			ThreadEndHooks::Add(Record, &one);
			ThreadEndHooks::Add(Record, &two);
			ThreadEndHooks::Add(Record, &three);
			ThreadEndHooks::Remove(Record, &two); })
		.join();
	EXPECT_EQ((std::vector<int>{ 3, 1 }), gRan);
	ThreadEndHooks::Remove(Record, &mine);
}

} // namespace
