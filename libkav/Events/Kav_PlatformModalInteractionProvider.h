#ifndef Kav_PlatformModalInteractionProvider_H
#define Kav_PlatformModalInteractionProvider_H

#include "Kav_PlatformNotifier.h"

#include <stdint.h>

struct lua_State;

namespace Kav
{

class MSuspendCounter;

// A platform interface that covers the game while it is shown (pickers, the
// full-screen video player): the runtime is suspended meanwhile, and the one
// listener receives at most one "completion" event.
class PlatformModalInteractionProvider : public PlatformNotifier
{
	public:
		typedef PlatformNotifier Super;

		enum
		{
			// Keeps the runtime running while the interface is shown.
			kDoNotSuspend = 0x80000000
		};

		// Sets the result's fields on the event table on the top of the stack.
		typedef void (*AddPropertiesCallback)(lua_State* L, void* data);

	public:
		PlatformModalInteractionProvider(const LuaStateHandle& handle);
		virtual ~PlatformModalInteractionProvider();

	public:
		virtual void SetProperty(uint32_t mask, bool set);

	public:
		// The platform object shows its interface.
		void BeginSession(MSuspendCounter& runtime);
		// The interface went away without a result.
		void EndSession();
		// Delivers the result: a function listener gets (event), a table its
		// field "completion" with (table, event). Ends the session.
		void DispatchCompletion(AddPropertiesCallback addProperties, void* data);

		bool IsProperty(uint32_t mask) const { return 0 != (fProviderProperties & mask); }

	private:
		void ResumeRuntime();

	private:
		MSuspendCounter* fRuntime;
		uint32_t fProviderProperties;
};

} // namespace Kav

#endif
