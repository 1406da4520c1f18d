#ifndef Kav_LuaNetworkStatusMonitor_H
#define Kav_LuaNetworkStatusMonitor_H

#include "Kav_LinuxReachability.h"

#include "OrvaneNative.h"

#include <string>

namespace Kav
{

// The monitor of one host of network.setStatusListener: it sends its
// listener a networkStatus event whenever the platform's monitor reports.
class LuaNetworkStatusMonitor : public MReachabilityObserver
{
	public:
		LuaNetworkStatusMonitor(lua_State* L, const char* address);
		virtual ~LuaNetworkStatusMonitor();

		LuaNetworkStatusMonitor(const LuaNetworkStatusMonitor&) = delete;
		LuaNetworkStatusMonitor& operator=(const LuaNetworkStatusMonitor&) = delete;

	public:
		// Takes the reference; null detaches the listener.
		void SetListener(lua_State* L, OrvaneLuaRef listener);
		void InvokeCallback() const;
		// Calls the listener with the event table on the top of the stack.
		void DispatchEvent(lua_State* L) const;
		// Fills the event table on the top of the stack.
		void PushStatus(lua_State* L) const;

	public:
		virtual void ReachabilityDidChange(const LinuxReachability& reachability) override;

	private:
		static int Dispatch(lua_State* L);

	private:
		lua_State* fLuaState;
		OrvaneLuaRef fListener;
		LinuxReachability fReachability;
};

} // namespace Kav

#endif
