/*
 * Passes the Lua state handle to the base class and adds nothing.
 */
#include "Kav_PlatformVideoProvider.h"

namespace Kav
{

PlatformVideoProvider::PlatformVideoProvider(const LuaStateHandle& handle) :
	Super(handle)
{
}

PlatformVideoProvider::~PlatformVideoProvider()
{
}

} // namespace Kav
