#ifndef Kav_Runtime_H
#define Kav_Runtime_H

#include "Kav_Allocator.h"
#include "Kav_MCachedResourceLibrary.h"
#include "Kav_MCallback.h"
#include "Kav_MCriticalSection.h"
#include "Kav_MDisplayDelegate.h"
#include "Kav_MDisplayOwner.h"
#include "Kav_MEventSink.h"
#include "Kav_MFrameHookHost.h"
#include "Kav_MLuaContextOwner.h"
#include "Kav_MSuspendCounter.h"
#include "Kav_String.h"

#include <stdint.h>

#include <vector>

struct lua_State;

namespace Kav
{

class Archive;
class AudioPlayerHook;
class CachedResource;
class Display;
class LuaContext;
class MEvent;
class MFrameHook;
class MPlatform;
class MRuntimeDelegate;
class MixerPlayer;
class PlatformTimer;
class Renderer;
class Scheduler;
class Task;

// The engine instance the platform layer creates once per view. It owns the
// display, the Lua context, the frame timer, the scheduler, the resource
// archive and the frame hooks of the subsystems (the physics world), and
// holds the audio player while it lives.
//
// The platform drives it in this order: construct, set the delegate and the
// property bits, LoadApplication, fill the launch arguments, BeginRunLoop,
// then one operator() per frame.
class Runtime : public MCallback,
				public MCachedResourceLibrary,
				public MCriticalSection,
				public MDisplayDelegate,
				public MDisplayOwner,
				public MEventSink,
				public MFrameHookHost,
				public MLuaContextOwner,
				public MSuspendCounter
{
	public:
		enum Property
		{
			kIgnoreOrientationChanges = 0x1,
			kIsLaunched = 0x4,
			kIsMainLoaded = 0x8,
			kExitOnError = 0x20,
			kShowRuntimeErrors = 0x40,
			kKeepLuaParser = 0x80,
			kNoImmediateFrame = 0x200,
			kNoRendering = 0x400,
			kUseLuaFiles = 0x800,
			kShowRuntimeErrorsGiven = 0x4000,
		};

		// Activities that go on in the background while suspended.
		enum BackgroundActivity
		{
			kBackgroundAudio = 0x1,
			kBackgroundLocation = 0x2,
			kBackgroundVoIP = 0x8,
		};

		enum SuspendState
		{
			kNotStarted = -1,
			kRunning = 0,
			kSuspended = 1,
		};

		enum LoadFlag
		{
			// Do not take a use of the audio player.
			kDisableAudio = 0x4,
		};

		enum LoadResult
		{
			kLoadSuccess = 0,
			kLoadNoArchive = 1,
		};

		struct LoadParameters
		{
				LoadParameters();

				int flags;
				int orientation; // a device orientation code
				// Replace content.width and content.height only when both are > 0.
				int width;
				int height;
		};

	public:
		// The frame timer calls frameCallback when given, else this runtime.
		Runtime(MPlatform& platform, MCallback* frameCallback = nullptr);
		virtual ~Runtime();

		Runtime(const Runtime&) = delete;
		Runtime& operator=(const Runtime&) = delete;

	public:
		// MCallback: one frame.
		virtual void operator()() override;

		// MCachedResourceLibrary (GetAllocator also for MDisplayOwner)
		virtual CachedResource* GetResource(const char* key) const override;
		virtual void SetResource(CachedResource* resource, const char* key) override;
		virtual Kav_Allocator* GetAllocator() const override;
		virtual void MarkUsed(CachedResource* resource) override;

		// MCriticalSection and MDisplayOwner: the platform's runtime bracket.
		virtual void Begin() const override;
		virtual void End() const override;

		// MDisplayDelegate: steps the physics world before enterFrame and
		// draws it in the debug draw modes.
		virtual void WillDispatchFrameEvent(const Display& display) override;
		virtual void DrawDebugLayer(Renderer& renderer) override;

		// MLuaContextOwner: the engine's libraries, the error rules and the
		// bracket around calls into Lua.
		virtual void OpenLibraries(lua_State* L) override;
		virtual void DidOpenLibraries(lua_State* L) override;
		virtual void DidRunInit(lua_State* L) override;
		virtual ErrorAlerts GetErrorAlerts() const override;
		virtual bool ExitsOnError() const override;
		virtual void WillCallLua() override;
		virtual void DidCallLua() override;
		virtual MFrameHookHost& GetFrameHookHost() override { return *this; }

		// MDisplayOwner (with GetPlatform, GetL, GetElapsedTime, GetElapsedMS
		// and GetFPS below)
		virtual MEventSink& GetEventSink() override { return *this; }
		virtual bool IsMainLoaded() const override { return IsProperty(kIsMainLoaded); }
		virtual bool IgnoresOrientationChanges() const override { return IsProperty(kIgnoreOrientationChanges); }

	public:
		void SetDelegate(MRuntimeDelegate* delegate) { fDelegate = delegate; }
		MRuntimeDelegate* GetDelegate() const { return fDelegate; }

		int LoadApplication(const LoadParameters& parameters);
		int LoadApplication(int flags, int orientation);

		// Run by the main-load task in the first frame.
		void LoadMain();

		// Pushes the launch-arguments table (nil when there is none and create
		// is false); always returns 1.
		int PushLaunchArgs(bool create);
		void ReleaseLaunchArgs();

		// The plugin list of the game's build.settings, read for the named
		// platform (an entry naming its platforms is taken only when it names
		// this one): a list of { pluginName, publisherId,
		// isSupportedOnThisPlatform, json }. No list without the file, or
		// when it does not run cleanly or has no plugins table.
		void ReadPlugins(const char* platformName);
		// Pushes the list, nil when there is none; always returns 1.
		int PushPluginsTable() const;
		bool HasPlugins() const { return fPluginCount > 0; }

		void BeginRunLoop();

		// MEventSink: the event bracket used by every producer of events.
		virtual void DispatchEvent(const MEvent& event) override;
		virtual void PostTask(Task* task) override;

		// MFrameHookHost: also handed to the libraries through the Lua context.
		virtual void AddFrameHook(MFrameHook* hook) override;
		virtual int GetFrameRate() const override { return fFPS; }
		// Only while launched: a system event of that type (SystemEvent::Type).
		void DispatchSystemEvent(int type);
		void DispatchInternalSystemEvent(int type);

		void Suspend(bool sendApplicationEvents = true);
		void Resume(bool sendApplicationEvents = true);
		void ResumeCore();
		void SuspendTimer();
		void ResumeTimer();
		void SuspendCore();
		// MSuspendCounter: the platform's callers suspend through a count, so
		// that they nest (the host's controls, the window losing focus, modal
		// interactions): only 0 -> 1 suspends and only 1 -> 0 resumes; a
		// resume at 0 does nothing.
		virtual void SuspendCounted(bool sendApplicationEvents = true) override;
		virtual void ResumeCounted(bool sendApplicationEvents = true) override;
		int GetSuspendCount() const { return fSuspendCount; }

		// Time since construction with suspended time left out.
		virtual uint64_t GetElapsedTime() const final;
		virtual double GetElapsedMS() const final;

		// Full collection, on a memory warning.
		void Collect() const;

		// Renders outside the frame loop: no update step.
		void Render();

		void SetProperty(uint16_t mask, bool set);
		bool IsProperty(uint16_t mask) const { return (fProperties & mask) != 0; }
		uint16_t GetProperties() const { return fProperties; }

		void SetBackgroundActivity(uint32_t mask, bool set);
		uint32_t GetBackgroundMask() const { return fBackgroundMask; }

		// Pushes the cached-resource table and returns the state; null without one.
		lua_State* PushResourceTable() const;

	public:
		virtual MPlatform& GetPlatform() const final { return *fPlatform; }
		virtual Display& GetDisplay() const final { return *fDisplay; }
		LuaContext* GetLuaContext() const { return fLuaContext; }
		virtual lua_State* GetL() const final;
		Scheduler& GetScheduler() const { return *fScheduler; }
		Archive* GetArchive() const { return fArchive; }
		PlatformTimer* GetTimer() const { return fTimer; }
		// Null when the application was loaded without audio.
		MixerPlayer* GetAudioPlayer() const;
		virtual int GetFPS() const final { return fFPS; }
		// The frame interval BeginRunLoop gives the timer: 33 or 16 ms.
		uint32_t GetFrameInterval() const { return 1000 / fFPS; }
		int GetSuspendState() const { return fSuspendState; }
		bool IsSuspended() const { return fSuspendState == kSuspended; }
		virtual uint32_t GetFrameCount() const final { return fFrameCount; }
		const char* GetLaunchReport() const { return fLaunchReport.GetString(); }

		// The Lua context's error handler guards against reporting recursively.
		bool IsHandlingError() const;

	private:
		bool PrepareLuaState();
		void PushContentTable(lua_State* L, const LoadParameters& parameters);
		void StartApplication(lua_State* L, const LoadParameters& parameters);
		bool LoadConfig(lua_State* L);
		static int ReadConfig(lua_State* L);
		void ReadContentConfig(lua_State* L);
		void ReadLaunchReport(lua_State* L);
		void RunMain(lua_State* L);
		void RunFrame();
		void SuspendHooks(bool keepAudio);

	private:
		String fLaunchReport;
		Kav_Allocator* fAllocator;
		MPlatform* fPlatform;
		uint64_t fStartTime;
		uint64_t fSuspendedTime;
		uint64_t fSuspendStartTime;
		CachedResource* fCachedResources;
		Display* fDisplay;
		LuaContext* fLuaContext;
		PlatformTimer* fTimer;
		Scheduler* fScheduler;
		Archive* fArchive;
		std::vector<MFrameHook*> fFrameHooks;
		bool fRunLoopBegun;
		AudioPlayerHook* fAudioHook;
		uint8_t fFPS;
		int8_t fSuspendState;
		int fSuspendCount;
		uint16_t fProperties;
		uint32_t fBackgroundMask;
		uint32_t fFrameCount;
		int fLaunchArgsRef;
		// Given to ReadPlugins; not owned.
		const char* fPluginPlatform;
		int fPluginsRef;
		int fPluginCount;
		MRuntimeDelegate* fDelegate;
};

} // namespace Kav

#endif
