#ifndef Kav_LinuxPlatform_H
#define Kav_LinuxPlatform_H

#include "Kav_MPlatform.h"
#include "Kav_LinuxAudioSessionManager.h"
#include "Kav_LinuxCrypto.h"
#include "Kav_LinuxDevice.h"
#include "Kav_LinuxNotificationCenter.h"
#include "Kav_LinuxNativeDialogs.h"
#include "Kav_LinuxTextWorkers.h"
#include "Kav_ValidityHandle.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct SDL_Window;

namespace Kav
{

class LinuxBrowserCore;
class LinuxFont;
class LinuxTextBitmap;
class MBrowserCore;
class LinuxHttpSession;
class LinuxPreferences;
class LinuxScreenSurface;
class LinuxURLConnection;
class LuaResource;
class LuaStateHandle;
class PlatformReachability;
class LinuxStoreProvider;
class LinuxTextField;
class LinuxTimer;
class LinuxTouchInput;
class LinuxTouchTaker;
class LinuxVideoPlayer;
class PlatformMapViewObject;

// The engine's platform on Linux. Paths: the resource directory is the game
// folder; Documents, tmp and the caches and application-support directories
// live in a sandbox folder.
class LinuxPlatform : public MPlatform
{
	public:
		struct Settings
		{
				Settings();

				// The game folder.
				std::string resourceDirectory;
				// The archive the system resource directory answers for
				// "resource.orvane-archive"; empty to use the folder's own.
				std::string archivePath;
				std::string sandboxDirectory;
				std::string appId;
				std::string appName;
				std::string appVersion;
				// The stand-in store's catalogue; empty when the game has no store.
				std::string storeCataloguePath;
				int screenWidth;
				int screenHeight;
				int orientation;
				bool isWindowed;
				// What goes on while the app is not active: Info.json's
				// UIBackgroundModes ("audio", "location", "voip") and
				// UIApplicationExitsOnSuspend.
				std::vector<std::string> backgroundModes;
				bool exitsOnSuspend;
		};

	public:
		LinuxPlatform(const Settings& settings);
		virtual ~LinuxPlatform();

		LinuxPlatform(const LinuxPlatform&) = delete;
		LinuxPlatform& operator=(const LinuxPlatform&) = delete;

	public:
		virtual Kav_Allocator* GetAllocator() const override { return fAllocator; }
		virtual MPlatformDevice& GetDevice() const override { return fDevice; }

		virtual PlatformSurface* CreateScreenSurface() const override;
		virtual PlatformSurface* CreateOffscreenSurface(const PlatformSurface& parent) const override;
		virtual Renderer* CreateRenderer(Kav_Allocator* allocator) const override;
		virtual DisplayViewport* CreateDisplayViewport(Kav_Allocator* allocator) const override;
		virtual PlatformTimer* CreateTimer(MCallback& callback) const override;

		virtual PlatformBitmap* CreateBitmap(const char* path, bool isMask) const override;
		virtual PlatformBitmap* CreateTextBitmap(
			const char* text, const PlatformFont* font, int width, int height,
			const char* alignment, float& baselineOffset) const override;
		virtual bool UpdateTextBitmap(
			PlatformBitmap& bitmap, const char* text, const PlatformFont* font, int width, int height,
			const char* alignment, float& baselineOffset) const override;
		virtual void PrepareTextBitmaps(const TextBitmapUpdate* updates, size_t count) const override;
		virtual bool SaveImageToPhotoLibrary(const char* path) const override;
		virtual bool SaveBitmap(PlatformBitmap* bitmap, const char* path, float quality) const override;
		virtual bool AddBitmapToPhotoLibrary(PlatformBitmap* bitmap) const override;

		virtual const MCrypto* GetCrypto() const override { return &fCrypto; }

		virtual bool OpenURL(const char* url) const override;
		virtual int CanOpenURL(const char* url) const override;

		virtual void GetLocalePreference(int kind, String& result) const override;
		virtual Preference::ReadValueResult GetPreference(const char* categoryName, const char* keyName) const override;
		virtual OperationResult SetPreferences(const char* categoryName, const PreferenceCollection& collection) const override;
		virtual OperationResult DeletePreferences(const char* categoryName, const char** keyNames, size_t keyNameCount) const override;

		virtual PlatformEventSound* CreateEventSound(const LuaStateHandle& handle, const char* path) const override;
		virtual void ReleaseEventSound(PlatformEventSound* sound) const override;
		virtual void PlayEventSound(PlatformEventSound* sound) const override;
		virtual PlatformAudioRecorder* CreateAudioRecorder(const LuaStateHandle& handle, const char* path) const override;

		virtual PlatformAudioPlayer* GetAudioPlayer(const LuaStateHandle& handle) const override;
		virtual PlatformVideoPlayer* GetVideoPlayer(const LuaStateHandle& handle) const override;
		virtual PlatformImageProvider* GetImageProvider(const LuaStateHandle& handle) const override;
		virtual PlatformVideoProvider* GetVideoProvider(const LuaStateHandle& handle) const override;
		virtual PlatformStoreProvider* GetStoreProvider(const LuaStateHandle& handle) const override;

		virtual void SetStatusBarMode(int mode) const override { fStatusBarMode = mode; }
		virtual int GetStatusBarMode() const override { return fStatusBarMode; }
		virtual int GetStatusBarHeight() const override { return 0; }
		virtual int GetTopStatusBarHeightPixels() const override { return 0; }
		virtual int GetBottomStatusBarHeightPixels() const override { return 0; }

		virtual void SetIdleTimer(bool enabled) const override;
		virtual bool GetIdleTimer() const override { return fIsIdleTimerEnabled; }

		virtual void GetSafeAreaInsetsPixels(float& top, float& left, float& bottom, float& right) const override;

		virtual NativeAlertRef ShowNativeAlert(
			const char* title, const char* message, const char** buttonLabels,
			int numButtons, LuaResource* listener) const override;
		virtual void CancelNativeAlert(NativeAlertRef alert, int index) const override;
		virtual void SetActivityIndicator(bool visible) const override;

		virtual PlatformWebPopup* GetWebPopup() const override;
		virtual bool CanShowPopup(const char* name) const override;
		virtual bool ShowPopup(lua_State* L, const char* name, int optionsIndex) const override;
		virtual bool HidePopup(const char* name) const override { return false; }

		virtual PlatformDisplayObject* CreateNativeTextBox(const Rect& bounds) const override;
		virtual PlatformDisplayObject* CreateNativeTextField(const Rect& bounds) const override;
		virtual void SetKeyboardFocus(PlatformDisplayObject* object) const override;
		virtual PlatformDisplayObject* CreateNativeMapView(const Rect& bounds) const override;
		virtual PlatformDisplayObject* CreateNativeWebView(const Rect& bounds) const override;
		virtual PlatformDisplayObject* CreateNativeVideo(const Rect& bounds) const override;

		virtual float GetStandardFontSize() const override;
		virtual int PushSystemFontNames(lua_State* L, int index) const override;
		virtual PlatformFont* CreateSystemFont(int kind, float size) const override;
		virtual PlatformFont* CreateFont(const char* name, float size) const override;
		virtual FontMetrics GetFontMetrics(const PlatformFont& font) const override;

		virtual void SetTapDelay(float seconds) const override { fTapDelay = seconds; }
		virtual float GetTapDelay() const override { return fTapDelay; }

		virtual void* CreateAndScheduleNotification(lua_State* L, int index) const override;
		virtual void ReleaseNotification(void* notification) const override;
		virtual void CancelNotification(void* notification) const override;

		virtual void RuntimeErrorNotification(const char* errorType, const char* message, const char* stackTrace) const override;

		virtual void SetNativeProperty(lua_State* L, const char* key, int valueIndex) const override;
		virtual int PushNativeProperty(lua_State* L, const char* key) const override;
		virtual int PushSystemInfo(lua_State* L, const char* key) const override;

		virtual void RaiseError(int errorCode, const char* message) const override;

		virtual void PathForFile(const char* filename, int baseDir, unsigned int flags, String& result) const override;

		virtual int SetSync(lua_State* L) const override;
		virtual int GetSync(lua_State* L) const override;

		virtual void BeginRuntime(const Runtime& runtime) const override;
		virtual void EndRuntime(const Runtime& runtime) const override;

		virtual bool RequestSystem(lua_State* L, const char* actionName, int optionsIndex) const override;

		virtual void Suspend() const override;
		virtual void Resume() const override;

	public:
		// The platform's own HTTP requests, reported to the listener (taken;
		// may be null) as one short networkRequest event; the second writes
		// the body to the file. Null when the request could not be made.
		LinuxURLConnection* RequestUrl(lua_State* L, const char* url, const char* method, LuaResource* listener, int paramsIndex) const;
		LinuxURLConnection* RequestUrlToFile(lua_State* L, const char* url, const char* method, LuaResource* listener,
			int paramsIndex, const char* filename, int directory) const;
		// A monitor of one host or address reporting networkStatus events
		// through the runtime; the caller deletes it. The type is not used.
		PlatformReachability* CreateReachability(const LuaStateHandle& handle, int type, const char* address) const;

	public:
		// Directories 4 and 5; no path until set.
		void SetCustomDirectoryA(const char* path) { fCustomDirectoryA = path ? path : ""; }
		void SetCustomDirectoryB(const char* path) { fCustomDirectoryB = path ? path : ""; }

		// True when the file of that name in the system resource directory has
		// exactly size bytes.
		bool ValidateResourceFileSize(const char* filename, long long size) const;

		// The frame timer the runtime made, or null.
		LinuxTimer* GetFrameTimer() const { return fFrameTimer; }
		void DidCreateTimer(LinuxTimer* timer) const;
		void WillDestroyTimer(LinuxTimer* timer) const;

		// Asks the host to end the app after the current frame.
		void RequestExit(int status) const;
		bool IsExitRequested() const { return fIsExitRequested; }
		int GetExitStatus() const { return fExitStatus; }

		// Lua errors shown (a log line without a window).
		int GetRuntimeErrorCount() const { return fRuntimeErrorCount; }
		// RaiseError was called: the runtime is not usable.
		bool DidRaiseError() const { return fDidRaiseError; }

		void SetWindow(SDL_Window* window) { fWindow = window; }

		// The native text control that has the keyboard, or null.
		PlatformDisplayObject* GetKeyboardFocus() const { return fKeyboardFocus; }
		LinuxTextField* GetFocusedTextField() const;
		// A text control going away loses the focus without an event.
		void ForgetKeyboardFocus(const PlatformDisplayObject* object) const;
		// The topmost shown text control at the screen point, else null: a
		// touch there is the control's (it takes the focus), not the game's.
		LinuxTextField* TextFieldAt(float x, float y) const;
		// The topmost live map view covering the screen point; null for none.
		PlatformMapViewObject* MapViewAt(float x, float y) const;
		// The stand-in browser core of the pop-up, or of the newest live web
		// view; null when there is none.
		LinuxBrowserCore* GetPageCore(bool isPopup) const;
		MBrowserCore* NewBrowserCore(bool isPopup) const;
		// Alerts and the activity indicator.
		LinuxNativeDialogs& GetDialogs() const { return fDialogs; }
		// The full-screen player of media.playVideo once made; null before.
		LinuxVideoPlayer* GetMadeVideoPlayer() const;
		// Adds what lies over the game to the touch input, topmost first:
		// dialogs, the picker list, a shown video, text controls, map views.
		void AddTouchTakers(LinuxTouchInput& input) const;
		// Made on first use; shared by network requests and browser cores.
		LinuxHttpSession& GetHttpSession() const;

		// The screen surface the display made (headless, or on the window set
		// before), or null.
		LinuxScreenSurface* GetScreenSurface() const { return fScreenSurface; }
		void WillDestroyScreenSurface(LinuxScreenSurface* surface) const;
		// The app resigns active, into the background (its window minimised)
		// or not: the runtime's background activity is set for the
		// suspension that follows.
		void WillResignActive(Runtime& runtime, bool isInBackground) const;
		bool HasBackgroundMode(const char* mode) const;
		LinuxAudioSessionManager& GetAudioSession() const { return fAudioSession; }

		// The screen was laid out again (resized, turned): what the platform
		// shows over it outside the display tree (the web pop-up) follows.
		void DidRelayoutScreen() const;

		const Settings& GetSettings() const { return fSettings; }
		std::string GetDocumentsDirectory() const;
		static std::string GetRuntimeResourcesDirectory();
		// An entry point of a module beside the executable (opened once, kept
		// open), or null with a warning.
		static void* FindModuleEntry(const char* fileName, const char* entry);
		std::string GetTemporaryDirectory() const;
		std::string GetCachesDirectory() const;
		std::string GetApplicationSupportDirectory() const;
		std::string GetPluginsDirectory() const;
		// Where the photo-library functions save: a Pictures folder in the sandbox.
		std::string GetPicturesDirectory() const;

		LinuxNotificationCenter& GetNotificationCenter() const { return fNotifications; }

	private:
		bool ResolvePath(const char* filename, int baseDir, std::string& path) const;
		bool ResolveResourcePath(const char* filename, std::string& path) const;
		bool ResolveCachesPath(const char* subdirectory, const char* filename, std::string& path) const;
		void ShowRuntimeErrorAlert(const char* errorType, const char* message) const;
		bool RuntimeErrorAlertClosed(const std::string& errorType, const std::string& message) const;
		// The preference store in the application-support directory, made on first use.
		LinuxPreferences& GetPreferenceStore() const;
		// The next free picture name of the Pictures folder, or empty.
		std::string NewPicturePath() const;
		// The font a text renders with: font itself, or for a font made
		// elsewhere the system face at its size, kept in holder.
		const LinuxFont& TextFont(const PlatformFont* font, std::unique_ptr<LinuxFont>& holder) const;

	private:
		Settings fSettings;
		Kav_Allocator* fAllocator;
		mutable LinuxDevice fDevice;
		mutable LinuxAudioSessionManager fAudioSession;
		std::string fCustomDirectoryA;
		std::string fCustomDirectoryB;
		SDL_Window* fWindow;
		mutable LinuxTimer* fFrameTimer;
		mutable LinuxScreenSurface* fScreenSurface;
		mutable int fStatusBarMode;
		mutable bool fIsIdleTimerEnabled;
		mutable float fTapDelay;
		mutable PlatformDisplayObject* fKeyboardFocus;
		mutable LinuxNativeDialogs fDialogs;
		mutable std::vector<LinuxTextField*> fTextFields;
		// Map views in creation order, each with its validity: a map forgets
		// nothing here when it goes away, so the dead are skipped.
		mutable std::vector<std::pair<PlatformMapViewObject*, ValidityHandle>> fMapViews;
		mutable int fRuntimeErrorCount;
		mutable bool fDidRaiseError;
		mutable bool fIsExitRequested;
		mutable int fExitStatus;
		mutable std::unique_ptr<LinuxPreferences> fPreferences;
		// The media library's players and pickers, made on first use.
		mutable std::unique_ptr<PlatformAudioPlayer> fAudioPlayer;
		mutable std::unique_ptr<PlatformImageProvider> fImageProvider;
		mutable std::unique_ptr<PlatformVideoProvider> fVideoProvider;
		mutable std::unique_ptr<PlatformVideoPlayer> fVideoPlayer;
		mutable std::unique_ptr<LinuxHttpSession> fHttpSession;
		mutable std::set<LinuxURLConnection*> fURLConnections;
		mutable std::unique_ptr<PlatformWebPopup> fWebPopup;
		// The stand-in cores behind the pop-up and the web views, for the feed.
		mutable LinuxBrowserCore* fPopupCore;
		mutable std::vector<std::pair<LinuxBrowserCore*, ValidityHandle>> fWebViewCores;
		LinuxCrypto fCrypto;
		mutable std::unique_ptr<LinuxStoreProvider> fStoreProvider;
		mutable bool fDidLoadStore;
		std::vector<std::unique_ptr<LinuxTouchTaker>> fTouchTakers;
		mutable LinuxNotificationCenter fNotifications;
		// native.setProperty values by key.
		mutable std::map<std::string, int> fNativeProperties;
		mutable LinuxTextWorkers fTextWorkers;
		// The bitmaps of the last PrepareTextBitmaps, kept for its storage.
		mutable std::vector<LinuxTextBitmap*> fPreparedBitmaps;
};

} // namespace Kav

#endif
