/*
 * Checks how reachability flags turn into a status, which flags an address gets, and when monitors
 * report to their observers. The first two are plain static calls. The monitor test needs the main
 * run loop pumped, because the look-up runs on another thread while the test waits for its report
 * here.
 */
#include "Kav_LinuxReachability.h"
#include "Kav_LinuxRunLoop.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

using Kav::LinuxReachability;

TEST(LinuxReachability, StatusForFlags)
{
	typedef LinuxReachability R;
	// The rows pin down combinations. kConnectionOnTraffic lifts the effect of
	// kConnectionRequired, but with kReachable alone it gives kNotReachable. When isLocalWiFiKey
	// is true, kReachable is not enough and kIsDirect must be set as well.
	struct
	{
			uint32_t flags;
			bool isLocalWiFiKey;
			int status;
	} const kCases[] = {
		{ 0, false, R::kNotReachable },
		{ R::kConnectionRequired, false, R::kNotReachable },
		{ R::kReachable, false, R::kReachableViaWiFi },
		{ R::kReachable | R::kIsWWAN, false, R::kReachableViaWWAN },
		{ R::kReachable | R::kTransientConnection | R::kConnectionRequired, false, R::kNotReachable },
		{ R::kReachable | R::kTransientConnection | R::kConnectionRequired | R::kIsDirect, false, R::kNotReachable },
		{ R::kReachable | R::kTransientConnection, false, R::kReachableViaWiFi },
		{ R::kReachable | R::kConnectionRequired | R::kConnectionOnTraffic, false, R::kReachableViaWiFi },
		{ R::kReachable | R::kConnectionOnTraffic, false, R::kNotReachable },
		{ R::kReachable | R::kIsLocalAddress | R::kIsDirect, false, R::kReachableViaWiFi },
		{ R::kReachable | R::kIsDirect, true, R::kReachableViaWiFi },
		{ R::kReachable, true, R::kNotReachable },
	};
	for (const auto& c : kCases)
	{
		EXPECT_EQ(c.status, R::StatusForFlags(c.flags, c.isLocalWiFiKey)) << std::hex << c.flags;
	}
}

TEST(LinuxReachability, AddressLookUps)
{
	EXPECT_EQ((uint32_t)(LinuxReachability::kReachable | LinuxReachability::kIsLocalAddress | LinuxReachability::kIsDirect),
		LinuxReachability::FlagsForAddress("127.0.0.1"));
	// The name must resolve to the same flags as the numeric address.
	EXPECT_EQ(LinuxReachability::FlagsForAddress("127.0.0.1"), LinuxReachability::FlagsForAddress("localhost"));
	// Broadcast has no route for an ordinary socket.
	EXPECT_EQ(0u, LinuxReachability::FlagsForAddress("255.255.255.255"));
	EXPECT_EQ(0u, LinuxReachability::FlagsForAddress(""));
}

namespace
{

class CountingObserver : public Kav::MReachabilityObserver
{
	public:
		virtual void ReachabilityDidChange(const LinuxReachability& reachability) override
		{
			fCount++;
			fLastReachable = reachability.IsReachable();
		}

		int fCount = 0;
		bool fLastReachable = false;
};

} // namespace

TEST(LinuxReachability, AChangeMakesEveryMonitorReport)
{
	CountingObserver quiet;
	CountingObserver changing;
	// Stays alive to the end of the test, since the second monitor's change has to reach it.
	LinuxReachability unrouted(Kav::LuaStateHandle(), "255.255.255.255", &quiet);
	// Its look-up finds what it started with: no report of its own.
	for (int i = 0; i < 200 && unrouted.HasReported() == false; i++)
	{
		Kav::LinuxRunLoop::Main().Pump();
		std::this_thread::sleep_for(std::chrono::milliseconds(1));
	}
	// Zero here means that the single report counted below can come only from the loopback
	// monitor's change.
	EXPECT_EQ(0, quiet.fCount);

	LinuxReachability loopback(Kav::LuaStateHandle(), "127.0.0.1", &changing);
	// The look-up runs on a thread of its own: a loaded machine may be slow
	// to run it, and a minute is only the backstop.
	auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
	while (changing.fCount == 0 && std::chrono::steady_clock::now() < deadline)
	{
		Kav::LinuxRunLoop::Main().Pump();
		std::this_thread::sleep_for(std::chrono::milliseconds(1));
	}
	// Exactly one: the look-up that found the route must not report twice.
	EXPECT_EQ(1, changing.fCount);
	EXPECT_TRUE(changing.fLastReachable);
	EXPECT_EQ(1, quiet.fCount) << "the loopback's change made the other monitor report too";
	// The extra report carries the quiet monitor's own state, which is still unreachable.
	EXPECT_FALSE(quiet.fLastReachable);
}
