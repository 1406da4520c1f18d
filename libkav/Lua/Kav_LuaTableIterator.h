#ifndef Kav_LuaTableIterator_H
#define Kav_LuaTableIterator_H

struct lua_State;

namespace Kav
{

// Walks the table at an absolute stack index from native code; the stack is
// restored when the iterator goes away.
class LuaTableIterator
{
	public:
		LuaTableIterator(lua_State* L, int index);
		virtual ~LuaTableIterator();

		LuaTableIterator(const LuaTableIterator&) = delete;
		LuaTableIterator& operator=(const LuaTableIterator&) = delete;

	public:
		// Moves to the next pair; false when the traversal is complete.
		virtual bool Next();
		// The current key or value as text when it is a string or a number,
		// else null. A number key is converted from a copy, so the traversal
		// is not disturbed.
		virtual const char* KeyString();
		virtual const char* ValueString();
		const char* ValueString(int index);

	private:
		lua_State* fL;
		int fIndex;
		int fTop;
		bool fHasPair;
};

} // namespace Kav

#endif
