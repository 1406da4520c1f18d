// A delegate plugin that fails: built as "throwsWhenMade", whose entry point
// throws, and as "throwsInCalls", whose calls throw C++ exceptions of several
// kinds or raise a Lua error. The host must go on around both.
#include "OrvaneDelegate.h"
#include "OrvaneNative.h"

#include "lauxlib.h"

#include <stdexcept>
#include <string.h>

#define THROWER_ENTRY2(name) OrvaneDelegateCreate_##name
#define THROWER_ENTRY(name) THROWER_ENTRY2(name)

namespace
{

class ThrowingDelegate : public OrvaneDelegate
{
	public:
		ThrowingDelegate()
		{
			if (THROWS_WHEN_MADE) { throw std::runtime_error("no licence"); }
		}

		virtual void WillLoadMain(OrvaneRuntime&) override { throw 7; }
		virtual void DidLoadMain(OrvaneRuntime& runtime) override { luaL_error(runtime.L(), "the plugin's Lua error"); }
		virtual int Execute(OrvaneRuntime& runtime, const char* command, const OrvaneLaunchOptions*) override
		{
			// Half a launch argument: the key is pushed, then the call fails.
			if (strcmp(command, "pushLaunchArgKey") == 0)
			{
				lua_pushstring(runtime.L(), "thrower");
				throw std::logic_error("no value for the key");
			}
			return 0;
		}
		virtual void OpenURL(const char* url) override { throw std::runtime_error(std::string("cannot open ") + url); }
		virtual void WillTerminate() override { throw "a text"; }
};

} // namespace

extern "C" __attribute__((visibility("default"))) OrvaneDelegate*
THROWER_ENTRY(THROWER_NAME)(void)
{
	return new ThrowingDelegate();
}
