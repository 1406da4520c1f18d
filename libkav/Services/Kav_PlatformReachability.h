#ifndef Kav_PlatformReachability_H
#define Kav_PlatformReachability_H

#include "Kav_EventSources.h"
#include "Kav_LuaStateHandle.h"

namespace Kav
{

// The platform's watch on one network address. Every answer is false until a
// platform implementation knows better; networkStatus events read them.
class PlatformReachability : public MEventReachability
{
	public:
		explicit PlatformReachability(const LuaStateHandle& handle) :
			fLuaState(handle) {}
		virtual ~PlatformReachability() {}

	public:
		virtual bool IsValid() const { return false; }
		virtual bool IsReachable() const override { return false; }
		virtual bool IsConnectionRequired() const override { return false; }
		virtual bool IsConnectionOnDemand() const override { return false; }
		virtual bool IsInteractionRequired() const override { return false; }
		virtual bool IsReachableViaCellular() const override { return false; }
		virtual bool IsReachableViaWiFi() const override { return false; }

	public:
		const LuaStateHandle& GetLuaStateHandle() const { return fLuaState; }

	protected:
		LuaStateHandle fLuaState;
};

} // namespace Kav

#endif
