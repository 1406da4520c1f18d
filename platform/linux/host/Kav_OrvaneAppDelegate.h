#ifndef Kav_OrvaneAppDelegate_H
#define Kav_OrvaneAppDelegate_H

#include "OrvaneDelegate.h"

#include <functional>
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
//
// Every call into a plugin is guarded: a plugin that throws while being made
// is skipped, one that throws a C++ exception in a call is reported and the
// app goes on, and a Lua error it raises is a runtime error like any other.
class OrvaneAppDelegate
{
	public:
		// Names without an entry point are skipped silently. The delegates
		// see the app as runtime.
		OrvaneAppDelegate(OrvaneRuntime& runtime, const std::vector<std::string>& names, const std::string& pluginsDirectory);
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
		size_t Count() const { return fPlugins.size(); }

		void WillLoadMain();
		void DidLoadMain();
		// Adds each delegate's launch argument (pushLaunchArgKey, then
		// pushLaunchArgValue) to the runtime's launch arguments.
		void PushLaunchArgs(Runtime& owner, const OrvaneLaunchOptions& options);
		void DidFinishLaunching(const OrvaneLaunchOptions& options);
		void WillResignActive();
		void DidBecomeActive();
		void DidEnterBackground();
		void WillEnterForeground();
		void WillTerminate();
		void DidReceiveMemoryWarning();
		// Every delegate hears the URL and is asked whether it takes it
		// (Execute "openURL"); true when one of them took it.
		bool OpenURL(const char* url);

	private:
		struct Plugin
		{
				std::string name;
				OrvaneDelegate* delegate;
		};

		static OrvaneDelegateCreator FindCreator(const std::string& name, const std::string& pluginsDirectory);
		static OrvaneDelegate* Create(const std::string& name, OrvaneDelegateCreator creator);
		// Runs call, one call into the plugin named what. Unless keepsPushed,
		// the Lua stack is left as it was.
		void Guard(const Plugin& plugin, const char* what, const std::function<void()>& call, bool keepsPushed = false);
		// Calls each delegate's member in turn, guarded.
		void ForEach(const char* what, void (OrvaneDelegate::*member)());

	private:
		OrvaneRuntime& fRuntime;
		std::vector<Plugin> fPlugins;
};

} // namespace Kav

#endif
