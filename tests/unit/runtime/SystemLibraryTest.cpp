/*
 * Checks the system library from both sides: Lua snippets go through Eval, and the C++ helpers are
 * called directly on the same Lua state. SetUp loads an application with an empty main.lua but
 * neither begins the run loop nor runs a frame, so what a test finds comes from loading and from
 * its own calls. Eval returns a Lua error as text instead of failing, so tests that drop its
 * result rely on a later check of flags, registry or output.
 */
#include "RuntimeTestSupport.h"

#include "Kav_LuaLibSystem.h"
#include "Kav_LuaLibPhysics.h"
#include "Kav_PhysicsWorld.h"

using namespace RuntimeTest;
using Kav::PhysicsWorld;

namespace
{

class SystemLibraryTest : public RuntimeFixture
{
	protected:
		void SetUp() override
		{
			RuntimeFixture::SetUp();
			WriteFile("main.lua", "");
			MakeRuntime();
			ASSERT_EQ(Kav::Runtime::kLoadSuccess, Load());
		}

		// Reads the flags afresh from the physics world of the runtime's Lua state, so each check
		// sees what the last Eval did.
		uint32_t PhysicsFlags() const { return Kav::LuaLibPhysics::GetPhysicsWorld(fRuntime->GetL()).GetFlags(); }
};

TEST_F(SystemLibraryTest, CollisionSourcesSwitchThePhysicsListenerBits)
{
	// The name is the last argument.
	Eval("system.beginListener('accelerometer', 'collision')");
	EXPECT_EQ((uint32_t)PhysicsWorld::kCollisionListener, PhysicsFlags());
	Eval("system.beginListener('postCollision')");
	Eval("system.beginListener('particleCollision')");
	Eval("system.beginListener('preCollision')");
	EXPECT_EQ((uint32_t)(PhysicsWorld::kCollisionListener | PhysicsWorld::kPreCollisionListener
				  | PhysicsWorld::kPostCollisionListener | PhysicsWorld::kParticleCollisionListener),
		PhysicsFlags());

	Eval("system.endListener('collision')");
	Eval("system.endListener('postCollision')");
	// With 42 in last place the call names no collision source, so the two remaining bits must
	// survive it.
	Eval("system.endListener('collision', 42)");
	EXPECT_EQ((uint32_t)(PhysicsWorld::kPreCollisionListener | PhysicsWorld::kParticleCollisionListener), PhysicsFlags());
}

TEST_F(SystemLibraryTest, EventSourceNames)
{
	EXPECT_EQ(1, Kav::LuaLibSystem::EventTypeForName("accelerometer"));
	EXPECT_EQ(9, Kav::LuaLibSystem::EventTypeForName("particleCollision"));
	EXPECT_EQ(14, Kav::LuaLibSystem::EventTypeForName("mouse"));
	// Names match by exact case; an unknown name and a null pointer both give -1.
	EXPECT_EQ(-1, Kav::LuaLibSystem::EventTypeForName("Accelerometer"));
	EXPECT_EQ(-1, Kav::LuaLibSystem::EventTypeForName(nullptr));
}

TEST_F(SystemLibraryTest, DirectoryConstantsMapBackToTheirDirectories)
{
	lua_State* L = fRuntime->GetL();
	const char* base = Kav::LuaLibSystem::DirectoryConstantBase();
	struct Case
	{
			const void* value;
			int directory;
	};
	// A constant is an address whose offset from the base is the directory number: base + 11 gives
	// 11. Offset 12 is already out of range and gives 0, as does an unrelated address.
	const Case cases[] = {
		{ base + 11, 11 },
		{ base + 7, 7 },
		{ base + 12, 0 },
		{ base + 40, 0 },
		{ &cases, 0 },
	};
	for (const Case& c : cases)
	{
		lua_pushlightuserdata(L, const_cast<void*>(c.value));
		EXPECT_EQ(c.directory, Kav::LuaLibSystem::ToDirectory(L, -1));
		lua_pop(L, 1);
	}
	lua_pushnumber(L, 1);
	// A number is no directory constant, so the default 2 comes back and not the pushed 1.
	EXPECT_EQ(2, Kav::LuaLibSystem::ToDirectoryOrDefault(L, -1, 2));
	lua_pop(L, 1);

	EXPECT_EQ("true", Eval("system.DocumentsDirectory ~= system.ResourceDirectory"));
	EXPECT_TRUE(Kav::LuaLibSystem::IsWritableDirectory(11));
	EXPECT_FALSE(Kav::LuaLibSystem::IsWritableDirectory(0));
}

TEST_F(SystemLibraryTest, RegisteringANumberNameKeepsTheRegistryReferences)
{
	lua_State* L = fRuntime->GetL();
	lua_pushstring(L, "held");
	int ref = luaL_ref(L, LUA_REGISTRYINDEX);

	// The reference is spliced in without quotes, so Lua passes a number. The registry must then
	// hold two separate entries: the number key still has "held", and the same digits as a string
	// key have the table.
	EXPECT_EQ("true", Eval("system.__proxyregister(" + std::to_string(ref) + ", { })"));
	lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
	EXPECT_STREQ("held", lua_tostring(L, -1));
	lua_getfield(L, LUA_REGISTRYINDEX, std::to_string(ref).c_str());
	EXPECT_TRUE(lua_istable(L, -1));
	lua_pop(L, 2);
	luaL_unref(L, LUA_REGISTRYINDEX, ref);
}

TEST_F(SystemLibraryTest, BadBaseDirectoryWarnsWithTheTypeName)
{
	testing::internal::CaptureStdout();
	Eval("system.pathForFile('main.lua', 5)");
	Eval("system.pathForFile('main.lua', nil)");
	std::string output = testing::internal::GetCapturedStdout();
	EXPECT_NE(std::string::npos, output.find("WARNING: "));
	EXPECT_NE(std::string::npos, output.find("system.pathForFile: invalid base directory (expected constant got a number)"));
	// Equal first and last positions mean a single warning, so the nil base directory gave none.
	EXPECT_EQ(output.find("WARNING: "), output.rfind("WARNING: "));
}

} // namespace
