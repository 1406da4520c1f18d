#ifndef Kav_PlatformNotifier_H
#define Kav_PlatformNotifier_H

#include "Kav_LuaStateHandle.h"
#include "Kav_ValidityHandle.h"

namespace Kav
{

class MEvent;

// Holds the one Lua listener (a function or a table) of a platform object
// that finishes work asynchronously, and delivers events to it: at once, or at
// the next scheduler pass so that Lua runs on the main thread inside a frame.
class PlatformNotifier
{
	public:
		PlatformNotifier(const LuaStateHandle& handle, bool keepListener);
		// Virtual so that an owner of a subclass may delete it through this base.
		virtual ~PlatformNotifier();

		PlatformNotifier(const PlatformNotifier&) = delete;
		PlatformNotifier& operator=(const PlatformNotifier&) = delete;

	public:
		// A function is called with the event; a table through its field name,
		// with the table as self. A one-shot listener is released first.
		virtual void InvokeListener(const char* name, const MEvent& event);

	public:
		// Replaces the listener with the function or table at index of L, the
		// calling state (a coroutine's arguments are on its own stack, not the
		// main one); any other value leaves none.
		void SetListener(lua_State* L, int index);
		void SetListenerReference(int ref);
		void ReleaseListener();
		bool HasListener() const { return kNoListener != fListenerRef; }
		lua_State* GetLuaState() const { return fLuaState.GetLuaState(); }

		// Takes ownership of event: it is delivered at the next scheduler pass,
		// or deleted at once when there is no listener or no state.
		void ScheduleDispatch(MEvent* event);

		// Valid while this notifier exists; queued dispatches test it.
		const ValidityHandle& GetValidity() const { return fValidity; }

	protected:
		// Pushes the listener ready for a call of its field name: returns the
		// argument count before the event (0 function, 1 table), or -1 with
		// nothing pushed when there is nothing to call.
		int PushListener(lua_State* L, const char* name) const;
		int GetListenerRef() const { return fListenerRef; }

	protected:
		enum
		{
			kNoListener = -2
		};

	private:
		LuaStateHandle fLuaState;
		int fListenerRef;
		bool fKeepListener;
		ValidityHandle fValidity;
};

} // namespace Kav

#endif
