#include "Kav_RuntimeGuard.h"

#include "Kav_Display.h"
#include "Kav_LuaContext.h"
#include "Kav_MPlatform.h"
#include "Kav_Runtime.h"

namespace Kav
{

RuntimeGuard::RuntimeGuard(Runtime& runtime) :
	fRuntime(runtime),
	fPlatform(runtime.GetPlatform())
{
	fPlatform.BeginRuntime(fRuntime);
}

RuntimeGuard::~RuntimeGuard()
{
	fRuntime.GetDisplay().Collect(fRuntime.GetL());
	fPlatform.EndRuntime(fRuntime);
}

} // namespace Kav
