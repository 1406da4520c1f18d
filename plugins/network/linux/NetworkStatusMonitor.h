#ifndef Orvane_NetworkStatusMonitor_H
#define Orvane_NetworkStatusMonitor_H

#include "Kav_LinuxReachability.h"

#include "OrvaneNative.h"

#include <string>

namespace Orvane
{

// The monitor of one host of network.setStatusListener: it sends its
// listener a networkStatus event whenever the platform's monitor reports.
class NetworkStatusMonitor : public Kav::MReachabilityObserver
{
	public:
		NetworkStatusMonitor(lua_State* L, const char* address);
		virtual ~NetworkStatusMonitor();

		NetworkStatusMonitor(const NetworkStatusMonitor&) = delete;
		NetworkStatusMonitor& operator=(const NetworkStatusMonitor&) = delete;

	public:
		// Takes the reference; null detaches the listener.
		void SetListener(lua_State* L, OrvaneLuaRef listener);
		void InvokeCallback() const;
		// Calls the listener with the event table on the top of the stack.
		void DispatchEvent(lua_State* L) const;
		// Fills the event table on the top of the stack.
		void PushStatus(lua_State* L) const;
		const Kav::LinuxReachability& GetReachability() const { return fReachability; }

	public:
		virtual void ReachabilityDidChange(const Kav::LinuxReachability& reachability) override;

	private:
		static int Dispatch(lua_State* L);

	private:
		lua_State* fLuaState;
		OrvaneLuaRef fListener;
		Kav::LinuxReachability fReachability;
};

} // namespace Orvane

#endif
