/*
 * Turns the kernel's memory cgroup counters into low-memory warnings for the game. The constructor
 * settles the list of counter files once, either from the process's own cgroup lines or as given.
 * Poll then adds up the counters in those files and compares the sum with the one kept from the
 * poll before. Warn is separate and static: nothing here calls it when Poll answers true, so that
 * is left to the caller.
 */
#include "Kav_LinuxMemoryPressure.h"

#include "Kav_LinuxAppDelegate.h"
#include "Kav_LinuxRuntimeDelegate.h"

#include "Kav_Event.h"
#include "Kav_PathKind.h"
#include "Kav_Runtime.h"

#include <malloc.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>

namespace Kav
{

namespace
{

const char kEventsFile[] = "memory.events";
const char kFailCountFile[] = "memory.failcnt";

bool
ReadFile(const std::string& path, std::string& text)
{
	std::ifstream in(path);
	if (!in) { return false; }
	std::ostringstream content;
	content << in.rdbuf();
	text = content.str();
	return true;
}

// The file name alone picks the format SumCounters parses, so lists handed to the constructor work
// too.
bool
IsEventsFile(const std::string& path)
{
	size_t length = sizeof(kEventsFile) - 1;
	return path.size() >= length && path.compare(path.size() - length, length, kEventsFile) == 0;
}

bool
ListsMemory(const std::string& controllers)
{
	std::istringstream list(controllers);
	std::string name;
	while (std::getline(list, name, ','))
	{
		if (name == "memory") { return true; }
	}
	return false;
}

// The counter file in the cgroup at path below root and in each ancestor
// that has one.
void
AddWithAncestors(const std::string& root, std::string path, const char* fileName, std::vector<std::string>& files)
{
	// "/a/b" looks in root/a/b, root/a and then root itself, where the emptied path has no slash
	// left and ends the loop.
	for (;;)
	{
		std::string file = root + path + "/" + fileName;
		if (PathKind::IsRegularFile(file.c_str())) { files.push_back(file); }
		size_t slash = path.rfind('/');
		if (slash == std::string::npos) { return; }
		path.resize(slash);
	}
}

} // namespace

LinuxMemoryPressure::LinuxMemoryPressure(const std::string& cgroupRoot) :
	fLastCount(0),
	fHasCount(false)
{
	std::string lines;
	if (ReadFile("/proc/self/cgroup", lines)) { fFiles = FindCounterFiles(lines, cgroupRoot); }
}

LinuxMemoryPressure::LinuxMemoryPressure(const std::vector<std::string>& counterFiles) :
	fFiles(counterFiles),
	fLastCount(0),
	fHasCount(false)
{
}

std::vector<std::string>
LinuxMemoryPressure::FindCounterFiles(const std::string& cgroupLines, const std::string& cgroupRoot)
{
	std::vector<std::string> files;
	std::istringstream lines(cgroupLines);
	std::string line;
	while (std::getline(lines, line))
	{
		// hierarchy-ID:controllers:path
		size_t first = line.find(':');
		size_t second = first == std::string::npos ? first : line.find(':', first + 1);
		// Only the first two colons split the line, so a path may hold more of them.
		if (second == std::string::npos) { continue; }
		std::string controllers = line.substr(first + 1, second - first - 1);
		std::string path = line.substr(second + 1);
		if (path.find("..") != std::string::npos) { continue; }
		// Left as "/", the root's file would be found twice, and its counts added twice.
		if (path == "/") { path.clear(); }

		if (controllers.empty())
		{
			// The unified hierarchy, alone or beside the v1 controllers.
			AddWithAncestors(cgroupRoot, path, kEventsFile, files);
			AddWithAncestors(cgroupRoot + "/unified", path, kEventsFile, files);
		}
		else if (ListsMemory(controllers))
		{
			AddWithAncestors(cgroupRoot + "/memory", path, kFailCountFile, files);
		}
	}
	return files;
}

uint64_t
LinuxMemoryPressure::SumCounters(const std::string& text, bool isEventsFile)
{
	if (!isEventsFile) { return strtoull(text.c_str(), nullptr, 10); }

	// "low" is reclaim under protection, not pressure on the limit.
	uint64_t sum = 0;
	std::istringstream lines(text);
	std::string key;
	uint64_t value = 0;
	// Keys match whole: "low 3, high 2, max 1, oom 1, oom_kill 1", one to a line, gives 4.
	while (lines >> key >> value)
	{
		if (key == "high" || key == "max" || key == "oom") { sum += value; }
	}
	return sum;
}

uint64_t
LinuxMemoryPressure::ReadCounters() const
{
	uint64_t sum = 0;
	std::string text;
	for (const std::string& path : fFiles)
	{
		if (ReadFile(path, text)) { sum += SumCounters(text, IsEventsFile(path)); }
	}
	return sum;
}

bool
LinuxMemoryPressure::Poll()
{
	if (fFiles.empty()) { return false; }

	uint64_t count = ReadCounters();
	// The counters may hold events from before the first poll, so that one only sets the baseline.
	bool didRise = fHasCount && count > fLastCount;
	// Kept even when lower: sums of 5, 7, 3, 4 answer false, true, false, true.
	fLastCount = count;
	fHasCount = true;
	return didRise;
}

void
LinuxMemoryPressure::Warn(Runtime& runtime)
{
	// The event goes first, so that what its listeners let go of can be collected, and the trim
	// comes after the memory is freed.
	MemoryWarningEvent event;
	runtime.DispatchEvent(event);
	runtime.Collect();
	// The heap is kept across frames (see main); low memory gives back what
	// is free of it.
	malloc_trim(0);
	LinuxAppDelegate* app = LinuxRuntimeDelegate::AppDelegateOf(runtime);
	if (app) { app->GetPlugins().DidReceiveMemoryWarning(); }
}

} // namespace Kav
