// The runtime of one game: it wires the display, the Lua context, the frame
// timer, the scheduler and the frame hooks, loads config.lua and main.lua,
// runs the frames, and suspends and resumes.
//
// State kept across calls: what the constructor makes and the destructor
// ends (the cached-resource table, the display, the Lua context, the frame
// timer, the scheduler), what it is given and then owns (the archive, the
// frame hooks), the suspend state and the count of nested suspensions, the
// time spent suspended, the number of the last frame, the property and
// background-activity bits, and the registry reference of the launch
// arguments. Owner: the host makes one per run (a test may make its own)
// and deletes it before the runtime delegate and the platform.
//
// Between calls: the display, the scheduler and the cached resources exist
// for the runtime's whole life. fSuspendState is kNotStarted until
// BeginRunLoop and then kRunning or kSuspended, and the frame timer runs
// only while kRunning. fSuspendCount is never negative: the counted calls
// suspend only on 0 -> 1 and resume only on 1 -> 0. GetElapsedTime leaves
// out every suspended stretch, so game time never jumps over a suspension.

#include "Kav_Runtime.h"

#include "Kav_Archive.h"
#include "Kav_AudioPlayerHook.h"
#include "Kav_CachedResource.h"
#include "Kav_Display.h"
#include "Kav_Event.h"
#include "Kav_Lua.h"
#include "Kav_LuaContext.h"
#include "Kav_LuaLibAudio.h"
#include "Kav_LuaLibDisplay.h"
#include "Kav_LuaLibGraphics.h"
#include "Kav_LuaLibMedia.h"
#include "Kav_LuaLibNative.h"
#include "Kav_LuaLibSystem.h"
#include "Kav_LuaPluginList.h"
#include "Kav_LuaPreloads.h"
#include "Kav_LuaProxy.h"
#include "Kav_LuaProxyConstant.h"
#include "Kav_LuaStackGuard.h"
#include "Kav_LuaUserdataProxy.h"
#include "Kav_MPlatform.h"
#include "Kav_MRuntimeDelegate.h"
#include "Kav_MFrameHook.h"
#include "Kav_PlatformTimer.h"
#include "Kav_LuaCallGuard.h"
#include "Kav_Scheduler.h"
#include "Kav_StageObject.h"
#include "Kav_Task.h"
#include "Kav_Time.h"

#include "lua.h"
#include "lauxlib.h"
#include "../include/OrvaneNative.h"

namespace Kav
{

static const char kArchiveName[] = "resource.orvane-archive";
// The status of a config.lua that is not there.
static const int kFileNotFound = LUA_ERRFILE;

// A number read the way the configuration reads integers: truncated, 0 for
// anything that is not a number, clamped to the int range.
static int
ToInteger(lua_State* L, int index)
{
	return lua_isnumber(L, index) ? Lua::ToClampedInt(lua_tonumber(L, index)) : 0;
}

namespace
{

// Runs the main chunk; the first task a runtime gets.
class LoadMainTask : public Task
{
	public:
		explicit LoadMainTask(Runtime& runtime) :
			fRuntime(runtime) {}

		virtual void operator()(Scheduler& sender) override
		{
			fRuntime.LoadMain();
		}

	private:
		Runtime& fRuntime;
};

} // namespace

// ----------------------------------------------------------------------------

Runtime::LoadParameters::LoadParameters() :
	flags(0),
	orientation(1),
	width(-1),
	height(-1)
{
}

Runtime::Runtime(MPlatform& platform, MCallback* frameCallback) :
	fLaunchReport(platform.GetAllocator()),
	fAllocator(platform.GetAllocator()),
	fPlatform(&platform),
	fStartTime(Kav_GetAbsoluteTime()),
	fSuspendedTime(0),
	fSuspendStartTime(0),
	fCachedResources(nullptr),
	fDisplay(nullptr),
	fLuaContext(nullptr),
	fTimer(nullptr),
	fScheduler(nullptr),
	fArchive(nullptr),
	fRunLoopBegun(false),
	fAudioHook(nullptr),
	fFPS(30),
	fSuspendState(kNotStarted),
	fSuspendCount(0),
	fProperties(0),
	fBackgroundMask(0),
	fFrameCount(0),
	fLaunchArgsRef(LUA_NOREF),
	fPluginPlatform(nullptr),
	fPluginsRef(LUA_NOREF),
	fPluginCount(0),
	fDelegate(nullptr)
{
	fCachedResources = new CachedResource(this, nullptr);
	fCachedResources->Retain();
	fDisplay = new Display(*this);
	fLuaContext = LuaContext::New(fAllocator, platform, this, this, this);
	fTimer = platform.CreateTimer(frameCallback ? *frameCallback : static_cast<MCallback&>(*this));
	fScheduler = new Scheduler(*this, fAllocator);
	if (fLuaContext)
	{
		fLuaContext->SetEventSink(this);
	}

	if (!fLuaContext || !fTimer)
	{
		platform.RaiseError(0, nullptr);
	}
}

Runtime::~Runtime()
{
	if (fDelegate)
	{
		fDelegate->WillDestroy(*this);
	}
	DispatchSystemEvent(SystemEvent::kOnAppExit);

	for (MFrameHook* hook : fFrameHooks)
	{
		hook->WillEnd(GetL());
	}

	delete fArchive;
	fArchive = nullptr;
	delete fScheduler;
	fScheduler = nullptr;

	if (fTimer)
	{
		fTimer->Stop();
		delete fTimer;
		fTimer = nullptr;
	}

	fDisplay->Teardown();

	LuaContext::Delete(fLuaContext);
	fLuaContext = nullptr;
	SetProperty(kIsMainLoaded, false);

	for (MFrameHook* hook : fFrameHooks)
	{
		hook->WillDeleteDisplay();
	}

	delete fDisplay;
	fDisplay = nullptr;

	while (!fFrameHooks.empty())
	{
		delete fFrameHooks.back();
		fFrameHooks.pop_back();
	}

	fCachedResources->Release();
	fCachedResources = nullptr;
}

// ----------------------------------------------------------------------------
// Loading

int
Runtime::LoadApplication(int flags, int orientation)
{
	LoadParameters parameters;
	parameters.flags = flags;
	parameters.orientation = orientation;
	return LoadApplication(parameters);
}

int
Runtime::LoadApplication(const LoadParameters& parameters)
{
	// Without a Lua state (reported at construction) nothing can be loaded.
	if (!fLuaContext || !PrepareLuaState())
	{
		return kLoadNoArchive;
	}
	lua_State* L = GetL();
	PushContentTable(L, parameters);
	StartApplication(L, parameters);
	SetProperty(kIsLaunched, true);
	return kLoadSuccess;
}

// Initializes the Lua state and, unless the game runs from Lua files, puts
// the resource archive's loader in place; false when there is no archive.
bool
Runtime::PrepareLuaState()
{
	String archivePath(fAllocator);
	fPlatform->PathForFile(kArchiveName, MPlatform::SystemResourceDirectory, MPlatform::kDefaultPathFlags, archivePath);

	fLuaContext->Initialize(*fPlatform, this);
	if (!IsProperty(kKeepLuaParser))
	{
		fLuaContext->DisableParser();
	}
	if (IsProperty(kUseLuaFiles))
	{
		return true;
	}
	if (archivePath.IsEmpty())
	{
		return false;
	}
	fArchive = new Archive(fAllocator, archivePath.GetString());
	Lua::InsertPackageLoader(GetL(), &Archive::LuaLoader, 1, fArchive);
	return true;
}

// Leaves the content table on the stack: config.lua's, or an empty one,
// with the size the host asked for.
void
Runtime::PushContentTable(lua_State* L, const LoadParameters& parameters)
{
	if (LoadConfig(L))
	{
		ReadContentConfig(L);
	}
	else
	{
		lua_createtable(L, 0, 2);
	}

	if (parameters.width > 0 && parameters.height > 0)
	{
		lua_pushinteger(L, parameters.width);
		lua_setfield(L, -2, "width");
		lua_pushinteger(L, parameters.height);
		lua_setfield(L, -2, "height");
	}
}

// Sets the display up from the content table on the stack, which it pops,
// adds the audio hook and schedules main.lua.
void
Runtime::StartApplication(lua_State* L, const LoadParameters& parameters)
{
	LuaCallGuard guard(*this);

	fDisplay->Initialize(L, lua_gettop(L), parameters.orientation);
	if (fDelegate)
	{
		fDelegate->DidInitDisplay(*this, L);
	}

	ReadLaunchReport(L);
	lua_pop(L, 1);

	// Raw: a metatable config.lua gave the globals has no say here.
	lua_pushliteral(L, "application");
	lua_pushnil(L);
	lua_rawset(L, LUA_GLOBALSINDEX);

	if (!(parameters.flags & kDisableAudio))
	{
		fAudioHook = new AudioPlayerHook();
		AddFrameHook(fAudioHook);
	}

	fScheduler->Append(new LoadMainTask(*this));
}

// Runs config.lua and leaves a plain copy of its content table on the stack
// (true), or leaves nothing (false). The application table is read in a
// protected call: a metamethod in it may raise, and that error is reported
// as one in config.lua itself is, with every setting at its default.
bool
Runtime::LoadConfig(lua_State* L)
{
	int status = kFileNotFound;
	if (!IsProperty(kUseLuaFiles))
	{
		status = fArchive->DoResource(L, "config.lu", 0);
	}
	else
	{
		String path(fAllocator);
		fPlatform->PathForFile("config.lua", MPlatform::ResourceDirectory, MPlatform::kTestFileExists, path);
		status = path.IsEmpty() ? kFileNotFound : fLuaContext->DoFile(path.GetString(), 0, true);
	}

	if (0 != status)
	{
		lua_settop(L, 0);
		return false;
	}

	uint16_t properties = fProperties;
	lua_pushlightuserdata(L, this);
	lua_pushcclosure(L, &ReadConfig, 1);
	if (0 != LuaContext::DoCall(L, 0, 1))
	{
		fProperties = properties;
		lua_settop(L, 0);
		return false;
	}
	if (!lua_istable(L, -1))
	{
		lua_settop(L, 0);
		return false;
	}
	return true;
}

namespace
{

// The content keys the runtime (ReadContentConfig) and the display read.
const char* const kContentKeys[] = {
	"multisample",
	"fps",
	"exitOnError",
	"audioPlayFrequency",
	"maxSources",
	"shaderPrecision",
	"width",
	"height",
	"graphicsCompatibility",
	"scale",
	"imageSuffix",
	"xAlign",
	"yAlign",
};

// Replaces the content table on the top by a plain table with its own fields
// and the content keys as Lua reads them (through an __index too), so that
// nothing reading it later can raise.
void
ReplaceWithPlainCopy(lua_State* L)
{
	int source = lua_gettop(L);
	lua_createtable(L, 0, 8);
	int copy = source + 1;
	for (lua_pushnil(L); lua_next(L, source); lua_pop(L, 1))
	{
		lua_pushvalue(L, -2);
		lua_pushvalue(L, -2);
		lua_rawset(L, copy);
	}
	for (const char* key : kContentKeys)
	{
		lua_getfield(L, source, key);
		lua_setfield(L, copy, key);
	}
	lua_replace(L, source);
}

} // namespace

// The protected part of LoadConfig (the runtime is the upvalue): returns the
// plain content table, or nil.
int
Runtime::ReadConfig(lua_State* L)
{
	Runtime* runtime = static_cast<Runtime*>(lua_touserdata(L, lua_upvalueindex(1)));
	MRuntimeDelegate* delegate = runtime->fDelegate;
	if (delegate)
	{
		delegate->InitializeConfig(*runtime, L);
	}

	lua_getglobal(L, "application");
	if (!lua_istable(L, -1))
	{
		lua_pushnil(L);
		return 1;
	}

	lua_getfield(L, -1, "showRuntimeErrors");
	runtime->SetProperty(kShowRuntimeErrorsGiven, !lua_isnil(L, -1));
	if (lua_toboolean(L, -1))
	{
		runtime->SetProperty(kShowRuntimeErrors, true);
	}
	lua_pop(L, 1);

	lua_getfield(L, -1, "content");
	if (!lua_istable(L, -1))
	{
		lua_pushnil(L);
		return 1;
	}
	ReplaceWithPlainCopy(L);
	if (delegate)
	{
		delegate->DidLoadConfig(*runtime, L);
	}
	return 1;
}

// Reads the runtime's keys of the content table on top of the stack.
void
Runtime::ReadContentConfig(lua_State* L)
{
	lua_getfield(L, -1, "multisample");
	if (lua_toboolean(L, -1))
	{
		fDisplay->SetMultisample(true);
	}
	lua_pop(L, 1);

	lua_getfield(L, -1, "fps");
	if (60 == ToInteger(L, -1))
	{
		fFPS = 60;
	}
	lua_pop(L, 1);

	lua_getfield(L, -1, "exitOnError");
	if (lua_toboolean(L, -1))
	{
		SetProperty(kExitOnError, true);
	}
	lua_pop(L, 1);

	lua_getfield(L, -1, "audioPlayFrequency");
	int frequency = ToInteger(L, -1);
	lua_pop(L, 1);

	lua_getfield(L, -1, "maxSources");
	int maxSources = ToInteger(L, -1);
	lua_pop(L, 1);
	AudioPlayerHook::Configure(frequency, maxSources);
}

// The built-in init chunk's sendLaunchAnalytics; a string result is the launch
// report. Read raw, as the application global is cleared.
void
Runtime::ReadLaunchReport(lua_State* L)
{
	int top = lua_gettop(L);
	lua_pushliteral(L, "sendLaunchAnalytics");
	lua_rawget(L, LUA_GLOBALSINDEX);
	if (lua_isfunction(L, -1) && 0 == Lua::DoCall(L, 0, 1) && lua_type(L, -1) == LUA_TSTRING)
	{
		fLaunchReport.Set(lua_tostring(L, -1));
	}
	lua_settop(L, top);
}

// ----------------------------------------------------------------------------
// Main chunk

namespace
{

// Tells the delegate that main was loaded, also when the load is left by an exception.
class DidLoadMainNotice
{
	public:
		DidLoadMainNotice(Runtime& runtime) :
			fRuntime(runtime) {}
		~DidLoadMainNotice()
		{
			MRuntimeDelegate* delegate = fRuntime.GetDelegate();
			if (delegate)
			{
				LuaStackGuard guard(fRuntime.GetL(), "DidLoadMain()");
				delegate->DidLoadMain(fRuntime);
			}
		}

	private:
		Runtime& fRuntime;
};

} // namespace

void
Runtime::LoadMain()
{
	SetProperty(kIsMainLoaded, true);

	lua_State* L = GetL();
	if (fDelegate)
	{
		LuaStackGuard guard(L, "WillLoadMain()");
		fDelegate->WillLoadMain(*this);
	}

	DidLoadMainNotice notice(*this);
	RunMain(L);
	DispatchSystemEvent(SystemEvent::kOnAppStart);
}

// Runs main with the launch arguments (or nil) as its only argument.
void
Runtime::RunMain(lua_State* L)
{
	int top = lua_gettop(L);
	if (LUA_NOREF == fLaunchArgsRef)
	{
		lua_pushnil(L);
	}
	else
	{
		lua_rawgeti(L, LUA_REGISTRYINDEX, fLaunchArgsRef);
	}

	if (IsProperty(kUseLuaFiles))
	{
		String path(fAllocator);
		fPlatform->PathForFile("main.lua", MPlatform::ResourceDirectory, MPlatform::kDefaultPathFlags, path);
		if (!path.IsEmpty())
		{
			fLuaContext->DoMainFile(path.GetString(), 0, 1);
		}
	}
	else
	{
		// Runtime errors were reported while main ran; a main.lu that cannot
		// be loaded is reported here rather than leaving an empty game.
		int status = fArchive->DoResource(L, "main.lu", 1);
		if (0 != status && LUA_ERRRUN != status && lua_gettop(L) > top && !lua_isnil(L, -1))
		{
			LuaContext::HandleError(L, LuaContext::GetErrorName(status), false);
		}
	}
	lua_settop(L, top);
}

int
Runtime::PushLaunchArgs(bool create)
{
	lua_State* L = GetL();
	if (LUA_NOREF != fLaunchArgsRef)
	{
		lua_rawgeti(L, LUA_REGISTRYINDEX, fLaunchArgsRef);
	}
	else if (create)
	{
		lua_newtable(L);
		lua_pushvalue(L, -1);
		fLaunchArgsRef = luaL_ref(L, LUA_REGISTRYINDEX);
	}
	else
	{
		lua_pushnil(L);
	}
	return 1;
}

void
Runtime::ReleaseLaunchArgs()
{
	if (LUA_NOREF == fLaunchArgsRef)
	{
		return;
	}
	luaL_unref(GetL(), LUA_REGISTRYINDEX, fLaunchArgsRef);
	fLaunchArgsRef = LUA_NOREF;
}

void
Runtime::ReadPlugins(const char* platformName)
{
	fPluginPlatform = platformName;
	if (LUA_NOREF != fPluginsRef)
	{
		luaL_unref(GetL(), LUA_REGISTRYINDEX, fPluginsRef);
		fPluginsRef = LUA_NOREF;
		fPluginCount = 0;
	}
	String path(fAllocator);
	fPlatform->PathForFile("build.settings", MPlatform::ResourceDirectory, MPlatform::kTestFileExists, path);
	if (path.IsEmpty())
	{
		return;
	}
	fPluginsRef = LuaPluginList::Read(GetL(), path.GetString(), platformName, fPluginCount);
}

int
Runtime::PushPluginsTable() const
{
	lua_State* L = GetL();
	if (LUA_NOREF == fPluginsRef)
	{
		lua_pushnil(L);
	}
	else
	{
		lua_rawgeti(L, LUA_REGISTRYINDEX, fPluginsRef);
	}
	return 1;
}

// ----------------------------------------------------------------------------
// Frames and events

void
Runtime::BeginRunLoop()
{
	fRunLoopBegun = true;
	for (MFrameHook* hook : fFrameHooks)
	{
		hook->SetFrameRate(fFPS);
	}
	fDisplay->SetDelegate(this);
	{
		LuaCallGuard guard(*this);
		fDisplay->Start();
	}

	if (fTimer)
	{
		fTimer->SetInterval(GetFrameInterval());
	}
	if (fSuspendState < kRunning)
	{
		if (fTimer)
		{
			fTimer->Start();
		}
		fSuspendState = kRunning;
	}

	if (!IsProperty(kNoImmediateFrame))
	{
		(*this)();
	}
}

void
Runtime::operator()()
{
	LuaCallGuard guard(*this);
	RunFrame();
}

void
Runtime::RunFrame()
{
	int before = fSuspendState;
	// Hooks first (finished sounds are queued), so their events go out in this pass.
	for (MFrameHook* hook : fFrameHooks)
	{
		hook->WillRunFrame();
	}
	fScheduler->Run();
	bool suspendedByTask = before < kSuspended && fSuspendState >= kSuspended;

	if (!suspendedByTask)
	{
		// The frame's events carry the number of this frame: 1 for the first.
		++fFrameCount;
		fDisplay->Update();
	}

	if (!IsProperty(kNoRendering))
	{
		fDisplay->Render();
	}
}

void
Runtime::DispatchEvent(const MEvent& event)
{
	lua_State* L = GetL();
	if (!L)
	{
		return;
	}

	LuaCallGuard guard(*this);
	event.Dispatch(L, *this);
}

void
Runtime::PostTask(Task* task)
{
	fScheduler->Append(task);
}

void
Runtime::AddFrameHook(MFrameHook* hook)
{
	fFrameHooks.push_back(hook);
	// A hook that comes after the start learns the frame rate at once.
	if (fRunLoopBegun)
	{
		hook->SetFrameRate(fFPS);
	}
}

void
Runtime::DispatchSystemEvent(int type)
{
	if (!IsProperty(kIsLaunched))
	{
		return;
	}
	SystemEvent event(type);
	DispatchEvent(event);
}

void
Runtime::DispatchInternalSystemEvent(int type)
{
	InternalSystemEvent event(type);
	DispatchEvent(event);
}

void
Runtime::Render()
{
	LuaCallGuard guard(*this);
	fDisplay->Render();
}

void
Runtime::Begin() const
{
	fPlatform->BeginRuntime(*this);
}

void
Runtime::End() const
{
	fPlatform->EndRuntime(*this);
}

void
Runtime::WillCallLua()
{
	fPlatform->BeginRuntime(*this);
}

void
Runtime::DidCallLua()
{
	fDisplay->Collect(GetL());
	fPlatform->EndRuntime(*this);
}

void
Runtime::WillDispatchFrameEvent(const Display& display)
{
	double elapsedMS = GetElapsedMS();
	for (MFrameHook* hook : fFrameHooks)
	{
		hook->WillDispatchFrameEvent(elapsedMS);
	}
}

void
Runtime::DrawDebugLayer(Renderer& renderer)
{
	for (MFrameHook* hook : fFrameHooks)
	{
		hook->DrawDebugLayer(renderer);
	}
}

// ----------------------------------------------------------------------------
// The Lua context's owner

void
Runtime::OpenLibraries(lua_State* L)
{
	Lua::RegisterModuleLoaders(L, LuaPreloads::GetList(), 0);
	int top = lua_gettop(L);
	LuaProxy::Initialize(L);
	LuaProxyConstant::Initialize(L);
	LuaUserdataProxy::Initialize(L);
	OrvaneLibraryInitialize(L);
	LuaLibSystem::Open(L);
	lua_settop(L, top);
	LuaLibDisplay::Initialize(L, *fDisplay);
	lua_settop(L, top);
	LuaLibGraphics::Initialize(L, *fDisplay);
	lua_settop(L, top);
	LuaLibNative::Open(L);
	lua_settop(L, top);
	LuaLibMedia::Open(L);
	lua_settop(L, top);
	LuaLibAudio::Open(L);
	lua_settop(L, top);
}

void
Runtime::DidOpenLibraries(lua_State* L)
{
	if (fDelegate)
	{
		fDelegate->DidInitLuaLibraries(*this);
	}
}

// Runtime._stage: the proxy of the display's current stage.
void
Runtime::DidRunInit(lua_State* L)
{
	int top = lua_gettop(L);
	lua_getglobal(L, "Runtime");
	if (lua_istable(L, -1))
	{
		LuaLibDisplay::PushProxy(L, *fDisplay->GetStage());
		lua_setfield(L, -2, "_stage");
	}
	lua_settop(L, top);
}

MLuaContextOwner::ErrorAlerts
Runtime::GetErrorAlerts() const
{
	if (!IsProperty(kShowRuntimeErrorsGiven))
	{
		return kAlertsUnset;
	}
	return IsProperty(kShowRuntimeErrors) ? kAlertsShown : kAlertsHidden;
}

bool
Runtime::ExitsOnError() const
{
	return IsProperty(kExitOnError);
}

bool
Runtime::IsHandlingError() const
{
	return fLuaContext && fLuaContext->IsHandlingError();
}

void
Runtime::Collect() const
{
	if (!fLuaContext)
	{
		return;
	}
	fLuaContext->Collect();
	fDisplay->Collect(GetL());
}

// ----------------------------------------------------------------------------
// Suspend and resume

void
Runtime::SuspendTimer()
{
	if (kRunning == fSuspendState && fTimer)
	{
		fTimer->Stop();
	}
	if (fSuspendState <= kRunning)
	{
		fSuspendState = kSuspended;
		fSuspendStartTime = Kav_GetAbsoluteTime();
	}
}

void
Runtime::ResumeTimer()
{
	if (kSuspended != fSuspendState)
	{
		return;
	}

	uint64_t now = Kav_GetAbsoluteTime();
	if (now > fSuspendStartTime)
	{
		fSuspendedTime += now - fSuspendStartTime;
	}
	fSuspendStartTime = 0;
	if (fTimer)
	{
		fTimer->Start();
	}
	fSuspendState = kRunning;
}

void
Runtime::SuspendCore()
{
	SuspendTimer();
	SuspendHooks(false);
	fPlatform->Suspend();
}

void
Runtime::SuspendHooks(bool keepAudio)
{
	for (MFrameHook* hook : fFrameHooks)
	{
		hook->Suspend(keepAudio);
	}
}

void
Runtime::Suspend(bool sendApplicationEvents)
{
	int before = fSuspendState;
	bool wasRunning = kRunning == before;
	if (wasRunning && fDelegate)
	{
		fDelegate->WillSuspend(*this);
	}

	// The public event comes first on suspend.
	if (sendApplicationEvents && kRunning == fSuspendState)
	{
		DispatchSystemEvent(SystemEvent::kOnAppSuspend);
		DispatchInternalSystemEvent(SystemEvent::kOnAppSuspend);
	}

	if (0 != fBackgroundMask)
	{
		// The platform keeps its background activity, and audio plays on when asked to.
		SuspendHooks((fBackgroundMask & kBackgroundAudio) != 0);
		SuspendTimer();
	}
	else
	{
		SuspendCore();
	}

	if (wasRunning && fDelegate && kSuspended == fSuspendState)
	{
		fDelegate->DidSuspend(*this);
	}
}

void
Runtime::ResumeCore()
{
	bool wasSuspended = kSuspended == fSuspendState;
	if (wasSuspended)
	{
		if (fDelegate)
		{
			fDelegate->WillResume(*this);
		}
		if (kSuspended == fSuspendState)
		{
			ResumeTimer();
		}
	}

	for (MFrameHook* hook : fFrameHooks)
	{
		hook->Resume();
	}
	fPlatform->Resume();

	if (wasSuspended && fDelegate && kRunning == fSuspendState)
	{
		fDelegate->DidResume(*this);
	}
}

void
Runtime::Resume(bool sendApplicationEvents)
{
	ResumeCore();
	fBackgroundMask = 0;

	// The public event comes last on resume.
	if (sendApplicationEvents && kRunning == fSuspendState)
	{
		DispatchInternalSystemEvent(SystemEvent::kOnAppResume);
		DispatchSystemEvent(SystemEvent::kOnAppResume);
	}
}

void
Runtime::SuspendCounted(bool sendApplicationEvents)
{
	if (1 == ++fSuspendCount)
	{
		Suspend(sendApplicationEvents);
	}
}

void
Runtime::ResumeCounted(bool sendApplicationEvents)
{
	if (fSuspendCount <= 0)
	{
		return;
	}
	if (0 == --fSuspendCount)
	{
		Resume(sendApplicationEvents);
	}
}

uint64_t
Runtime::GetElapsedTime() const
{
	uint64_t now = kSuspended == fSuspendState ? fSuspendStartTime : Kav_GetAbsoluteTime();
	uint64_t elapsed = now > fStartTime ? now - fStartTime : 0;
	// Everything since the start may have been spent suspended (a pause
	// from the first instant, on a clock that stood still meanwhile): the
	// game's clock is then at 0, never back at the whole span.
	return elapsed > fSuspendedTime ? elapsed - fSuspendedTime : 0;
}

double
Runtime::GetElapsedMS() const
{
	return Kav_AbsoluteToMicroseconds(GetElapsedTime()) / 1000.0;
}

void
Runtime::SetProperty(uint16_t mask, bool set)
{
	fProperties = set ? (fProperties | mask) : (fProperties & ~mask);
}

void
Runtime::SetBackgroundActivity(uint32_t mask, bool set)
{
	fBackgroundMask = set ? (fBackgroundMask | mask) : (fBackgroundMask & ~mask);
}

// ----------------------------------------------------------------------------
// Cached resources: a table in the registry under this runtime's address.

CachedResource*
Runtime::GetResource(const char* key) const
{
	return CachedResource::Lookup(GetL(), this, key);
}

void
Runtime::SetResource(CachedResource* resource, const char* key)
{
	CachedResource::Store(GetL(), this, *fCachedResources, resource, key);
}

Kav_Allocator*
Runtime::GetAllocator() const
{
	return fAllocator;
}

void
Runtime::MarkUsed(CachedResource* resource)
{
	if (resource)
	{
		resource->MoveBefore(*fCachedResources);
	}
}

lua_State*
Runtime::PushResourceTable() const
{
	lua_State* L = GetL();
	if (L)
	{
		CachedResource::PushTable(L, this);
	}
	return L;
}

MixerPlayer*
Runtime::GetAudioPlayer() const
{
	return fAudioHook ? fAudioHook->GetPlayer() : nullptr;
}

lua_State*
Runtime::GetL() const
{
	return fLuaContext ? fLuaContext->L() : nullptr;
}

} // namespace Kav
