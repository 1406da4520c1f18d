/*
 * Finds out whether a host or address can be reached by asking the kernel for a route, and turns
 * the resulting flag bits into a monitor's answers. Each look-up of a monitor runs on a detached
 * thread that writes to a shared Probe, never to the monitor. LinuxReachabilityCenter then calls
 * CollectProbe, which moves the result into fFlags, and Report, which tells the observer or the
 * runtime. The status queries start no look-up and show the last one collected. The monitor's own
 * fields have no lock, so its methods belong on the thread that pumps the center.
 */
#include "Kav_LinuxReachability.h"

#include "Kav_LinuxReachabilityCenter.h"
#include "Kav_LuaContext.h"
#include "Kav_Runtime.h"
#include "Kav_ServiceEvent.h"
#include "Kav_Time.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <thread>

namespace Kav
{

namespace
{

// Goes by the start of the name: wwan0 and ppp0 count as cellular links, wlan0 and an empty name
// do not.
bool
IsWWANInterface(const char* name)
{
	return strncmp(name, "wwan", 4) == 0 || strncmp(name, "ppp", 3) == 0;
}

// The name of the interface holding the local address, or "".
std::string
InterfaceForAddress(const sockaddr* local)
{
	std::string name;
	ifaddrs* list = nullptr;
	if (getifaddrs(&list) != 0) { return name; }
	for (ifaddrs* entry = list; entry; entry = entry->ifa_next)
	{
		const sockaddr* a = entry->ifa_addr;
		if (!a || a->sa_family != local->sa_family) { continue; }
		bool same = a->sa_family == AF_INET
			? ((const sockaddr_in*)a)->sin_addr.s_addr == ((const sockaddr_in*)local)->sin_addr.s_addr
			: memcmp(&((const sockaddr_in6*)a)->sin6_addr, &((const sockaddr_in6*)local)->sin6_addr, sizeof(in6_addr)) == 0;
		if (same)
		{
			name = entry->ifa_name;
			break;
		}
	}
	freeifaddrs(list);
	return name;
}

bool
IsLoopback(const sockaddr* address)
{
	if (address->sa_family == AF_INET)
	{
		return (ntohl(((const sockaddr_in*)address)->sin_addr.s_addr) >> 24) == 127;
	}
	return address->sa_family == AF_INET6 && IN6_IS_ADDR_LOOPBACK(&((const sockaddr_in6*)address)->sin6_addr);
}

// A datagram socket "connected" to the address makes the kernel pick a route
// without sending anything.
uint32_t
FlagsForSocketAddress(const sockaddr* address, socklen_t length)
{
	int fd = socket(address->sa_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
	if (fd < 0) { return 0; }

	uint32_t flags = 0;
	if (connect(fd, address, length) == 0)
	{
		flags = LinuxReachability::kReachable;
		if (IsLoopback(address))
		{
			flags |= LinuxReachability::kIsLocalAddress | LinuxReachability::kIsDirect;
		}
		sockaddr_storage local;
		socklen_t localLength = sizeof(local);
		// The connect made the kernel choose a local address; the interface holding it tells which
		// link the route uses.
		if (getsockname(fd, (sockaddr*)&local, &localLength) == 0
			&& IsWWANInterface(InterfaceForAddress((const sockaddr*)&local).c_str()))
		{
			flags |= LinuxReachability::kIsWWAN;
		}
	}
	close(fd);
	return flags;
}

} // namespace

const char LinuxReachability::kLocalWiFiKey[] = "LocalWiFiConnection";

// One look-up on a worker thread; the monitor may go first, so the result
// lives in this shared record.
struct LinuxReachability::Probe
{
		std::mutex lock;
		bool isDone = false;
		uint32_t flags = 0;
};

LinuxReachability::LinuxReachability(const LuaStateHandle& handle, const char* address, MReachabilityObserver* observer) :
	PlatformReachability(handle),
	fAddress(address ? address : ""),
	fObserver(observer),
	fProbeAgain(false),
	fFlags(0),
	fHasReported(false),
	fCreated(Kav_GetAbsoluteTime())
{
	if (fAddress.empty()) { return; }
	// Joining opens the route notices before the look-up starts, so that a route change made
	// meanwhile can still be noticed.
	LinuxReachabilityCenter::Shared().Add(this);
	StartProbe();
}

LinuxReachability::~LinuxReachability()
{
	LinuxReachabilityCenter::Shared().Remove(this);
}

// The order of the tests matters: kIsWWAN wins over the tests after it. Loopback gives 0x30002,
// whose rest is 0, so Wi-Fi. Flags 7 leave a rest of 5, both required and transient, so not
// reachable. Flags 0x26 leave 0x24, which has kConnectionRequired, so Wi-Fi; 0x12 leaves 0x10, so
// not reachable.
int
LinuxReachability::StatusForFlags(uint32_t flags, bool isLocalWiFiKey)
{
	if (!(flags & kReachable)) { return kNotReachable; }
	if (isLocalWiFiKey) { return (flags & kIsDirect) ? kReachableViaWiFi : kNotReachable; }
	if (flags & kIsWWAN) { return kReachableViaWWAN; }

	uint32_t rest = flags & ~(uint32_t)(kReachable | kIsDirect | kIsLocalAddress);
	if (rest == (kConnectionRequired | kTransientConnection)) { return kNotReachable; }
	if (flags & kTransientConnection) { return kReachableViaWiFi; }
	if (rest == 0) { return kReachableViaWiFi; }
	return (flags & kConnectionRequired) ? kReachableViaWiFi : kNotReachable;
}

uint32_t
LinuxReachability::FlagsForAddress(const std::string& address)
{
	if (address.empty()) { return 0; }

	// Literals first, as addresses; anything else is a host name.
	sockaddr_in6 v6;
	memset(&v6, 0, sizeof(v6));
	if (inet_pton(AF_INET6, address.c_str(), &v6.sin6_addr) == 1)
	{
		v6.sin6_family = AF_INET6;
		v6.sin6_port = htons(80);
		return FlagsForSocketAddress((const sockaddr*)&v6, sizeof(v6));
	}
	sockaddr_in v4;
	memset(&v4, 0, sizeof(v4));
	if (inet_pton(AF_INET, address.c_str(), &v4.sin_addr) == 1)
	{
		v4.sin_family = AF_INET;
		v4.sin_port = htons(80);
		return FlagsForSocketAddress((const sockaddr*)&v4, sizeof(v4));
	}

	addrinfo hints;
	memset(&hints, 0, sizeof(hints));
	hints.ai_family = AF_UNSPEC;
	hints.ai_socktype = SOCK_DGRAM;
	addrinfo* results = nullptr;
	if (getaddrinfo(address.c_str(), "80", &hints, &results) != 0) { return 0; }
	uint32_t flags = 0;
	// Tries the resolved addresses in order until one has a route: a host with an IPv6 and an IPv4
	// address is reachable when either is.
	for (addrinfo* r = results; r && !(flags & kReachable); r = r->ai_next)
	{
		flags = FlagsForSocketAddress(r->ai_addr, r->ai_addrlen);
	}
	freeaddrinfo(results);
	return flags;
}

uint32_t
LinuxReachability::InternetFlags()
{
	uint32_t flags = 0;
	FILE* routes = fopen("/proc/net/route", "r");
	if (routes)
	{
		char line[512];
		char name[64];
		unsigned long destination = 0;
		unsigned long gateway = 0;
		unsigned int routeFlags = 0;
		while (fgets(line, sizeof(line), routes))
		{
			if (sscanf(line, "%63s %lx %lx %x", name, &destination, &gateway, &routeFlags) != 4) { continue; }
			if (destination != 0 || !(routeFlags & 0x1) || strcmp(name, "lo") == 0) { continue; }
			flags = kReachable | (IsWWANInterface(name) ? uint32_t(kIsWWAN) : 0u);
			// A cellular default route is kept but the search goes on: a later default route over
			// another link replaces it.
			if (!(flags & kIsWWAN)) { break; }
		}
		fclose(routes);
	}
	if (flags) { return flags; }

	FILE* routes6 = fopen("/proc/net/ipv6_route", "r");
	if (routes6)
	{
		char destination[40];
		unsigned int prefix = 0;
		char source[40];
		unsigned int sourcePrefix = 0;
		char next[40];
		unsigned int metric = 0, refs = 0, use = 0, routeFlags = 0;
		char name[64];
		while (fscanf(routes6, "%39s %x %39s %x %39s %x %x %x %x %63s",
				   destination, &prefix, source, &sourcePrefix, next, &metric, &refs, &use, &routeFlags, name)
			== 10)
		{
			// The table writes an address as 32 hex digits, so 32 zeros with prefix 0 mean the
			// default route.
			bool isDefault = prefix == 0 && strspn(destination, "0") == 32;
			if (!isDefault || !(routeFlags & 0x1) || strcmp(name, "lo") == 0) { continue; }
			// The kernel's unreachable default route carries the reject flag.
			if (routeFlags & 0x200) { continue; }
			flags = kReachable | (IsWWANInterface(name) ? uint32_t(kIsWWAN) : 0u);
			break;
		}
		fclose(routes6);
	}
	return flags;
}

bool
LinuxReachability::IsReachable() const
{
	return Status() != kNotReachable;
}
bool
LinuxReachability::IsConnectionRequired() const
{
	return (fFlags & kConnectionRequired) != 0;
}
bool
LinuxReachability::IsConnectionOnDemand() const
{
	return (fFlags & kConnectionRequired) && (fFlags & (kConnectionOnDemand | kConnectionOnTraffic));
}
bool
LinuxReachability::IsInteractionRequired() const
{
	return (fFlags & kConnectionRequired) && (fFlags & kInterventionRequired);
}
bool
LinuxReachability::IsReachableViaCellular() const
{
	return Status() == kReachableViaWWAN;
}
bool
LinuxReachability::IsReachableViaWiFi() const
{
	return Status() == kReachableViaWiFi;
}

void
LinuxReachability::StartProbe()
{
	if (fProbe)
	{
		// One look-up at a time; a notice during one asks for another.
		fProbeAgain = true;
		return;
	}
	std::shared_ptr<Probe> probe = std::make_shared<Probe>();
	fProbe = probe;
	// The thread gets its own copy of the address and a share of the record, since the monitor may
	// be deleted while the host is still being resolved.
	std::string address = fAddress;
	std::thread([probe, address]
		{
		uint32_t flags = FlagsForAddress(address);
		std::lock_guard<std::mutex> guard(probe->lock);
		probe->flags = flags;
		probe->isDone = true; })
		.detach();
}

bool
LinuxReachability::CollectProbe()
{
	if (!fProbe) { return false; }
	uint32_t flags = 0;
	{
		std::lock_guard<std::mutex> guard(fProbe->lock);
		if (!fProbe->isDone) { return false; }
		flags = fProbe->flags;
	}
	// The guard above is gone by now, as the reset may free the mutex. The reset must also come
	// before StartProbe, which would otherwise see a look-up running and only set fProbeAgain
	// again.
	fProbe.reset();
	if (fProbeAgain)
	{
		fProbeAgain = false;
		StartProbe();
	}
	// The first result is compared with 0: a reachable host counts as changed, an unreachable one
	// does not and is left to the delayed first report or another monitor's change.
	bool isChanged = flags != fFlags;
	fFlags = flags;
	return isChanged;
}

void
LinuxReachability::Report()
{
	// Set before the call, because the listener may delete the monitor; nothing of it is touched
	// after the observer returns.
	fHasReported = true;
	if (fObserver)
	{
		fObserver->ReachabilityDidChange(*this);
		return;
	}
	lua_State* L = fLuaState.GetLuaState();
	Runtime* runtime = L ? LuaContext::GetRuntime(L) : nullptr;
	if (runtime)
	{
		NetworkStatusEvent event(*this, fAddress.c_str());
		runtime->DispatchEvent(event);
	}
}

} // namespace Kav
