#ifndef DisplayTestSupport_H
#define DisplayTestSupport_H

#include "TestPlatform.h"

#include "Kav_Display.h"
#include "Kav_GroupObject.h"
#include "Kav_LuaLibSystem.h"
#include "Kav_LuaProxy.h"
#include "Kav_PlatformSurface.h"
#include "Kav_RectObject.h"
#include "Kav_Runtime.h"
#include "Kav_Scene.h"
#include "Kav_StageObject.h"

#include "lua.h"
#include "lualib.h"

#include <gtest/gtest.h>

namespace DisplayTest
{

// A runtime without a screen surface: the display has its scene and stages
// but no renderer, and the runtime's bare Lua state has no libraries.
class DisplayFixture : public testing::Test
{
	protected:
		DisplayFixture() :
			fRuntime(fPlatform) {}

		Kav::Display& GetDisplay() { return fRuntime.GetDisplay(); }
		Kav::Scene& GetScene() { return GetDisplay().GetScene(); }
		Kav::StageObject& GetStage() { return *GetDisplay().GetStage(); }
		Kav_Allocator* GetAllocator() { return fPlatform.GetAllocator(); }

		Kav::GroupObject* NewGroup(Kav::GroupObject& parent)
		{
			Kav::GroupObject* group = new Kav::GroupObject(GetAllocator(), nullptr);
			parent.Insert(-1, group, false);
			return group;
		}

		Kav::RectObject* NewRect(Kav::GroupObject& parent, float width = 10.0f, float height = 10.0f)
		{
			Kav::RectObject* rect = Kav::RectObject::NewRect(GetAllocator(), width, height);
			parent.Insert(-1, rect, false);
			return rect;
		}

		// Brings the content matrices and bounds of the stage's tree up to date.
		void UpdateStage()
		{
			Kav::Matrix identity;
			GetStage().UpdateTransform(identity);
			GetStage().Prepare(GetDisplay());
		}

	protected:
		Kav::TestPlatform fPlatform;
		Kav::Runtime fRuntime;
};

// The runtime's bare state with what display object proxies need, as the
// runtime sets it up: the standard libraries, the "Proxy" metatable, and
// Runtime._proxy routed through the system library's hooks.
class ProxyFixture : public DisplayFixture
{
	protected:
		void SetUp() override
		{
			L = fRuntime.GetL();
			luaL_openlibs(L);
			Kav::LuaProxy::Initialize(L);
			lua_newtable(L);
			lua_newtable(L);
			lua_pushcfunction(L, Kav::LuaLibSystem::__proxyindex);
			lua_setfield(L, -2, "__index");
			lua_pushcfunction(L, Kav::LuaLibSystem::__proxynewindex);
			lua_setfield(L, -2, "__newindex");
			lua_setfield(L, -2, "_proxy");
			lua_setglobal(L, "Runtime");
		}

	protected:
		lua_State* L = nullptr;
};

// A surface that only counts its presents.
class CountingSurface : public Kav::PlatformSurface
{
	public:
		virtual void SetCurrent() override {}
		virtual void Flush() override { ++fFlushCount; }
		virtual int Width() const override { return 320; }
		virtual int Height() const override { return 480; }

		int fFlushCount = 0;
};

} // namespace DisplayTest

#endif
