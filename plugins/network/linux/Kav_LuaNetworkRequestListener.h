#ifndef Kav_LuaNetworkRequestListener_H
#define Kav_LuaNetworkRequestListener_H

#include "OrvaneNative.h"

#include <stdint.h>
#include <string>

namespace Kav
{

class NetworkRequestState;

// A request's listener. A phase repeated within the interval is not sent, so
// "began" and "ended" always arrive and "progress" at most once a second.
class LuaNetworkRequestListener
{
	public:
		static const uint64_t kMinNotificationIntervalMs = 1000;

	public:
		// Takes the reference.
		LuaNetworkRequestListener(lua_State* L, OrvaneLuaRef reference);
		~LuaNetworkRequestListener();

		LuaNetworkRequestListener(const LuaNetworkRequestListener&) = delete;
		LuaNetworkRequestListener& operator=(const LuaNetworkRequestListener&) = delete;

	public:
		// True when the listener was called.
		bool Notify(const NetworkRequestState& state);
		// The Lua state goes away: nothing more is sent. The listener's
		// reference is released now, while the state still exists.
		void Invalidate();

	private:
		static int Dispatch(lua_State* L);

	private:
		lua_State* fLuaState;
		OrvaneLuaRef fLuaReference;
		uint64_t fLastNotificationTime;
		std::string fLastNotificationPhase;
};

} // namespace Kav

#endif
