/*
 * Finds cameras by listing a folder's videoN entries, ordering them by number and keeping those
 * the probe accepts. Choose then picks from that list by facing. The probe is passed in, so the
 * search itself does not depend on real devices.
 */
#include "Kav_LinuxCameraDevices.h"

#include "Kav_LinuxV4L2Capture.h"

#include <dirent.h>
#include <stdlib.h>

#include <algorithm>

namespace Kav
{

namespace
{

// N of "videoN", or -1 for any other name.
long
NodeNumber(const char* name)
{
	static const char kPrefix[] = "video";
	const size_t prefixLength = sizeof(kPrefix) - 1;
	if (0 != std::string(name).compare(0, prefixLength, kPrefix)) { return -1; }
	const char* digits = name + prefixLength;
	// strtol would also take leading blanks or a sign, so "video-1" has to be turned away here.
	if (*digits < '0' || *digits > '9') { return -1; }
	char* end = nullptr;
	long number = strtol(digits, &end, 10);
	return *end == '\0' && number >= 0 ? number : -1;
}

} // namespace

std::vector<LinuxCameraDevices::Device>
LinuxCameraDevices::Find(const std::string& folder, const Probe& probe)
{
	std::vector<std::pair<long, std::string>> nodes;
	DIR* directory = opendir(folder.c_str());
	if (!directory) { return std::vector<Device>(); }
	while (dirent* entry = readdir(directory))
	{
		long number = NodeNumber(entry->d_name);
		if (number >= 0) { nodes.push_back(std::make_pair(number, folder + "/" + entry->d_name)); }
	}
	closedir(directory);
	// readdir gives no fixed order. Sorting by number puts video2 before video10, which sorting by
	// name would not.
	std::sort(nodes.begin(), nodes.end());

	std::vector<Device> devices;
	for (const std::pair<long, std::string>& node : nodes)
	{
		Device device = { node.second, std::string(), false };
		if (probe(device)) { devices.push_back(device); }
	}
	return devices;
}

std::vector<LinuxCameraDevices::Device>
LinuxCameraDevices::Find()
{
	return Find("/dev", [](Device& device)
		{ return LinuxV4L2Capture::Probe(device.path, device.name, device.isFront); });
}

// The result points into the caller's list and is valid only while that list is unchanged.
const LinuxCameraDevices::Device*
LinuxCameraDevices::Choose(const std::vector<Device>& devices, bool wantsFront)
{
	for (const Device& device : devices)
	{
		if (device.isFront == wantsFront) { return &device; }
	}
	return devices.empty() ? nullptr : &devices.front();
}

} // namespace Kav
