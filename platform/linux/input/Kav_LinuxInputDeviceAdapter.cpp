#include "Kav_LinuxInputDevice.h"

#include "lua.h"

#include <string.h>

namespace Kav
{

int
LinuxInputDevice::OnAccessingField(lua_State* L, const char* fieldName)
{
	// SDL maps every controller it knows onto the extended gamepad layout.
	if (strcmp(fieldName, "MFiProfile") == 0)
	{
		lua_pushstring(L, "extendedGamepad");
		return 1;
	}
	return PlatformInputDevice::OnAccessingField(L, fieldName);
}

} // namespace Kav
