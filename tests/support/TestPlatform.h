/*
 * Stands in for a host platform: most calls return null, false or zero, a few add to public
 * counters, and only the allocator, the renderer and the display viewport are real objects. The
 * runtime under test calls the const overrides, and the test then reads the counters or
 * fLastDirectory from the same object. Directory answers come from fDirectories, which the test
 * fills before the runtime asks. The allocator lives exactly as long as the platform, so whatever
 * was built with it has to be gone first.
 */
#ifndef TestPlatform_H
#define TestPlatform_H

#include "Kav_GLDisplayViewport.h"
#include "Kav_GLRenderer.h"
#include "Kav_MPlatform.h"
#include "Kav_String.h"

#include <stdlib.h>

namespace Kav
{

// A platform that does nothing but count the runtime bracket, suspension and
// alerts, and answer the directory paths a test sets, so a real runtime and
// Lua context can be built around a bare Lua state.
class TestPlatform : public MPlatform
{
	public:
		enum
		{
			// Sets the size of fDirectories and the range check in PathForFile together, so base
			// directories 0 to 11 can be answered.
			kNumDirectories = 12
		};

		TestPlatform() :
			fAllocator(Kav_AllocatorCreate()) {}
		virtual ~TestPlatform() { Kav_AllocatorDestroy(fAllocator); }

	public:
		// The counters are mutable because the interface's methods are const, yet have to record
		// that they were called. They only go up, so a test that reuses a platform compares
		// differences.
		mutable int fBeginCount = 0;
		mutable int fEndCount = 0;
		mutable int fSuspendCount = 0;
		mutable int fResumeCount = 0;
		mutable int fAlertCount = 0;
		// The base directory of the latest PathForFile call, whether or not it was answered; -1
		// means there was no call yet.
		mutable int fLastDirectory = -1;
		// Only the pointers are kept here, so a test's strings must stay alive while the runtime
		// may ask for them. Entries start as null.
		const char* fDirectories[kNumDirectories] = {};

	public:
		virtual Kav_Allocator* GetAllocator() const override { return fAllocator; }
		// A reference cannot be null and there is no device to return, so a test that gets here
		// ends the process instead of going on with a made-up object.
		virtual MPlatformDevice& GetDevice() const override { abort(); }
		// No timer ever exists, so the callback is dropped and nothing fires by itself; a test has
		// to drive the runtime's frames directly.
		virtual PlatformTimer* CreateTimer(MCallback& callback) const override { return NULL; }
		virtual void RaiseError(int errorCode, const char* message) const override {}
		virtual void BeginRuntime(const Runtime& runtime) const override { ++fBeginCount; }
		virtual void EndRuntime(const Runtime& runtime) const override { ++fEndCount; }
		virtual void Suspend() const override { ++fSuspendCount; }
		virtual void Resume() const override { ++fResumeCount; }

		virtual PlatformSurface* CreateScreenSurface() const override { return NULL; }
		virtual PlatformSurface* CreateOffscreenSurface(const PlatformSurface& parent) const override { return NULL; }
		// A new renderer for each call, built on the caller's allocator. The platform keeps no
		// pointer to it, so freeing it is up to the caller; the same holds for the viewport below.
		virtual Renderer* CreateRenderer(Kav_Allocator* allocator) const override { return new GLRenderer(allocator); }
		virtual DisplayViewport* CreateDisplayViewport(Kav_Allocator* allocator) const override { return new GLDisplayViewport(allocator); }
		virtual PlatformBitmap* CreateBitmap(const char* path, bool isMask) const override { return NULL; }
		// Returns no bitmap and leaves baselineOffset as it was, so the caller's own initial value
		// is what it reads afterwards.
		virtual PlatformBitmap* CreateTextBitmap(const char* text, const PlatformFont* font, int width, int height, const char* alignment, float& baselineOffset) const override { return NULL; }
		virtual bool SaveImageToPhotoLibrary(const char* path) const override { return false; }
		virtual bool SaveBitmap(PlatformBitmap* bitmap, const char* path, float quality) const override { return false; }
		virtual bool AddBitmapToPhotoLibrary(PlatformBitmap* bitmap) const override { return false; }
		virtual bool OpenURL(const char* url) const override { return false; }
		virtual int CanOpenURL(const char* url) const override { return 0; }
		// The result string is not touched: a caller sees whatever it held before the call.
		virtual void GetLocalePreference(int kind, String& result) const override {}
		virtual PlatformEventSound* CreateEventSound(const LuaStateHandle& handle, const char* path) const override { return NULL; }
		virtual void ReleaseEventSound(PlatformEventSound* sound) const override {}
		virtual void PlayEventSound(PlatformEventSound* sound) const override {}
		virtual PlatformAudioRecorder* CreateAudioRecorder(const LuaStateHandle& handle, const char* path) const override { return NULL; }
		virtual PlatformAudioPlayer* GetAudioPlayer(const LuaStateHandle& handle) const override { return NULL; }
		virtual PlatformVideoPlayer* GetVideoPlayer(const LuaStateHandle& handle) const override { return NULL; }
		virtual PlatformImageProvider* GetImageProvider(const LuaStateHandle& handle) const override { return NULL; }
		virtual PlatformVideoProvider* GetVideoProvider(const LuaStateHandle& handle) const override { return NULL; }
		virtual PlatformStoreProvider* GetStoreProvider(const LuaStateHandle& handle) const override { return NULL; }
		virtual void SetStatusBarMode(int mode) const override {}
		virtual int GetStatusBarMode() const override { return 0; }
		virtual int GetStatusBarHeight() const override { return 0; }
		virtual int GetTopStatusBarHeightPixels() const override { return 0; }
		virtual int GetBottomStatusBarHeightPixels() const override { return 0; }
		virtual void SetIdleTimer(bool enabled) const override {}
		virtual bool GetIdleTimer() const override { return false; }
		// None of the four insets is written, so they are only meaningful if the caller set them
		// beforehand.
		virtual void GetSafeAreaInsetsPixels(float& top, float& left, float& bottom, float& right) const override {}
		// Shows nothing and does not add to fAlertCount. The listener is never called, so code
		// waiting for a button press gets no answer.
		virtual NativeAlertRef ShowNativeAlert(const char* title, const char* message, const char** buttonLabels, int numButtons, LuaResource* listener) const override { return NULL; }
		virtual void CancelNativeAlert(NativeAlertRef alert, int index) const override {}
		virtual void SetActivityIndicator(bool visible) const override {}
		virtual PlatformWebPopup* GetWebPopup() const override { return NULL; }
		virtual bool CanShowPopup(const char* name) const override { return false; }
		virtual bool ShowPopup(lua_State* L, const char* name, int optionsIndex) const override { return false; }
		virtual bool HidePopup(const char* name) const override { return false; }
		virtual PlatformDisplayObject* CreateNativeTextBox(const Rect& bounds) const override { return NULL; }
		virtual PlatformDisplayObject* CreateNativeTextField(const Rect& bounds) const override { return NULL; }
		virtual void SetKeyboardFocus(PlatformDisplayObject* object) const override {}
		virtual PlatformDisplayObject* CreateNativeMapView(const Rect& bounds) const override { return NULL; }
		virtual PlatformDisplayObject* CreateNativeWebView(const Rect& bounds) const override { return NULL; }
		virtual PlatformDisplayObject* CreateNativeVideo(const Rect& bounds) const override { return NULL; }
		virtual float GetStandardFontSize() const override { return 0; }
		// Zero goes with an untouched Lua stack: nothing is pushed here, nor in the other Push
		// methods below.
		virtual int PushSystemFontNames(lua_State* L, int index) const override { return 0; }
		virtual PlatformFont* CreateSystemFont(int kind, float size) const override { return NULL; }
		virtual PlatformFont* CreateFont(const char* name, float size) const override { return NULL; }
		virtual FontMetrics GetFontMetrics(const PlatformFont& font) const override { return FontMetrics(); }
		virtual void SetTapDelay(float seconds) const override {}
		virtual float GetTapDelay() const override { return 0; }
		virtual void* CreateAndScheduleNotification(lua_State* L, int index) const override { return NULL; }
		virtual void ReleaseNotification(void* notification) const override {}
		virtual void CancelNotification(void* notification) const override {}
		// The one place that raises fAlertCount: it counts reported runtime errors, not native
		// alerts. The texts are discarded, so a test can tell how many there were but not what
		// they said.
		virtual void RuntimeErrorNotification(const char* errorType, const char* message, const char* stackTrace) const override { ++fAlertCount; }
		virtual void SetNativeProperty(lua_State* L, const char* key, int valueIndex) const override {}
		virtual int PushNativeProperty(lua_State* L, const char* key) const override { return 0; }
		virtual int PushSystemInfo(lua_State* L, const char* key) const override { return 0; }
		// Answers only questions about a directory itself, that is, with a null filename. For
		// example, a null filename with baseDir 3 gives fDirectories[3], while baseDir 12 or a
		// filename such as "a.txt" leaves result unchanged. The flags are ignored.
		virtual void PathForFile(const char* filename, int baseDir, unsigned int flags, String& result) const override
		{
			// Recorded before the range check, so a test can also see a request for a directory
			// outside the table.
			fLastDirectory = baseDir;
			if (!filename && baseDir >= 0 && baseDir < kNumDirectories)
			{
				result.SetReference(fDirectories[baseDir]);
			}
		}
		virtual int SetSync(lua_State* L) const override { return 0; }
		virtual int GetSync(lua_State* L) const override { return 0; }
		virtual bool RequestSystem(lua_State* L, const char* actionName, int optionsIndex) const override { return false; }

	private:
		// Created in the constructor and destroyed in the destructor; GetAllocator lends it out
		// without giving up ownership.
		Kav_Allocator* fAllocator;
};

} // namespace Kav

#endif
