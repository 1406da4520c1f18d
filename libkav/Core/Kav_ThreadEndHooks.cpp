#include "Kav_ThreadEndHooks.h"

#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

namespace Kav
{

namespace
{

struct Entry
{
		std::thread::id thread;
		ThreadEndHooks::Hook hook;
		void* context;
};

// Every thread's hooks, in the order they were added.
struct Registry
{
		std::mutex mutex;
		std::vector<Entry> entries;
};

// Never destroyed: hooks run while the process ends.
Registry&
GetRegistry()
{
	static Registry* sRegistry = new Registry;
	return *sRegistry;
}

// Takes the calling thread's last added hook out; false when it has none. A
// hook may add or remove hooks: none is called under the lock.
bool
TakeLast(Entry& entry)
{
	Registry& registry = GetRegistry();
	std::lock_guard<std::mutex> lock(registry.mutex);
	std::thread::id self = std::this_thread::get_id();
	for (auto it = registry.entries.rbegin(); it != registry.entries.rend(); ++it)
	{
		if (it->thread != self) { continue; }
		entry = *it;
		registry.entries.erase(std::next(it).base());
		return true;
	}
	return false;
}

// One per thread that added a hook; destroyed as the thread ends.
struct Runner
{
		~Runner()
		{
			Entry entry;
			while (TakeLast(entry)) { entry.hook(entry.context); }
		}
};

} // namespace

void
ThreadEndHooks::Add(Hook hook, void* context)
{
	static thread_local Runner sRunner;
	Registry& registry = GetRegistry();
	std::lock_guard<std::mutex> lock(registry.mutex);
	registry.entries.push_back(Entry{ std::this_thread::get_id(), hook, context });
}

void
ThreadEndHooks::Remove(Hook hook, void* context)
{
	Registry& registry = GetRegistry();
	std::lock_guard<std::mutex> lock(registry.mutex);
	auto removed = std::remove_if(registry.entries.begin(), registry.entries.end(), [&](const Entry& entry)
		{ return entry.hook == hook && entry.context == context; });
	registry.entries.erase(removed, registry.entries.end());
}

} // namespace Kav
