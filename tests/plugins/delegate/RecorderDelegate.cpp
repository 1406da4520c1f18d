// A delegate plugin that logs every life-cycle call it gets, one line each
// ("recorderA: WillLoadMain"), so a test can read their order from the log.
// Built once per name (RECORDER_NAME); it adds launchArgs[RECORDER_NAME] and
// takes the URLs whose scheme is its name.
#include "OrvaneDelegate.h"
#include "OrvaneNative.h"

#include <string.h>

#define RECORDER_STRING2(x) #x
#define RECORDER_STRING(x) RECORDER_STRING2(x)
#define RECORDER_ENTRY2(name) OrvaneDelegateCreate_##name
#define RECORDER_ENTRY(name) RECORDER_ENTRY2(name)

namespace
{

const char kName[] = RECORDER_STRING(RECORDER_NAME);

class RecorderDelegate : public OrvaneDelegate
{
	public:
		RecorderDelegate() { OrvaneLog("%s: created", kName); }
		virtual ~RecorderDelegate() { OrvaneLog("%s: deleted", kName); }

		virtual void WillLoadMain(OrvaneRuntime& runtime) override
		{
			OrvaneLog("%s: WillLoadMain%s", kName, runtime.L() ? "" : " without Lua");
		}
		virtual void DidLoadMain(OrvaneRuntime& runtime) override
		{
			float x = 10.0f;
			float y = 20.0f;
			runtime.OrvanePointToWindowPoint(x, y);
			OrvaneLog("%s: DidLoadMain, content 10,20 at window %g,%g", kName, x, y);
		}

		virtual int Execute(OrvaneRuntime& runtime, const char* command, const OrvaneLaunchOptions* options) override
		{
			if (strcmp(command, "pushLaunchArgKey") == 0)
			{
				lua_pushstring(runtime.L(), kName);
				return 1;
			}
			if (strcmp(command, "pushLaunchArgValue") == 0 && options)
			{
				lua_pushfstring(runtime.L(), "%s saw %s", kName, options->url ? options->url : "no url");
				return 1;
			}
			// URLs of its own scheme are its own.
			if (strcmp(command, "openURL") == 0 && options && options->url
				&& strncmp(options->url, kName, strlen(kName)) == 0 && options->url[strlen(kName)] == ':')
			{
				OrvaneLog("%s: takes %s", kName, options->url);
				return 1;
			}
			return 0;
		}

		virtual void DidFinishLaunching(const OrvaneLaunchOptions& options) override
		{
			OrvaneLog("%s: DidFinishLaunching %s", kName, options.url ? options.url : "(no url)");
		}
		virtual void WillResignActive() override { OrvaneLog("%s: WillResignActive", kName); }
		virtual void DidBecomeActive() override { OrvaneLog("%s: DidBecomeActive", kName); }
		virtual void DidEnterBackground() override { OrvaneLog("%s: DidEnterBackground", kName); }
		virtual void WillEnterForeground() override { OrvaneLog("%s: WillEnterForeground", kName); }
		virtual void WillTerminate() override { OrvaneLog("%s: WillTerminate", kName); }
		virtual void DidReceiveMemoryWarning() override { OrvaneLog("%s: DidReceiveMemoryWarning", kName); }
		virtual void OpenURL(const char* url) override { OrvaneLog("%s: OpenURL %s", kName, url); }
};

} // namespace

extern "C" __attribute__((visibility("default"))) OrvaneDelegate*
RECORDER_ENTRY(RECORDER_NAME)(void)
{
	return new RecorderDelegate();
}
