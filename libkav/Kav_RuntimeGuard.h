#ifndef Kav_RuntimeGuard_H
#define Kav_RuntimeGuard_H

namespace Kav
{

class Runtime;

// The platform bracket around native code that calls into Lua outside a frame
// (native alerts, native listener calls, the display's start): the platform's
// BeginRuntime now; the display's collection and EndRuntime when it closes
// (Runtime::WillCallLua and DidCallLua; LuaCallGuard is the same below the
// runtime).
class RuntimeGuard
{
	public:
		RuntimeGuard(Runtime& runtime);
		~RuntimeGuard();

		RuntimeGuard(const RuntimeGuard&) = delete;
		RuntimeGuard& operator=(const RuntimeGuard&) = delete;

	private:
		Runtime& fRuntime;
};

} // namespace Kav

#endif
