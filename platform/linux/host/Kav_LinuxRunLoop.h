#ifndef Kav_LinuxRunLoop_H
#define Kav_LinuxRunLoop_H

#include <vector>

namespace Kav
{

// Work the host's loop drives once per frame slot, also while the runtime is
// suspended: network transfers, reachability notices.
class MRunLoopSource
{
	public:
		virtual ~MRunLoopSource() {}
		virtual void Pump() = 0;
};

// The main thread's run loop. Sources may come and go while it pumps.
class LinuxRunLoop
{
	public:
		static LinuxRunLoop& Main();

	public:
		void AddSource(MRunLoopSource* source);
		void RemoveSource(MRunLoopSource* source);
		void Pump();

	private:
		std::vector<MRunLoopSource*> fSources;
};

} // namespace Kav

#endif
