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
//
// State kept across calls: the session open (the runtime it began with, and
// whether it suspended it) and the listener. A session is open from
// BeginSession to its completion or EndSession; a second BeginSession while
// one is open goes on with it. A completion closes its session before it
// calls the listener, so a listener that shows the interface again opens a
// session of its own, with its own listener, that the first one's end never
// touches; the first session's resume still comes after the call.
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
		// The platform object shows its interface. Shown again before it
		// answered, the session open goes on (suspended once).
		void BeginSession(MSuspendCounter& runtime);
		// The interface went away without a result.
		void EndSession();
		// Delivers the result: a function listener gets (event), a table its
		// field "completion" with (table, event). Ends the session.
		void DispatchCompletion(AddPropertiesCallback addProperties, void* data);

		bool IsProperty(uint32_t mask) const { return 0 != (fProviderProperties & mask); }

	private:
		// Closes the session open: returns the runtime it suspended, to be
		// resumed, or null.
		MSuspendCounter* CloseSession();

	private:
		MSuspendCounter* fRuntime;
		// The open session suspended fRuntime.
		bool fIsSuspending;
		uint32_t fProviderProperties;
};

} // namespace Kav

#endif
