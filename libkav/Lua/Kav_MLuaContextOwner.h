#ifndef Kav_MLuaContextOwner_H
#define Kav_MLuaContextOwner_H

struct lua_State;

namespace Kav
{

class MFrameHookHost;

// What the Lua context asks of the one who owns it: the libraries above the
// Lua bridge, the rules for reporting errors, and the bracket that native code
// holding the state takes around a call into Lua. The context sits below the
// runtime and reaches it only through this.
class MLuaContextOwner
{
	public:
		enum ErrorAlerts
		{
			// Nobody chose: alert for errors with a known line and for syntax errors.
			kAlertsUnset = -1,
			kAlertsHidden = 0,
			kAlertsShown = 1,
		};

	public:
		// Opens the engine's libraries and registers their package.preload
		// entries on the new state (collector stopped).
		virtual void OpenLibraries(lua_State* L) = 0;
		// The libraries are open; the built-in init chunk runs next.
		virtual void DidOpenLibraries(lua_State* L) = 0;
		// The built-in init chunk has run.
		virtual void DidRunInit(lua_State* L) = 0;

		virtual ErrorAlerts GetErrorAlerts() const = 0;
		// A reported error ends the application.
		virtual bool ExitsOnError() const = 0;

		// Around native code that calls into Lua outside a frame (a listener
		// called directly): the platform's bracket, and on the way out the
		// display's orphaned objects are collected. LuaCallGuard pairs them.
		virtual void WillCallLua() = 0;
		virtual void DidCallLua() = 0;
		// Where the libraries below the runtime add their frame hooks.
		virtual MFrameHookHost& GetFrameHookHost() = 0;

	protected:
		~MLuaContextOwner() {}
};

} // namespace Kav

#endif
