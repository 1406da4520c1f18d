#ifndef Kav_LinuxRuntimeDelegate_H
#define Kav_LinuxRuntimeDelegate_H

#include "Kav_MRuntimeDelegate.h"

#include <string>

namespace Kav
{

class LinuxAppDelegate;
class Runtime;

// The application's runtime delegate: preloads the socket and file-system
// modules, gives config.lua's application.metadata.appId a value and tells
// the application (its splash and delegate plugins) about main.lua.
class LinuxRuntimeDelegate : public MRuntimeDelegate
{
	public:
		LinuxRuntimeDelegate(const char* appId);

	public:
		virtual void DidInitLuaLibraries(const Runtime& sender) override;
		virtual void InitializeConfig(const Runtime& sender, lua_State* L) override;
		virtual void WillLoadMain(const Runtime& sender) override;
		virtual void DidLoadMain(const Runtime& sender) override;

	public:
		// Not owned; null for none.
		void SetAppDelegate(LinuxAppDelegate* app) { fApp = app; }
		LinuxAppDelegate* GetAppDelegate() const { return fApp; }
		// The app delegate of a runtime run by this platform; null otherwise.
		static LinuxAppDelegate* AppDelegateOf(const Runtime& runtime);

	public:
		// What DidInitLuaLibraries does, for a bare Lua state.
		static void RegisterPreloads(lua_State* L);
		// What InitializeConfig does, for a bare Lua state.
		static void SetApplicationId(lua_State* L, const char* appId);

	private:
		std::string fAppId;
		LinuxAppDelegate* fApp;
};

} // namespace Kav

#endif
