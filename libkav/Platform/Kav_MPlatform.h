#ifndef Kav_MPlatform_H
#define Kav_MPlatform_H

#include "Kav_Allocator.h"
#include "Kav_OperationResult.h"
#include "Kav_Preference.h"

#include <stddef.h>

#include <map>
#include <string>

struct lua_State;

namespace Kav
{

class LuaResource;
class MCrypto;
class LuaStateHandle;
class DisplayViewport;
class MCallback;
class MPlatformDevice;
class PlatformAudioPlayer;
class PlatformAudioRecorder;
class PlatformBitmap;
class PlatformDisplayObject;
class PlatformEventSound;
class PlatformFont;
class PlatformImageProvider;
class PlatformStoreProvider;
class Renderer;
class PlatformSurface;
class PlatformTimer;
class PlatformVideoPlayer;
class PlatformVideoProvider;
class PlatformWebPopup;
class PreferenceCollection;
class Runtime;
class String;
struct Rect;

// Everything the engine asks of the world outside it: allocator, timer,
// surfaces, bitmaps and fonts, paths, sounds, dialogs, native objects,
// notifications, the runtime bracket and suspension. One instance per engine
// view, owned by the platform layer; every operation runs on the main thread.
class MPlatform
{
	public:
		// Directory codes of PathForFile.
		enum Directory
		{
			ResourceDirectory = 0,
			DocumentsDirectory = 1,
			TemporaryDirectory = 2,
			SystemResourceDirectory = 3,
			CustomDirectoryA = 4,
			CustomDirectoryB = 5,
			CachesDirectory = 7,
			SystemCachesDirectory = 8,
			PluginsDirectory = 9,
			VirtualTexturesDirectory = 10,
			ApplicationSupportDirectory = 11,

			kNumDirs
		};

		// Flags of PathForFile.
		enum
		{
			kDefaultPathFlags = 0,
			kTestFileExists = 0x2
		};

		// Font metric name to value, in name order.
		typedef std::map<std::string, float> FontMetrics;

		// Modes of SetStatusBarMode, as display.setStatusBar names them.
		enum StatusBarMode
		{
			kHiddenStatusBar = 0,
			kDefaultStatusBar,
			kTranslucentStatusBar,
			kDarkStatusBar,
			kLightTransparentStatusBar,
			kDarkTransparentStatusBar
		};

		// Kinds of GetLocalePreference.
		enum LocaleKind
		{
			kLocaleIdentifier = 0,
			kLocaleLanguage = 1,
			kLocaleCountry = 2,
			kUILanguage = 3
		};

		typedef void* NativeAlertRef;

	public:
		virtual ~MPlatform() {}

	public:
		virtual Kav_Allocator* GetAllocator() const = 0;
		virtual MPlatformDevice& GetDevice() const = 0;

		// Surfaces are owned by the caller; an offscreen surface is null when it
		// could not get its framebuffer.
		virtual PlatformSurface* CreateScreenSurface() const = 0;
		virtual PlatformSurface* CreateOffscreenSurface(const PlatformSurface& parent) const = 0;
		// The backend the display draws with, owned by the caller: the
		// renderer, made once the screen surface's context is current, and the
		// viewport that maps content onto the surface.
		virtual Renderer* CreateRenderer(Kav_Allocator* allocator) const = 0;
		virtual DisplayViewport* CreateDisplayViewport(Kav_Allocator* allocator) const = 0;
		// The frame timer, owned by the caller.
		virtual PlatformTimer* CreateTimer(MCallback& callback) const = 0;

		// Bitmaps are owned by the caller. A text bitmap is an 8-bit mask of the
		// text in a box (a side of 0 or less: the text's natural size); the
		// baseline offset is written in pixels.
		virtual PlatformBitmap* CreateBitmap(const char* path, bool isMask) const = 0;
		virtual PlatformBitmap* CreateTextBitmap(
			const char* text, const PlatformFont* font, int width, int height,
			const char* alignment, float& baselineOffset) const = 0;
		// Lays another text out in a bitmap that CreateTextBitmap made, with
		// the same arguments, so that a changing text keeps its bitmap; false
		// (bitmap unchanged) where the platform cannot, and a new one is made.
		virtual bool UpdateTextBitmap(
			PlatformBitmap& /*bitmap*/, const char* /*text*/, const PlatformFont* /*font*/, int /*width*/,
			int /*height*/, const char* /*alignment*/, float& /*baselineOffset*/) const
		{
			return false;
		}
		// UpdateTextBitmap's arguments for one bitmap.
		struct TextBitmapUpdate
		{
				PlatformBitmap* bitmap;
				const char* text;
				const PlatformFont* font;
				int width;
				int height;
				const char* alignment;
		};
		// Lays many texts out ahead, maybe on other threads and while the
		// game goes on, maybe several times a frame: an UpdateTextBitmap of
		// one of the bitmaps with the same arguments then takes the result.
		virtual void PrepareTextBitmaps(const TextBitmapUpdate* /*updates*/, size_t /*count*/) const {}
		virtual bool SaveImageToPhotoLibrary(const char* path) const = 0;
		// PNG when the path ends in ".png", else JPEG with quality 0 to 1.
		virtual bool SaveBitmap(PlatformBitmap* bitmap, const char* path, float quality) const = 0;
		virtual bool AddBitmapToPhotoLibrary(PlatformBitmap* bitmap) const = 0;

		// The platform's digests; null when it has none.
		virtual const MCrypto* GetCrypto() const { return nullptr; }

		virtual bool OpenURL(const char* url) const = 0;
		// 1 yes, 0 no, -1 cannot tell.
		virtual int CanOpenURL(const char* url) const = 0;

		// Copies the locale text into result; a null result when unknown.
		virtual void GetLocalePreference(int kind, String& result) const = 0;

		// Stored preferences of a category. A key that holds nothing reads as a
		// copy of Preference::ReadValueResult::kPreferenceNotFound. A platform
		// without a store refuses every category.
		virtual Preference::ReadValueResult GetPreference(const char* categoryName, const char* keyName) const
		{
			return Preference::ReadValueResult::FailedWith("Preferences are not supported on this platform.");
		}
		virtual OperationResult SetPreferences(const char* categoryName, const PreferenceCollection& collection) const
		{
			return OperationResult::FailedWith("Preferences are not supported on this platform.");
		}
		virtual OperationResult DeletePreferences(const char* categoryName, const char** keyNames, size_t keyNameCount) const
		{
			return OperationResult::FailedWith("Preferences are not supported on this platform.");
		}

		virtual PlatformEventSound* CreateEventSound(const LuaStateHandle& handle, const char* path) const = 0;
		virtual void ReleaseEventSound(PlatformEventSound* sound) const = 0;
		virtual void PlayEventSound(PlatformEventSound* sound) const = 0;
		virtual PlatformAudioRecorder* CreateAudioRecorder(const LuaStateHandle& handle, const char* path) const = 0;

		// The platform's one object of each kind, made on first request; null
		// when the platform has none.
		virtual PlatformAudioPlayer* GetAudioPlayer(const LuaStateHandle& handle) const = 0;
		virtual PlatformVideoPlayer* GetVideoPlayer(const LuaStateHandle& handle) const = 0;
		virtual PlatformImageProvider* GetImageProvider(const LuaStateHandle& handle) const = 0;
		virtual PlatformVideoProvider* GetVideoProvider(const LuaStateHandle& handle) const = 0;
		virtual PlatformStoreProvider* GetStoreProvider(const LuaStateHandle& handle) const = 0;

		virtual void SetStatusBarMode(int mode) const = 0;
		virtual int GetStatusBarMode() const = 0;
		// In points; the top and bottom bars in pixels.
		virtual int GetStatusBarHeight() const = 0;
		virtual int GetTopStatusBarHeightPixels() const = 0;
		virtual int GetBottomStatusBarHeightPixels() const = 0;

		virtual void SetIdleTimer(bool enabled) const = 0;
		virtual bool GetIdleTimer() const = 0;

		virtual void GetSafeAreaInsetsPixels(float& top, float& left, float& bottom, float& right) const = 0;

		// Null when an alert is already open. The listener is owned by the alert.
		virtual NativeAlertRef ShowNativeAlert(
			const char* title, const char* message, const char** buttonLabels,
			int numButtons, LuaResource* listener) const = 0;
		virtual void CancelNativeAlert(NativeAlertRef alert, int index) const = 0;
		virtual void SetActivityIndicator(bool visible) const = 0;

		virtual PlatformWebPopup* GetWebPopup() const = 0;
		virtual bool CanShowPopup(const char* name) const = 0;
		virtual bool ShowPopup(lua_State* L, const char* name, int optionsIndex) const = 0;
		virtual bool HidePopup(const char* name) const = 0;

		// Native display objects, owned by the caller; null when unsupported.
		virtual PlatformDisplayObject* CreateNativeTextBox(const Rect& bounds) const = 0;
		virtual PlatformDisplayObject* CreateNativeTextField(const Rect& bounds) const = 0;
		virtual void SetKeyboardFocus(PlatformDisplayObject* object) const = 0;
		virtual PlatformDisplayObject* CreateNativeMapView(const Rect& bounds) const = 0;
		virtual PlatformDisplayObject* CreateNativeWebView(const Rect& bounds) const = 0;
		virtual PlatformDisplayObject* CreateNativeVideo(const Rect& bounds) const = 0;

		// Fonts are owned by the caller; system font kind 0 is the regular one.
		virtual float GetStandardFontSize() const = 0;
		virtual int PushSystemFontNames(lua_State* L, int index) const = 0;
		virtual PlatformFont* CreateSystemFont(int kind, float size) const = 0;
		virtual PlatformFont* CreateFont(const char* name, float size) const = 0;
		// The font's vertical metrics in pixels by name ("ascent", "descent"
		// below the baseline so negative, "leading", "height"); empty when the
		// platform cannot tell.
		virtual FontMetrics GetFontMetrics(const PlatformFont& font) const = 0;

		virtual void SetTapDelay(float seconds) const = 0;
		virtual float GetTapDelay() const = 0;

		virtual void* CreateAndScheduleNotification(lua_State* L, int index) const = 0;
		virtual void ReleaseNotification(void* notification) const = 0;
		// Null cancels every notification.
		virtual void CancelNotification(void* notification) const = 0;

		// Shows a Lua error that no listener handled.
		virtual void RuntimeErrorNotification(const char* errorType, const char* message, const char* stackTrace) const = 0;

		virtual void SetNativeProperty(lua_State* L, const char* key, int valueIndex) const = 0;
		// Returns the number of values pushed.
		virtual int PushNativeProperty(lua_State* L, const char* key) const = 0;
		virtual int PushSystemInfo(lua_State* L, const char* key) const = 0;

		// The runtime could not be constructed completely.
		virtual void RaiseError(int errorCode, const char* message) const = 0;

		// The path of a file in a directory (the directory itself for a null
		// name); result is null when there is none, and with kTestFileExists
		// when the file does not exist.
		virtual void PathForFile(const char* filename, int baseDir, unsigned int flags, String& result) const = 0;

		// native.setSync and native.getSync; return the number of Lua results.
		virtual int SetSync(lua_State* L) const = 0;
		virtual int GetSync(lua_State* L) const = 0;

		// Brackets every stretch of engine work: frames, events, listener calls.
		virtual void BeginRuntime(const Runtime& runtime) const = 0;
		virtual void EndRuntime(const Runtime& runtime) const = 0;

		virtual bool RequestSystem(lua_State* L, const char* actionName, int optionsIndex) const = 0;

		virtual void Suspend() const = 0;
		virtual void Resume() const = 0;
};

} // namespace Kav

#endif
