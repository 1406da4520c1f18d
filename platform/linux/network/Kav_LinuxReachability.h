#ifndef Kav_LinuxReachability_H
#define Kav_LinuxReachability_H

#include "Kav_PlatformReachability.h"

#include <memory>
#include <stdint.h>
#include <string>

namespace Kav
{

class LinuxReachability;

// Told when a monitor reports; without one the monitor dispatches a
// networkStatus event through the runtime.
class MReachabilityObserver
{
	public:
		virtual ~MReachabilityObserver() {}
		virtual void ReachabilityDidChange(const LinuxReachability& reachability) = 0;
};

// Watches whether one host or address can be reached. The host is resolved,
// and its route looked up, on a worker thread; the kernel's route and address
// notices start a new look-up for every monitor. A change seen by any monitor
// makes every monitor report; a monitor that saw none reports once, 5 s after
// it was made, so a listener always hears the first state.
class LinuxReachability : public PlatformReachability
{
	public:
		// The flag bits of a look-up.
		enum Flag : uint32_t
		{
			kTransientConnection = 1,
			kReachable = 2,
			kConnectionRequired = 4,
			kConnectionOnTraffic = 8,
			kInterventionRequired = 0x10,
			kConnectionOnDemand = 0x20,
			kIsLocalAddress = 0x10000,
			kIsDirect = 0x20000,
			kIsWWAN = 0x40000,
		};

		// The link kinds of StatusForFlags.
		enum Status
		{
			kNotReachable = 0,
			kReachableViaWWAN = 1,
			kReachableViaWiFi = 2,
		};

		static const char kLocalWiFiKey[];
		static const uint64_t kFirstReportDelayMs = 5000;

	public:
		LinuxReachability(const LuaStateHandle& handle, const char* address, MReachabilityObserver* observer = nullptr);
		virtual ~LinuxReachability();

	public:
		static int StatusForFlags(uint32_t flags, bool isLocalWiFiKey);
		// The flags of a look-up of address, made on the calling thread: an
		// address or host that resolves and has a route is reachable.
		static uint32_t FlagsForAddress(const std::string& address);
		// Whether this machine has a default route, and over which link.
		static uint32_t InternetFlags();

	public:
		virtual bool IsValid() const override { return !fAddress.empty(); }
		virtual bool IsReachable() const override;
		virtual bool IsConnectionRequired() const override;
		virtual bool IsConnectionOnDemand() const override;
		virtual bool IsInteractionRequired() const override;
		virtual bool IsReachableViaCellular() const override;
		virtual bool IsReachableViaWiFi() const override;

	public:
		const std::string& GetAddress() const { return fAddress; }
		uint32_t GetFlags() const { return fFlags; }
		bool HasReported() const { return fHasReported; }

	private:
		friend class LinuxReachabilityCenter;
		struct Probe;

		int Status() const { return StatusForFlags(fFlags, fAddress == kLocalWiFiKey); }
		void StartProbe();
		// True when a finished look-up changed the flags.
		bool CollectProbe();
		void Report();

	private:
		std::string fAddress;
		MReachabilityObserver* fObserver;
		std::shared_ptr<Probe> fProbe;
		bool fProbeAgain;
		uint32_t fFlags;
		bool fHasReported;
		uint64_t fCreated;
};

} // namespace Kav

#endif
