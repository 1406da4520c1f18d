/*
 * Keeps the list of live monitors and a netlink socket that hears of link, address and route
 * changes. The first monitor added opens the socket and joins the main run loop; removing the last
 * one leaves the loop but keeps the socket for later. The list has no lock and does not own its
 * monitors, so Add, Remove and Pump belong on one thread.
 */
#include "Kav_LinuxReachabilityCenter.h"

#include "Kav_LinuxReachability.h"
#include "Kav_Time.h"

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace Kav
{

LinuxReachabilityCenter&
LinuxReachabilityCenter::Shared()
{
	static LinuxReachabilityCenter sShared;
	return sShared;
}

LinuxReachabilityCenter::LinuxReachabilityCenter() :
	fNetlink(-1)
{
}

LinuxReachabilityCenter::~LinuxReachabilityCenter()
{
	if (fNetlink >= 0) { close(fNetlink); }
}

void
LinuxReachabilityCenter::OpenRouteNotices()
{
	if (fNetlink >= 0) { return; }
	fNetlink = socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_ROUTE);
	if (fNetlink < 0) { return; }

	sockaddr_nl address;
	memset(&address, 0, sizeof(address));
	address.nl_family = AF_NETLINK;
	address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_ROUTE;
	if (bind(fNetlink, (sockaddr*)&address, sizeof(address)) != 0)
	{
		close(fNetlink);
		// Without the socket the monitors still make their first look-up; the next Add to an empty
		// list tries to open it again.
		fNetlink = -1;
	}
}

bool
LinuxReachabilityCenter::ReadRouteNotices()
{
	if (fNetlink < 0) { return false; }
	bool any = false;
	char buffer[8192];
	// Only the arrival counts, not the content, so a burst of notices gives one round of look-ups.
	// The non-blocking socket ends the loop once it is empty.
	while (recv(fNetlink, buffer, sizeof(buffer), 0) > 0) { any = true; }
	return any;
}

void
LinuxReachabilityCenter::Add(LinuxReachability* monitor)
{
	if (fMonitors.empty())
	{
		OpenRouteNotices();
		LinuxRunLoop::Main().AddSource(this);
	}
	fMonitors.push_back(monitor);
}

void
LinuxReachabilityCenter::Remove(LinuxReachability* monitor)
{
	fMonitors.erase(std::remove(fMonitors.begin(), fMonitors.end(), monitor), fMonitors.end());
	if (fMonitors.empty()) { LinuxRunLoop::Main().RemoveSource(this); }
}

bool
LinuxReachabilityCenter::Contains(const LinuxReachability* monitor) const
{
	return std::find(fMonitors.begin(), fMonitors.end(), monitor) != fMonitors.end();
}

void
LinuxReachabilityCenter::Pump()
{
	if (ReadRouteNotices())
	{
		for (LinuxReachability* monitor : fMonitors) { monitor->StartProbe(); }
	}

	bool isChanged = false;
	// All results are collected before anyone is told, so the monitors report the same round.
	for (LinuxReachability* monitor : fMonitors)
	{
		if (monitor->CollectProbe()) { isChanged = true; }
	}

	// Listeners may add or remove monitors while they are told.
	std::vector<LinuxReachability*> monitors = fMonitors;
	uint64_t now = Kav_GetAbsoluteTime();
	for (LinuxReachability* monitor : monitors)
	{
		// An earlier listener may have deleted this monitor, so the pointer is looked up before it
		// is used.
		if (!Contains(monitor)) { continue; }
		bool isFirstDue = !monitor->HasReported()
			&& Kav_AbsoluteToMilliseconds(now - monitor->fCreated) >= LinuxReachability::kFirstReportDelayMs;
		if (isChanged || isFirstDue) { monitor->Report(); }
	}
}

} // namespace Kav
