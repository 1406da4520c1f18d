// physics.newParticleSystem.

#include "Kav_LuaLibPhysics.h"

#include "Kav_Display.h"
#include "Kav_LuaContext.h"
#include "Kav_LuaLibDisplay.h"
#include "Kav_ParticleSystemObject.h"
#include "Kav_MEventSink.h"

#include "lua.h"
#include "lauxlib.h"

#include <memory>

namespace Kav
{

int
LuaLibPhysics::newParticleSystem(lua_State* L)
{
	// Without an unlocked world nothing is made and Lua gets no value back.
	if (!NeedUnlockedWorld(L, "physics.newParticleSystem()"))
	{
		return 0;
	}
	Display& display = LuaContext::GetEventSink(L)->GetDisplay();
	// Lua errors unwind through here: the object must not outlive them.
	std::unique_ptr<ParticleSystemObject> system(new ParticleSystemObject());
	system->Initialize(L, display);
	if (!system->GetSolver())
	{
		// luaL_error does not return; the return only satisfies the compiler.
		return luaL_error(L, "Invalid ParticleSystemObject.");
	}
	// release() gives up ownership here, so the unique_ptr no longer deletes the object once it is
	// handed to the display.
	return LuaLibDisplay::AddToParentAndPush(L, display, system.release(), nullptr);
}

} // namespace Kav
