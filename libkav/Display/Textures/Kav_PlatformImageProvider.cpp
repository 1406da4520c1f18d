/*
 * Passes the Lua state handle on to the modal interaction base.
 */
#include "Kav_PlatformImageProvider.h"

namespace Kav
{

PlatformImageProvider::PlatformImageProvider(const LuaStateHandle& handle) :
	Super(handle)
{
}

PlatformImageProvider::~PlatformImageProvider()
{
}

} // namespace Kav
