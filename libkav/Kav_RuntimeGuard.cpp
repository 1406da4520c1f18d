/*
 * Pairs WillCallLua with DidCallLua by scope, so early returns also close the bracket.
 */
#include "Kav_RuntimeGuard.h"

#include "Kav_Runtime.h"

namespace Kav
{

RuntimeGuard::RuntimeGuard(Runtime& runtime) :
	fRuntime(runtime)
{
	fRuntime.WillCallLua();
}

RuntimeGuard::~RuntimeGuard()
{
	fRuntime.DidCallLua();
}

} // namespace Kav
