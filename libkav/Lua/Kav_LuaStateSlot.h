#ifndef Kav_LuaStateSlot_H
#define Kav_LuaStateSlot_H

struct lua_State;

namespace Kav
{

// A value C code reaches often (an interned name, a shared metatable), kept
// referenced by each state in a numbered slot of its record: pushing it
// reads one registry slot instead of hashing a name or a key. Meant for
// static instances; each takes a process-wide number when constructed, and
// a state holds a value there once it is set. States not made by
// LuaContext have no slots: Push finds nothing and Set keeps nothing.
class LuaStateSlot
{
	public:
		LuaStateSlot();

		LuaStateSlot(const LuaStateSlot&) = delete;
		LuaStateSlot& operator=(const LuaStateSlot&) = delete;

	public:
		// Pushes the state's value and answers true; pushes nothing and
		// answers false when the state holds none.
		bool Push(lua_State* L) const;
		// Keeps the value at index for the life of the state (replacing the
		// one held); false when the state has no slots.
		bool Set(lua_State* L, int index) const;

	private:
		int fNumber;
};

} // namespace Kav

#endif
