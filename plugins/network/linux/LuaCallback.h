#ifndef Orvane_LuaCallback_H
#define Orvane_LuaCallback_H

#include "OrvaneNative.h"

#include <stdint.h>
#include <string>

namespace Orvane
{

class NetworkRequestState;

// A request's listener. A phase repeated within the interval is not sent, so
// "began" and "ended" always arrive and "progress" at most once a second.
class LuaCallback
{
	public:
		static const uint64_t kMinNotificationIntervalMs = 1000;

	public:
		// Takes the reference.
		LuaCallback(lua_State* L, OrvaneLuaRef reference);
		~LuaCallback();

		LuaCallback(const LuaCallback&) = delete;
		LuaCallback& operator=(const LuaCallback&) = delete;

	public:
		// True when the listener was called.
		bool callWithNetworkRequestState(const NetworkRequestState& state);
		// The Lua state goes away: nothing more is sent. The listener's
		// reference is released now, while the state still exists.
		void invalidate();

	private:
		static int Dispatch(lua_State* L);

	private:
		lua_State* fLuaState;
		OrvaneLuaRef fLuaReference;
		uint64_t fLastNotificationTime;
		std::string fLastNotificationPhase;
};

} // namespace Orvane

#endif
