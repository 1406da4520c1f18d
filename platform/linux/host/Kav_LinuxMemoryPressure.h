#ifndef Kav_LinuxMemoryPressure_H
#define Kav_LinuxMemoryPressure_H

#include <stdint.h>
#include <string>
#include <vector>

namespace Kav
{

class Runtime;

// The kernel's report of memory pressure on this process, the Linux form of
// a low-memory warning: the memory cgroup's counters of the times its usage
// ran into its limits, for the process's own cgroup and its ancestors (a
// limit is often set on a parent slice). With cgroup v2 that is the "high",
// "max" and "oom" lines of memory.events; with the v1 memory controller,
// memory.failcnt. Both are readable without privileges; a rise in their sum
// is pressure.
class LinuxMemoryPressure
{
	public:
		// Finds the counters from /proc/self/cgroup under cgroupRoot.
		explicit LinuxMemoryPressure(const std::string& cgroupRoot = "/sys/fs/cgroup");
		// Follows the counters of those files.
		explicit LinuxMemoryPressure(const std::vector<std::string>& counterFiles);

	public:
		// The files read; empty when the machine has no memory cgroup.
		const std::vector<std::string>& GetCounterFiles() const { return fFiles; }
		// True when the counters rose since the last poll (never at the first).
		bool Poll();

		// A memory warning reaches the game: "memoryWarning", then a full
		// collection.
		static void Warn(Runtime& runtime);

		// The counters' files for the lines of a /proc/PID/cgroup file.
		static std::vector<std::string> FindCounterFiles(const std::string& cgroupLines, const std::string& cgroupRoot);
		// The sum of the pressure counters in one file's text.
		static uint64_t SumCounters(const std::string& text, bool isEventsFile);

	private:
		uint64_t ReadCounters() const;

	private:
		std::vector<std::string> fFiles;
		uint64_t fLastCount;
		bool fHasCount;
};

} // namespace Kav

#endif
