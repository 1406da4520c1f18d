#ifndef Kav_MEvent_H
#define Kav_MEvent_H

struct lua_State;

namespace Kav
{

class MEventSink;

// Something the engine reports to a game: it knows its Lua name, pushes itself
// as one Lua table and knows where it goes. Producers build it, hand it to
// an MEventSink (the runtime) and destroy it; it borrows what it refers to.
class MEvent
{
	public:
		virtual const char* Name() const = 0;
		// Pushes the event table; always 1.
		virtual int Push(lua_State* L) const = 0;
		// A call status or a handled truth value, depending on the class.
		virtual int Dispatch(lua_State* L, MEventSink& sink) const = 0;
		virtual ~MEvent() {}
};

} // namespace Kav

#endif
