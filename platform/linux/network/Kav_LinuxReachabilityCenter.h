#ifndef Kav_LinuxReachabilityCenter_H
#define Kav_LinuxReachabilityCenter_H

#include "Kav_LinuxRunLoop.h"

#include <vector>

namespace Kav
{

class LinuxReachability;

// The live reachability monitors and the kernel's route notices, pumped by
// the main run loop while a monitor exists.
class LinuxReachabilityCenter : public MRunLoopSource
{
	public:
		static LinuxReachabilityCenter& Shared();

	public:
		void Add(LinuxReachability* monitor);
		void Remove(LinuxReachability* monitor);
		virtual void Pump() override;

	private:
		LinuxReachabilityCenter();
		virtual ~LinuxReachabilityCenter();
		void OpenRouteNotices();
		bool ReadRouteNotices();
		bool Contains(const LinuxReachability* monitor) const;

	private:
		std::vector<LinuxReachability*> fMonitors;
		int fNetlink;
};

} // namespace Kav

#endif
