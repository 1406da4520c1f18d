#include "Kav_OrvaneAppDelegate.h"

#include "Kav_LinuxAppInfo.h"
#include "Kav_Log.h"
#include "Kav_Runtime.h"
#include "LinuxLoader.h"

#include "lua.h"

#include <ctype.h>
#include <dlfcn.h>
#include <string.h>
#include <sys/stat.h>

namespace Kav
{

namespace
{

// A name becomes part of a file name in the plugins folder: nothing that
// could lead out of it.
bool
IsPluginName(const std::string& name)
{
	if (name.empty() || name[0] == '.') { return false; }
	for (char c : name)
	{
		if (!isalnum((unsigned char)c) && c != '.' && c != '_' && c != '-') { return false; }
	}
	return true;
}

} // namespace

std::string
OrvaneAppDelegate::EntryPointName(const char* name)
{
	std::string entry = ORVANE_DELEGATE_ENTRY_PREFIX;
	for (const char* c = name; c && *c; c++) { entry += *c == '.' ? '_' : *c; }
	return entry;
}

OrvaneDelegateCreator
OrvaneAppDelegate::FindCreator(const std::string& name, const std::string& pluginsDirectory)
{
	std::string entry = EntryPointName(name.c_str());
	void* creator = dlsym(RTLD_DEFAULT, entry.c_str());
	if (creator) { return reinterpret_cast<OrvaneDelegateCreator>(creator); }

	if (pluginsDirectory.empty()) { return nullptr; }
	std::string path = pluginsDirectory + "/" + Orvane::LinuxLoader::FrameworkName(name.c_str());
	struct stat info;
	if (stat(path.c_str(), &info) != 0) { return nullptr; }
	// The library stays open: its delegate lives until the app ends, and Lua
	// may hold functions of the same library.
	void* handle = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
	if (!handle)
	{
		Kav_Log("WARNING: the delegate plugin '%s' cannot be loaded: %s", path.c_str(), dlerror());
		return nullptr;
	}
	return reinterpret_cast<OrvaneDelegateCreator>(dlsym(handle, entry.c_str()));
}

OrvaneAppDelegate::OrvaneAppDelegate(const std::vector<std::string>& names, const std::string& pluginsDirectory)
{
	for (const std::string& name : names)
	{
		if (!IsPluginName(name))
		{
			Kav_Log("WARNING: OrvaneDelegates: '%s' is not a plugin name (letters, digits, '.', '_', '-')", name.c_str());
			continue;
		}
		OrvaneDelegateCreator creator = FindCreator(name, pluginsDirectory);
		OrvaneDelegate* delegate = creator ? creator() : nullptr;
		if (delegate) { fDelegates.push_back(delegate); }
	}
}

OrvaneAppDelegate::~OrvaneAppDelegate()
{
	for (OrvaneDelegate* delegate : fDelegates) { delete delegate; }
}

bool
OrvaneAppDelegate::HandlesUrl(const LinuxAppInfo& info, const char* url)
{
	const LinuxAppInfo::Value* types = info.Find("CFBundleURLTypes");
	if (!url || !types || types->type != LinuxAppInfo::Value::kArray) { return false; }
	for (const LinuxAppInfo::Value& type : types->items)
	{
		const LinuxAppInfo::Value* schemes = type.Find("CFBundleURLSchemes");
		if (!schemes || schemes->type != LinuxAppInfo::Value::kArray) { continue; }
		for (const LinuxAppInfo::Value& scheme : schemes->items)
		{
			if (scheme.type != LinuxAppInfo::Value::kString) { continue; }
			if (strncmp(url, scheme.text.c_str(), scheme.text.size()) == 0) { return true; }
		}
	}
	return false;
}

void
OrvaneAppDelegate::WillLoadMain(OrvaneRuntime& runtime)
{
	for (OrvaneDelegate* delegate : fDelegates) { delegate->WillLoadMain(runtime); }
}

void
OrvaneAppDelegate::DidLoadMain(OrvaneRuntime& runtime)
{
	for (OrvaneDelegate* delegate : fDelegates) { delegate->DidLoadMain(runtime); }
}

void
OrvaneAppDelegate::PushLaunchArgs(OrvaneRuntime& runtime, Runtime& owner, const OrvaneLaunchOptions& options)
{
	lua_State* L = owner.GetL();
	if (!L) { return; }
	for (OrvaneDelegate* delegate : fDelegates)
	{
		int top = lua_gettop(L);
		bool hasKey = delegate->Execute(runtime, "pushLaunchArgKey", nullptr) > 0
			&& lua_gettop(L) > top && lua_type(L, -1) == LUA_TSTRING;
		if (hasKey)
		{
			int key = lua_gettop(L);
			bool hasValue = delegate->Execute(runtime, "pushLaunchArgValue", &options) > 0 && lua_gettop(L) > key;
			int value = lua_gettop(L);
			if (hasValue && owner.PushLaunchArgs(true))
			{
				lua_pushvalue(L, key);
				lua_pushvalue(L, value);
				lua_settable(L, -3);
			}
		}
		lua_settop(L, top);
	}
}

void
OrvaneAppDelegate::DidFinishLaunching(const OrvaneLaunchOptions& options)
{
	for (OrvaneDelegate* delegate : fDelegates) { delegate->DidFinishLaunching(options); }
}

void
OrvaneAppDelegate::WillResignActive()
{
	for (OrvaneDelegate* delegate : fDelegates) { delegate->WillResignActive(); }
}

void
OrvaneAppDelegate::DidBecomeActive()
{
	for (OrvaneDelegate* delegate : fDelegates) { delegate->DidBecomeActive(); }
}

void
OrvaneAppDelegate::DidEnterBackground()
{
	for (OrvaneDelegate* delegate : fDelegates) { delegate->DidEnterBackground(); }
}

void
OrvaneAppDelegate::WillEnterForeground()
{
	for (OrvaneDelegate* delegate : fDelegates) { delegate->WillEnterForeground(); }
}

void
OrvaneAppDelegate::WillTerminate()
{
	for (OrvaneDelegate* delegate : fDelegates) { delegate->WillTerminate(); }
}

void
OrvaneAppDelegate::DidReceiveMemoryWarning()
{
	for (OrvaneDelegate* delegate : fDelegates) { delegate->DidReceiveMemoryWarning(); }
}

void
OrvaneAppDelegate::OpenURL(const char* url)
{
	for (OrvaneDelegate* delegate : fDelegates) { delegate->OpenURL(url); }
}

} // namespace Kav
