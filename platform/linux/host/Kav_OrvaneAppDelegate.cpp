#include "Kav_OrvaneAppDelegate.h"

#include "Kav_LinuxAppInfo.h"
#include "Kav_Log.h"
#include "Kav_LuaContext.h"
#include "Kav_Runtime.h"
#include "Kav_LuaPluginLoader.h"
#include "Kav_RegularFile.h"

#include "lua.h"

#include <exception>

#include <ctype.h>
#include <dlfcn.h>
#include <string.h>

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

const char kUnknownException[] = "an unknown exception";

// What a call into a plugin threw, empty when it returned. Without a Lua
// state no Lua error can come: every exception is the plugin's own.
std::string
CallWithoutLua(const std::function<void()>& call)
{
	try
	{
		call();
	}
	catch (const std::exception& e)
	{
		return e.what();
	}
	catch (...)
	{
		return kUnknownException;
	}
	return std::string();
}

struct GuardedCall
{
		const std::function<void()>* call;
		std::string failure;
};

// The body of a guarded call run as a Lua function: what the plugin pushes is
// its result. A thrown text is left to Lua, which throws its own errors as
// texts and reports a plugin's text as the failure.
int
RunGuardedCall(lua_State* L)
{
	GuardedCall* guarded = static_cast<GuardedCall*>(lua_touserdata(L, 1));
	lua_settop(L, 0);
	try
	{
		(*guarded->call)();
	}
	catch (const std::exception& e)
	{
		guarded->failure = e.what();
	}
	catch (const char*)
	{
		throw;
	}
	catch (...)
	{
		guarded->failure = kUnknownException;
	}
	return lua_gettop(L);
}

// The call run as a Lua function, so that a Lua error the plugin raises goes
// to the Lua context's handler as the game's own would (that handler reports
// it); what it threw otherwise. Unless keepsPushed, the stack is left as it
// was.
std::string
CallInLua(lua_State* L, const std::function<void()>& call, bool keepsPushed)
{
	GuardedCall guarded = { &call, std::string() };
	int top = lua_gettop(L);
	lua_pushcfunction(L, &RunGuardedCall);
	lua_pushlightuserdata(L, &guarded);
	int status = LuaContext::DoCall(L, 1, LUA_MULTRET);
	if (status != 0 && status != LUA_ERRRUN)
	{
		const char* message = lua_tostring(L, -1);
		guarded.failure = message ? message : kUnknownException;
	}
	if (status != 0 || !keepsPushed) { lua_settop(L, top); }
	return guarded.failure;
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
	std::string path = pluginsDirectory + "/" + LuaPluginLoader::FrameworkName(name.c_str());
	// dlopen opens only by name; a FIFO there would keep it waiting for ever.
	if (!RegularFile::CanOpen(path.c_str())) { return nullptr; }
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

OrvaneDelegate*
OrvaneAppDelegate::Create(const std::string& name, OrvaneDelegateCreator creator)
{
	OrvaneDelegate* delegate = nullptr;
	std::string failure = CallWithoutLua([&]
		{ delegate = creator(); });
	if (!failure.empty()) { Kav_Log("ERROR: the delegate plugin '%s' could not be made: %s", name.c_str(), failure.c_str()); }
	return delegate;
}

OrvaneAppDelegate::OrvaneAppDelegate(OrvaneRuntime& runtime, const std::vector<std::string>& names,
	const std::string& pluginsDirectory) :
	fRuntime(runtime)
{
	for (const std::string& name : names)
	{
		if (!IsPluginName(name))
		{
			Kav_Log("WARNING: OrvaneDelegates: '%s' is not a plugin name (letters, digits, '.', '_', '-')", name.c_str());
			continue;
		}
		OrvaneDelegateCreator creator = FindCreator(name, pluginsDirectory);
		OrvaneDelegate* delegate = creator ? Create(name, creator) : nullptr;
		if (delegate) { fPlugins.push_back(Plugin{ name, delegate }); }
	}
}

OrvaneAppDelegate::~OrvaneAppDelegate()
{
	for (const Plugin& plugin : fPlugins) { delete plugin.delegate; }
}

void
OrvaneAppDelegate::Guard(const Plugin& plugin, const char* what, const std::function<void()>& call, bool keepsPushed)
{
	lua_State* L = fRuntime.L();
	std::string failure = L ? CallInLua(L, call, keepsPushed) : CallWithoutLua(call);
	if (!failure.empty()) { Kav_Log("ERROR: the delegate plugin '%s' failed in %s: %s", plugin.name.c_str(), what, failure.c_str()); }
}

void
OrvaneAppDelegate::ForEach(const char* what, void (OrvaneDelegate::*member)())
{
	for (const Plugin& plugin : fPlugins)
	{
		Guard(plugin, what, [&]
			{ (plugin.delegate->*member)(); });
	}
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
OrvaneAppDelegate::WillLoadMain()
{
	for (const Plugin& plugin : fPlugins)
	{
		Guard(plugin, "WillLoadMain", [&]
			{ plugin.delegate->WillLoadMain(fRuntime); });
	}
}

void
OrvaneAppDelegate::DidLoadMain()
{
	for (const Plugin& plugin : fPlugins)
	{
		Guard(plugin, "DidLoadMain", [&]
			{ plugin.delegate->DidLoadMain(fRuntime); });
	}
}

void
OrvaneAppDelegate::PushLaunchArgs(Runtime& owner, const OrvaneLaunchOptions& options)
{
	lua_State* L = owner.GetL();
	if (!L) { return; }
	for (const Plugin& plugin : fPlugins)
	{
		int top = lua_gettop(L);
		int answer = 0;
		Guard(
			plugin, "Execute", [&]
			{ answer = plugin.delegate->Execute(fRuntime, "pushLaunchArgKey", nullptr); },
			true);
		bool hasKey = answer > 0 && lua_gettop(L) > top && lua_type(L, -1) == LUA_TSTRING;
		if (hasKey)
		{
			int key = lua_gettop(L);
			answer = 0;
			Guard(
				plugin, "Execute", [&]
				{ answer = plugin.delegate->Execute(fRuntime, "pushLaunchArgValue", &options); },
				true);
			bool hasValue = answer > 0 && lua_gettop(L) > key;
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
	for (const Plugin& plugin : fPlugins)
	{
		Guard(plugin, "DidFinishLaunching", [&]
			{ plugin.delegate->DidFinishLaunching(options); });
	}
}

void
OrvaneAppDelegate::WillResignActive()
{
	ForEach("WillResignActive", &OrvaneDelegate::WillResignActive);
}

void
OrvaneAppDelegate::DidBecomeActive()
{
	ForEach("DidBecomeActive", &OrvaneDelegate::DidBecomeActive);
}

void
OrvaneAppDelegate::DidEnterBackground()
{
	ForEach("DidEnterBackground", &OrvaneDelegate::DidEnterBackground);
}

void
OrvaneAppDelegate::WillEnterForeground()
{
	ForEach("WillEnterForeground", &OrvaneDelegate::WillEnterForeground);
}

void
OrvaneAppDelegate::WillTerminate()
{
	ForEach("WillTerminate", &OrvaneDelegate::WillTerminate);
}

void
OrvaneAppDelegate::DidReceiveMemoryWarning()
{
	ForEach("DidReceiveMemoryWarning", &OrvaneDelegate::DidReceiveMemoryWarning);
}

// Every delegate hears the URL, also after one took it: the message goes to
// all of them, and any one may take it.
bool
OrvaneAppDelegate::OpenURL(const char* url)
{
	OrvaneLaunchOptions options = { url };
	bool isTaken = false;
	for (const Plugin& plugin : fPlugins)
	{
		Guard(plugin, "OpenURL", [&]
			{ plugin.delegate->OpenURL(url); });
		int answer = 0;
		Guard(plugin, "Execute", [&]
			{ answer = plugin.delegate->Execute(fRuntime, "openURL", &options); });
		isTaken = isTaken || answer > 0;
	}
	return isTaken;
}

} // namespace Kav
