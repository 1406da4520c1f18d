/*
 * Makes a playback device output for kDeviceOutput and a loopback one for any other kind, silent
 * only for kSilentOutput, and passes Lua states on to LuaLibAL.
 */
#include "Kav_OpenALMixerBackend.h"

#include "Kav_LuaLibAL.h"
#include "Kav_OpenALDeviceOutput.h"
#include "Kav_OpenALLoopbackOutput.h"

namespace Kav
{

std::unique_ptr<MMixerOutput>
OpenALMixerBackend::NewOutput(MMixerOutput::Output kind)
{
	if (MMixerOutput::kDeviceOutput == kind)
	{
		return std::unique_ptr<MMixerOutput>(new OpenALDeviceOutput());
	}
	return std::unique_ptr<MMixerOutput>(new OpenALLoopbackOutput(MMixerOutput::kSilentOutput == kind));
}

void
OpenALMixerBackend::OpenLibrary(lua_State* L)
{
	LuaLibAL::Open(L);
}

} // namespace Kav
