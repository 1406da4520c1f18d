#ifndef Kav_MNativeProperties_H
#define Kav_MNativeProperties_H

struct lua_State;

namespace Kav
{

// The keys a native view answers itself (a text field's text, a web view's
// url...). The native property tables ask it before the display-object keys.
class MNativeProperties
{
	public:
		// The number of values pushed; 0 when the key is not the view's.
		virtual int ValueForKey(lua_State* L, const char* key) const = 0;
		// True when the view handled the key.
		virtual bool SetValueForKey(lua_State* L, const char* key, int valueIndex) = 0;

	protected:
		~MNativeProperties() {}
};

} // namespace Kav

#endif
