#ifndef Kav_MLuaUserdataAdapter_H
#define Kav_MLuaUserdataAdapter_H

struct lua_State;

namespace Kav
{

class LuaUserdataProxy;
class StringHash;

// Answers the Lua fields of one kind of native object exposed as userdata.
// Each adapter class has one static instance.
class MLuaUserdataAdapter
{
	public:
		// Pushes the value of key and returns how many values were pushed; 0
		// when the key is not one of the adapter's own.
		virtual int ValueForKey(const LuaUserdataProxy& sender, lua_State* L, const char* key) const = 0;
		// True when the key was one of the adapter's own.
		virtual bool SetValueForKey(const LuaUserdataProxy& sender, lua_State* L, const char* key, int valueIndex) const = 0;
		// Told once, before the proxy lets go of the object.
		virtual void WillFinalize(const LuaUserdataProxy& sender) const = 0;
		// The adapter's key set, walked to list every key.
		virtual const StringHash& GetHash(lua_State* L) const = 0;

	protected:
		virtual ~MLuaUserdataAdapter() {}
};

} // namespace Kav

#endif
