#ifndef Kav_OrvaneAppDelegate_H
#define Kav_OrvaneAppDelegate_H

#include "OrvaneDelegate.h"

#include <string>
#include <vector>

namespace Kav
{

class LinuxAppInfo;
class Runtime;

// The game's delegate plugins (OrvaneDelegate.h), one instance per name of
// the Info.json array OrvaneDelegates, in that order. Each life-cycle call
// reaches every one of them in that order; the host calls these at its own
// points of the life cycle.
class OrvaneAppDelegate
{
	public:
		// Names without an entry point are skipped silently.
		OrvaneAppDelegate(const std::vector<std::string>& names, const std::string& pluginsDirectory);
		~OrvaneAppDelegate();

		OrvaneAppDelegate(const OrvaneAppDelegate&) = delete;
		OrvaneAppDelegate& operator=(const OrvaneAppDelegate&) = delete;

	public:
		// Whether the game takes the URL: its text begins with one of the
		// URL schemes of Info.json (CFBundleURLTypes, each with its array
		// CFBundleURLSchemes). A prefix test, as the system makes it.
		static bool HandlesUrl(const LinuxAppInfo& info, const char* url);

		// Where a delegate of that name is looked for.
		static std::string EntryPointName(const char* name);

	public:
		size_t Count() const { return fDelegates.size(); }

		void WillLoadMain(OrvaneRuntime& runtime);
		void DidLoadMain(OrvaneRuntime& runtime);
		// Adds each delegate's launch argument (pushLaunchArgKey, then
		// pushLaunchArgValue) to the runtime's launch arguments.
		void PushLaunchArgs(OrvaneRuntime& runtime, Runtime& owner, const OrvaneLaunchOptions& options);
		void DidFinishLaunching(const OrvaneLaunchOptions& options);
		void WillResignActive();
		void DidBecomeActive();
		void DidEnterBackground();
		void WillEnterForeground();
		void WillTerminate();
		void DidReceiveMemoryWarning();
		void OpenURL(const char* url);

	private:
		static OrvaneDelegateCreator FindCreator(const std::string& name, const std::string& pluginsDirectory);

	private:
		std::vector<OrvaneDelegate*> fDelegates;
};

} // namespace Kav

#endif
