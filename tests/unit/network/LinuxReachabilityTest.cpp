#include "Kav_LinuxReachability.h"

#include <gtest/gtest.h>

using Kav::LinuxReachability;

TEST(LinuxReachability, StatusForFlags)
{
	typedef LinuxReachability R;
	struct { uint32_t flags; bool isLocalWiFiKey; int status; } const kCases[] =
	{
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
	EXPECT_EQ(LinuxReachability::FlagsForAddress("127.0.0.1"), LinuxReachability::FlagsForAddress("localhost"));
	// Broadcast has no route for an ordinary socket.
	EXPECT_EQ(0u, LinuxReachability::FlagsForAddress("255.255.255.255"));
	EXPECT_EQ(0u, LinuxReachability::FlagsForAddress(""));
}
