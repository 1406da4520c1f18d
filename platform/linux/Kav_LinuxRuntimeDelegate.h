#ifndef Kav_LinuxRuntimeDelegate_H
#define Kav_LinuxRuntimeDelegate_H

#include "Kav_MRuntimeDelegate.h"

#include <string>

namespace Kav
{

// The application's runtime delegate: preloads the socket and file-system
// modules and gives config.lua's application.metadata.appId a value.
class LinuxRuntimeDelegate : public MRuntimeDelegate
{
	public:
		LinuxRuntimeDelegate(const char* appId);

	public:
		virtual void DidInitLuaLibraries(const Runtime& sender) override;
		virtual void InitializeConfig(const Runtime& sender, lua_State* L) override;

	public:
		// What DidInitLuaLibraries does, for a bare Lua state.
		static void RegisterPreloads(lua_State* L);
		// What InitializeConfig does, for a bare Lua state.
		static void SetApplicationId(lua_State* L, const char* appId);

	private:
		std::string fAppId;
};

} // namespace Kav

#endif
