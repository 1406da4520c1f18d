// The Linux platform of one run: directories, files, fonts and text, the
// screen surface and frame timer, native objects and dialogs, media, HTTP,
// preferences, the store and notifications, for the runtime above it.
//
// State kept across calls: the settings and the allocator it was made with,
// the device and the audio session, the window it is given, the frame timer
// and the screen surface it makes for the runtime, what it makes on first
// use and keeps to the end (the preference store, the media players and
// pickers, the HTTP session and the URL connections on it, the web pop-up,
// the store provider, the text workers), the native objects it tracks (text
// fields and the keyboard focus, map views, the browser cores of web views),
// and the run's outcome (an exit asked for and its status, the errors shown).
// Owner: the host makes it before the runtime and deletes it after the
// runtime and the delegates.
//
// Between calls: every tracked text field is live (one that goes away is
// taken out, and loses the keyboard focus); map views and browser cores are
// kept with their validity handles and skipped once dead; fURLConnections
// holds the live connections, deleted with the platform before the HTTP
// session they run on; the allocator outlives everything made with it.

#include "Kav_LinuxPlatform.h"

#include "Kav_LinuxAudioPlayer.h"
#include "Kav_LinuxBackgroundActivity.h"
#include "Kav_LinuxAudioRecorder.h"
#include "Kav_LinuxEventSound.h"
#include "Kav_LinuxMediaPicker.h"
#include "Kav_LinuxVideoModule.h"
#include "Kav_LinuxVideoPlayer.h"
#include "Kav_LinuxVideoTouchTaker.h"

#include "Kav_EGLSurface.h"
#include "Kav_File.h"
#include "Kav_FileName.h"
#include "Kav_GLDisplayViewport.h"
#include "Kav_GLRenderer.h"
#include "Kav_LinuxComposerURL.h"
#include "Kav_LinuxFileBitmap.h"
#include "Kav_LinuxFont.h"
#include "Kav_LinuxFontMaps.h"
#include "Kav_LinuxMapLocationSource.h"
#include "Kav_LinuxMapViewTouchTaker.h"
#include "Kav_BrowserWebPopup.h"
#include "Kav_LinuxBrowserCore.h"
#if ORVANE_HAS_WEBKIT
#endif
#include "Kav_LinuxHttpSession.h"
#include "Kav_LinuxReachability.h"
#include "Kav_LinuxURLConnection.h"
#include "Kav_LinuxTextBitmap.h"
#include "Kav_LinuxPreferences.h"
#include "Kav_LinuxStoreProvider.h"
#include "Kav_LinuxTextField.h"
#include "Kav_LinuxTextFieldTouchTaker.h"
#include "Kav_LinuxTimer.h"
#include "Kav_LinuxTouchInput.h"
#include "Kav_Log.h"
#include "Kav_OffscreenSurface.h"
#include "Kav_PathKind.h"
#include "Kav_PlatformMapViewObject.h"
#include "Kav_PlatformVideoObject.h"
#include "Kav_PlatformWebViewObject.h"
#include "Kav_Runtime.h"
#include "Kav_SDLSurface.h"
#include "Kav_String.h"


#include <algorithm>
#include <SDL.h>
#include <dlfcn.h>
#include <pango/pangocairo.h>

#include <ctype.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <limits.h>
#include <unistd.h>

#include <memory>

namespace Kav
{

namespace
{

const char kArchiveName[] = "resource.orvane-archive";

std::string
JoinPath(const std::string& directory, const char* filename)
{
	if (!filename) { return directory; }
	return directory + "/" + filename;
}

bool
PathExists(const std::string& path)
{
	struct stat info;
	return stat(path.c_str(), &info) == 0;
}

// What a name found in a directory may stand for: a regular file or a
// directory (games list their folders), never a FIFO, a device or a socket,
// which a loader would block on.
bool
IsFileOrDirectory(const std::string& path)
{
	PathKind::Kind kind = PathKind::Of(path.c_str());
	return kind == PathKind::kRegular || kind == PathKind::kDirectory;
}

bool
IsDirectoryPath(const std::string& path)
{
	return PathKind::Of(path.c_str()) == PathKind::kDirectory;
}

// Makes the directory (and its parents) when missing; false when it cannot
// exist as a directory.
bool
EnsureDirectory(const std::string& path)
{
	if (IsDirectoryPath(path)) { return true; }
	return Kav_MakeDirectory(path.c_str()) && IsDirectoryPath(path);
}

// The user's locale as the C library names it ("en_US.UTF-8"), without the
// code set and modifier; empty for the C and POSIX locales.
std::string
LocaleIdentifier()
{
	// The C and POSIX locales, and a session with no locale at all, speak
	// American English: games always get a language and a country to go by.
	const char* kDefault = "en_US";
	const char* names[] = { "LC_ALL", "LC_MESSAGES", "LANG" };
	for (const char* name : names)
	{
		const char* value = getenv(name);
		if (Kav_StringIsEmpty(value)) { continue; }

		std::string identifier(value, strcspn(value, ".@"));
		if (identifier.empty() || identifier == "C" || identifier == "POSIX") { return kDefault; }
		return identifier;
	}
	return kDefault;
}

std::string
LocaleLanguage(const std::string& identifier)
{
	return identifier.substr(0, identifier.find('_'));
}

std::string
LocaleCountry(const std::string& identifier)
{
	size_t underscore = identifier.find('_');
	return underscore == std::string::npos ? std::string() : identifier.substr(underscore + 1);
}

// The first of the user's preferred languages, "en-GB" style.
std::string
PreferredLanguage()
{
	const char* languages = getenv("LANGUAGE");
	std::string first = Kav_StringIsEmpty(languages)
		? LocaleIdentifier()
		: std::string(languages, strcspn(languages, ":"));
	for (char& c : first)
	{
		if (c == '_') { c = '-'; }
	}
	return first;
}

// Only web and mail links leave the runtime: a file or custom-scheme URL
// handed to the desktop's opener could start programs.
bool
IsOpenableURL(const char* url)
{
	return Kav_StringStartsWith(url, "http://") || Kav_StringStartsWith(url, "https://")
		|| Kav_StringStartsWith(url, "mailto:") || Kav_StringStartsWith(url, "sms:");
}

// A scheme (letter, then letters, digits, "+", "-", "."), a colon, something.
bool
IsWellFormedURL(const char* url)
{
	if (Kav_StringIsEmpty(url) || !isalpha((unsigned char)url[0])) { return false; }

	const char* p = url + 1;
	while (isalnum((unsigned char)*p) || *p == '+' || *p == '-' || *p == '.') { p++; }
	return *p == ':' && p[1] != '\0';
}

std::string
RemoveAll(std::string text, const char* pattern)
{
	size_t length = strlen(pattern);
	for (size_t at = text.find(pattern); at != std::string::npos; at = text.find(pattern, at))
	{
		text.erase(at, length);
	}
	return text;
}

} // namespace

LinuxPlatform::Settings::Settings() :
	screenWidth(320),
	screenHeight(480),
	orientation(1),
	isWindowed(false),
	exitsOnSuspend(false)
{
}

LinuxPlatform::LinuxPlatform(const Settings& settings) :
	fSettings(settings),
	fAllocator(Kav_AllocatorCreate()),
	fDevice(fAllocator, settings.appId.c_str(), settings.isWindowed, settings.orientation),
	fAudioSession(settings.isWindowed,
		std::find(settings.backgroundModes.begin(), settings.backgroundModes.end(), "audio") != settings.backgroundModes.end()),
	fWindow(nullptr),
	fFrameTimer(nullptr),
	fScreenSurface(nullptr),
	fStatusBarMode(kHiddenStatusBar),
	fIsIdleTimerEnabled(true),
	fTapDelay(0.0f),
	fKeyboardFocus(nullptr),
	fRuntimeErrorCount(0),
	fDidRaiseError(false),
	fIsExitRequested(false),
	fExitStatus(0),
	fPopupCore(nullptr),
	fDidLoadStore(false)
{
	EnsureDirectory(GetDocumentsDirectory());
	EnsureDirectory(GetTemporaryDirectory());
	// Ahead of the caches' exit handler, which runs first and waits for it.
	LinuxFont::LoadAhead();
	LinuxFont::ReleaseFontCachesAtExit();
	fDialogs.SetErrorClosedHandler([this](const std::string& errorType, const std::string& message)
		{ return RuntimeErrorAlertClosed(errorType, message); });
	fTouchTakers.emplace_back(new LinuxMediaPicker());
	fTouchTakers.emplace_back(new LinuxVideoTouchTaker(*this));
	fTouchTakers.emplace_back(new LinuxTextFieldTouchTaker(*this));
	fTouchTakers.emplace_back(new LinuxMapViewTouchTaker(*this));
}

LinuxPlatform::~LinuxPlatform()
{
	LinuxURLConnection::Set connections;
	connections.swap(fURLConnections);
	for (LinuxURLConnection* connection : connections) { delete connection; }
	// Its browser core uses the session.
	fWebPopup.reset();
	fHttpSession.reset();
	LinuxEventSound::DeleteReleased();
	Kav_AllocatorDestroy(fAllocator);
}

LinuxHttpSession&
LinuxPlatform::GetHttpSession() const
{
	if (!fHttpSession) { fHttpSession.reset(new LinuxHttpSession()); }
	return *fHttpSession;
}

LinuxURLConnection*
LinuxPlatform::RequestUrl(lua_State* L, const char* url, const char* method, LuaResource* listener, int paramsIndex) const
{
	if (!fHttpSession) { fHttpSession.reset(new LinuxHttpSession()); }
	return LinuxURLConnection::Start(*fHttpSession, fURLConnections, L, url, method, listener, paramsIndex, "");
}

LinuxURLConnection*
LinuxPlatform::RequestUrlToFile(lua_State* L, const char* url, const char* method, LuaResource* listener,
	int paramsIndex, const char* filename, int directory) const
{
	String path(fAllocator);
	PathForFile(filename, directory, 0, path);
	// Without a path the body would be reported as if it had been saved.
	if (path.IsEmpty())
	{
		std::string description = std::string("The response file has no path: ") + (filename ? filename : "");
		return LinuxURLConnection::Refuse(url, listener, description.c_str());
	}
	if (!fHttpSession) { fHttpSession.reset(new LinuxHttpSession()); }
	return LinuxURLConnection::Start(*fHttpSession, fURLConnections, L, url, method, listener, paramsIndex,
		path.GetString() ? path.GetString() : "");
}

PlatformReachability*
LinuxPlatform::CreateReachability(const LuaStateHandle& handle, int type, const char* address) const
{
	return new LinuxReachability(handle, address);
}

// A screen that cannot be made is logged; the game then runs undrawn.
PlatformSurface*
LinuxPlatform::CreateScreenSurface() const
{
	std::string error;
	LinuxScreenSurface* surface = fWindow
		? static_cast<LinuxScreenSurface*>(SDLSurface::Create(*this, fWindow, error))
		: EGLSurface::Create(*this, fSettings.screenWidth, fSettings.screenHeight, error);
	if (!surface)
	{
		Kav_Log("ERROR: Cannot create the screen surface: %s", error.c_str());
		return nullptr;
	}
	fScreenSurface = surface;
	return surface;
}

// Every surface here is a GL context: the display draws through GL.
Renderer*
LinuxPlatform::CreateRenderer(Kav_Allocator* allocator) const
{
	return new GLRenderer(allocator);
}

DisplayViewport*
LinuxPlatform::CreateDisplayViewport(Kav_Allocator* allocator) const
{
	return new GLDisplayViewport(allocator);
}

void
LinuxPlatform::WillDestroyScreenSurface(LinuxScreenSurface* surface) const
{
	if (fScreenSurface == surface) { fScreenSurface = nullptr; }
}

PlatformSurface*
LinuxPlatform::CreateOffscreenSurface(const PlatformSurface& parent) const
{
	OffscreenSurface* surface = new OffscreenSurface(parent);
	if (surface->HasTexture()) { return surface; }
	delete surface;
	return nullptr;
}

// Media, native objects and the store arrive with their own parts of the
// engine; until then the platform has none of them.

PlatformTimer*
LinuxPlatform::CreateTimer(MCallback& callback) const
{
	return new LinuxTimer(callback, *this);
}

PlatformBitmap*
LinuxPlatform::CreateBitmap(const char* path, bool isMask) const
{
	if (!path) { return nullptr; }

	// Pictures are decoded no larger than the screen needs; the host sets one
	// maximum texture size for text and image bitmaps alike.
	LinuxFileBitmap::Limits limits;
	limits.maxTextureSize = LinuxTextBitmap::GetMaxTextureSize();
	limits.screenWidth = fSettings.screenWidth;
	limits.screenHeight = fSettings.screenHeight;
	return new LinuxFileBitmap(path, isMask, limits);
}

PlatformBitmap*
LinuxPlatform::CreateTextBitmap(
	const char* text, const PlatformFont* font, int width, int height,
	const char* alignment, float& baselineOffset) const
{
	std::unique_ptr<LinuxFont> systemFont;
	const LinuxFont& linuxFont = TextFont(font, systemFont);
	LinuxTextBitmap* bitmap = new LinuxTextBitmap(
		text, linuxFont.GetDescription(), width, height, alignment, LinuxTextBitmap::GetMaxTextureSize());
	baselineOffset = bitmap->GetBaselineOffset();
	return bitmap;
}

bool
LinuxPlatform::UpdateTextBitmap(
	PlatformBitmap& bitmap, const char* text, const PlatformFont* font, int width, int height,
	const char* alignment, float& baselineOffset) const
{
	LinuxTextBitmap* textBitmap = dynamic_cast<LinuxTextBitmap*>(&bitmap);
	if (!textBitmap)
	{
		return false;
	}
	std::unique_ptr<LinuxFont> systemFont;
	const LinuxFont& linuxFont = TextFont(font, systemFont);
	textBitmap->SetText(text, linuxFont.GetDescription(), width, height, alignment, LinuxTextBitmap::GetMaxTextureSize());
	baselineOffset = textBitmap->GetBaselineOffset();
	return true;
}

// Texts in a font made elsewhere are left for UpdateTextBitmap.
void
LinuxPlatform::PrepareTextBitmaps(const TextBitmapUpdate* updates, size_t count) const
{
	// Fewer texts are not worth handing over to other threads.
	const size_t kLeastTexts = 16;
	if (count < kLeastTexts) { return; }
	fPreparedBitmaps.clear();
	for (size_t i = 0; i < count; i++)
	{
		const TextBitmapUpdate& update = updates[i];
		LinuxTextBitmap* bitmap = dynamic_cast<LinuxTextBitmap*>(update.bitmap);
		const LinuxFont* font = dynamic_cast<const LinuxFont*>(update.font);
		if (!bitmap || !font) { continue; }
		bitmap->Expect(update.text, font->GetDescription(), update.width, update.height, update.alignment,
			LinuxTextBitmap::GetMaxTextureSize());
		fPreparedBitmaps.push_back(bitmap);
	}
	fTextWorkers.Prepare(fPreparedBitmaps.data(), fPreparedBitmaps.size());
}

// A font made elsewhere has no Pango face.
const LinuxFont&
LinuxPlatform::TextFont(const PlatformFont* font, std::unique_ptr<LinuxFont>& holder) const
{
	if (const LinuxFont* linuxFont = dynamic_cast<const LinuxFont*>(font))
	{
		return *linuxFont;
	}
	holder.reset(LinuxFont::NewSystemFont(LinuxFont::kSystemFont, font ? font->Size() : GetStandardFontSize()));
	return *holder;
}

// The photo library of a desktop game is the Pictures folder of its sandbox.
// Unlike a phone's library, a picture that could not be saved answers false.
bool
LinuxPlatform::SaveImageToPhotoLibrary(const char* path) const
{
	if (!path) { return false; }
	std::unique_ptr<PlatformBitmap> bitmap(CreateBitmap(path, false));
	return bitmap && AddBitmapToPhotoLibrary(bitmap.get());
}

bool
LinuxPlatform::SaveBitmap(PlatformBitmap* bitmap, const char* path, float quality) const
{
	return bitmap && LinuxFileBitmap::Save(*bitmap, path, quality, fAllocator);
}

bool
LinuxPlatform::AddBitmapToPhotoLibrary(PlatformBitmap* bitmap) const
{
	std::string path = bitmap ? NewPicturePath() : std::string();
	return !path.empty() && LinuxFileBitmap::Save(*bitmap, path.c_str(), 1.0f, fAllocator);
}

std::string
LinuxPlatform::NewPicturePath() const
{
	std::string directory = GetPicturesDirectory();
	if (!EnsureDirectory(directory)) { return std::string(); }

	for (int i = 1; i < 100000; i++)
	{
		char name[32];
		snprintf(name, sizeof(name), "/IMG_%04d.png", i);
		std::string path = directory + name;
		if (!PathExists(path)) { return path; }
	}
	return std::string();
}

bool
LinuxPlatform::OpenURL(const char* url) const
{
	if (!fSettings.isWindowed || !IsOpenableURL(url)) { return false; }
	return SDL_OpenURL(url) == 0;
}

int
LinuxPlatform::CanOpenURL(const char* url) const
{
	if (!IsWellFormedURL(url)) { return -1; }
	return fSettings.isWindowed && IsOpenableURL(url) ? 1 : 0;
}

void
LinuxPlatform::GetLocalePreference(int kind, String& result) const
{
	std::string identifier = LocaleIdentifier();
	std::string text;
	switch (kind)
	{
		case kLocaleIdentifier: text = identifier; break;
		case kLocaleLanguage: text = LocaleLanguage(identifier); break;
		case kLocaleCountry: text = LocaleCountry(identifier); break;
		case kUILanguage: text = PreferredLanguage(); break;
		default: break;
	}
	result.Set(text.empty() ? nullptr : text.c_str());
}

Preference::ReadValueResult
LinuxPlatform::GetPreference(const char* categoryName, const char* keyName) const
{
	return GetPreferenceStore().GetPreference(categoryName, keyName);
}

OperationResult
LinuxPlatform::SetPreferences(const char* categoryName, const PreferenceCollection& collection) const
{
	return GetPreferenceStore().SetPreferences(categoryName, collection);
}

OperationResult
LinuxPlatform::DeletePreferences(const char* categoryName, const char** keyNames, size_t keyNameCount) const
{
	return GetPreferenceStore().DeletePreferences(categoryName, keyNames, keyNameCount);
}

LinuxPreferences&
LinuxPlatform::GetPreferenceStore() const
{
	if (!fPreferences)
	{
		String directory(fAllocator);
		PathForFile(nullptr, ApplicationSupportDirectory, kDefaultPathFlags, directory);
		// Without the directory the store has no file and refuses every access.
		std::string path = directory.IsEmpty() ? std::string() : std::string(directory.GetString()) + "/Preferences.sqlite";
		fPreferences.reset(new LinuxPreferences(path));
	}
	return *fPreferences;
}

PlatformEventSound*
LinuxPlatform::CreateEventSound(const LuaStateHandle& handle, const char* path) const
{
	LinuxEventSound* sound = new LinuxEventSound(handle, fAllocator);
	if (!sound->Load(path))
	{
		delete sound;
		return nullptr;
	}
	return sound;
}

void
LinuxPlatform::ReleaseEventSound(PlatformEventSound* sound) const
{
	if (sound) { sound->Release(); }
}

void
LinuxPlatform::PlayEventSound(PlatformEventSound* sound) const
{
	if (sound) { sound->Play(); }
}

PlatformAudioRecorder*
LinuxPlatform::CreateAudioRecorder(const LuaStateHandle& handle, const char* path) const
{
	return new LinuxAudioRecorder(handle, fAllocator, path);
}

PlatformAudioPlayer*
LinuxPlatform::GetAudioPlayer(const LuaStateHandle& handle) const
{
	if (!fAudioPlayer) { fAudioPlayer.reset(new LinuxAudioPlayer(handle)); }
	return fAudioPlayer.get();
}

PlatformVideoPlayer*
LinuxPlatform::GetVideoPlayer(const LuaStateHandle& handle) const
{
	if (!fVideoPlayer) { fVideoPlayer.reset(new LinuxVideoPlayer(handle)); }
	return fVideoPlayer.get();
}

LinuxVideoPlayer*
LinuxPlatform::GetMadeVideoPlayer() const
{
	return static_cast<LinuxVideoPlayer*>(fVideoPlayer.get());
}

void
LinuxPlatform::AddTouchTakers(LinuxTouchInput& input) const
{
	input.AddTaker(fDialogs);
	for (const std::unique_ptr<LinuxTouchTaker>& taker : fTouchTakers) { input.AddTaker(*taker); }
}

PlatformImageProvider*
LinuxPlatform::GetImageProvider(const LuaStateHandle& handle) const
{
	if (!fImageProvider) { fImageProvider.reset(new LinuxImageProvider(handle, fAllocator)); }
	return fImageProvider.get();
}

PlatformVideoProvider*
LinuxPlatform::GetVideoProvider(const LuaStateHandle& handle) const
{
	if (!fVideoProvider) { fVideoProvider.reset(new LinuxVideoProvider(handle, GetTemporaryDirectory())); }
	return fVideoProvider.get();
}

// Linux has no app store: a game gets one only when its Info.json names a
// catalogue for the stand-in store.
PlatformStoreProvider*
LinuxPlatform::GetStoreProvider(const LuaStateHandle& handle) const
{
	if (!fDidLoadStore && !fSettings.storeCataloguePath.empty())
	{
		fStoreProvider.reset(LinuxStoreProvider::New(handle, fSettings.storeCataloguePath.c_str()));
	}
	fDidLoadStore = true;
	return fStoreProvider.get();
}

void
LinuxPlatform::SetIdleTimer(bool enabled) const
{
	fIsIdleTimerEnabled = enabled;
	if (!fSettings.isWindowed) { return; }

	if (enabled) { SDL_EnableScreenSaver(); }
	else { SDL_DisableScreenSaver(); }
}

void
LinuxPlatform::GetSafeAreaInsetsPixels(float& top, float& left, float& bottom, float& right) const
{
	top = left = bottom = right = 0.0f;
}

MPlatform::NativeAlertRef
LinuxPlatform::ShowNativeAlert(
	const char* title, const char* message, const char** buttonLabels,
	int numButtons, LuaResource* listener) const
{
	return fDialogs.ShowAlert(title, message, buttonLabels, numButtons, listener);
}

void
LinuxPlatform::CancelNativeAlert(NativeAlertRef alert, int index) const
{
	fDialogs.CancelAlert(alert, index);
}

void
LinuxPlatform::SetActivityIndicator(bool visible) const
{
	fDialogs.SetActivityIndicator(visible);
}

// Mail and messages are composed by the desktop's own program: the pop-up
// hands it a mailto: or sms: URL through the same opener as system.openURL.
// Without a desktop to hand it to (headless) the pop-up is not supported.
bool
LinuxPlatform::CanShowPopup(const char* name) const
{
	if (!name) { return false; }
	bool isComposer = strcasecmp(name, "mail") == 0 || strcasecmp(name, "sms") == 0;
	return isComposer && fSettings.isWindowed;
}

PlatformWebPopup*
LinuxPlatform::GetWebPopup() const
{
	if (!fWebPopup)
	{
		fWebPopup.reset(new BrowserWebPopup(NewBrowserCore(true)));
	}
	return fWebPopup.get();
}

void
LinuxPlatform::DidRelayoutScreen() const
{
	if (fWebPopup) { fWebPopup->Relayout(); }
}

#if ORVANE_HAS_WEBKIT
// The WebKitGTK core lives in its module, opened on the first page a window
// shows; null (the stand-in serves) when it cannot load or GTK does not start.
static MBrowserCore*
NewWebKitBrowserCore(SDL_Window* window)
{
	typedef MBrowserCore* (*Factory)(SDL_Window*);
	static Factory sFactory = reinterpret_cast<Factory>(
		LinuxPlatform::FindModuleEntry("orvane-webkit.so", "OrvaneWebKitNewBrowserCore"));
	return sFactory ? sFactory(window) : nullptr;
}
#endif

// Heavy libraries only some games need live in modules beside the executable.
void*
LinuxPlatform::FindModuleEntry(const char* fileName, const char* entry)
{
	std::string path = GetRuntimeResourcesDirectory();
	size_t slash = path.rfind('/');
	path = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + fileName;
	void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
	void* address = module ? dlsym(module, entry) : nullptr;
	if (!address)
	{
		Kav_Log("WARNING: could not load %s: %s\n", fileName, dlerror());
	}
	return address;
}

// A page shows in the window through WebKitGTK when it is built and GTK
// starts; everywhere else the stand-in core loads it unseen.
MBrowserCore*
LinuxPlatform::NewBrowserCore(bool isPopup) const
{
#if ORVANE_HAS_WEBKIT
	if (fWindow)
	{
		if (MBrowserCore* core = NewWebKitBrowserCore(fWindow)) { return core; }
	}
#endif
	LinuxBrowserCore* core = new LinuxBrowserCore(GetHttpSession());
	if (isPopup)
	{
		fPopupCore = core;
		return core;
	}
	auto isDead = [](const std::pair<LinuxBrowserCore*, ValidityHandle>& entry)
	{ return !entry.second.IsValid(); };
	fWebViewCores.erase(std::remove_if(fWebViewCores.begin(), fWebViewCores.end(), isDead), fWebViewCores.end());
	fWebViewCores.emplace_back(core, core->GetValidity());
	return core;
}

LinuxBrowserCore*
LinuxPlatform::GetPageCore(bool isPopup) const
{
	if (isPopup) { return fWebPopup ? fPopupCore : nullptr; }
	for (auto it = fWebViewCores.rbegin(); it != fWebViewCores.rend(); ++it)
	{
		if (it->second.IsValid()) { return it->first; }
	}
	return nullptr;
}

PlatformDisplayObject*
LinuxPlatform::CreateNativeTextBox(const Rect& bounds) const
{
	fTextFields.push_back(new LinuxTextField(*this, bounds, true));
	return fTextFields.back();
}

PlatformDisplayObject*
LinuxPlatform::CreateNativeTextField(const Rect& bounds) const
{
	fTextFields.push_back(new LinuxTextField(*this, bounds, false));
	return fTextFields.back();
}

// Only text controls take the keyboard; the one losing it ends its editing
// before the next begins.
void
LinuxPlatform::SetKeyboardFocus(PlatformDisplayObject* object) const
{
	LinuxTextField* field = dynamic_cast<LinuxTextField*>(object);
	if (object && !field) { return; }
	LinuxTextField* previous = GetFocusedTextField();
	if (previous == field) { return; }
	fKeyboardFocus = field;
	if (previous) { previous->EndEditing(); }
	if (fWindow)
	{
		if (field) { SDL_StartTextInput(); }
		else { SDL_StopTextInput(); }
	}
	if (field && fKeyboardFocus == field) { field->BeginEditing(); }
}

LinuxTextField*
LinuxPlatform::GetFocusedTextField() const
{
	return static_cast<LinuxTextField*>(fKeyboardFocus);
}

void
LinuxPlatform::ForgetKeyboardFocus(const PlatformDisplayObject* object) const
{
	if (fKeyboardFocus == object) { fKeyboardFocus = nullptr; }
	for (auto it = fTextFields.begin(); it != fTextFields.end(); ++it)
	{
		if (*it == object)
		{
			fTextFields.erase(it);
			break;
		}
	}
}

LinuxTextField*
LinuxPlatform::TextFieldAt(float x, float y) const
{
	for (auto it = fTextFields.rbegin(); it != fTextFields.rend(); ++it)
	{
		if ((*it)->ContainsScreenPoint(x, y)) { return *it; }
	}
	return nullptr;
}

PlatformDisplayObject*
LinuxPlatform::CreateNativeMapView(const Rect& bounds) const
{
	PlatformMapViewObject* map = new PlatformMapViewObject(bounds);
	map->SetLocationSource(new LinuxMapLocationSource(fDevice.GetSensors()));
	auto isDead = [](const std::pair<PlatformMapViewObject*, ValidityHandle>& entry)
	{ return !entry.second.IsValid(); };
	fMapViews.erase(std::remove_if(fMapViews.begin(), fMapViews.end(), isDead), fMapViews.end());
	fMapViews.emplace_back(map, map->GetValidity());
	return map;
}

PlatformMapViewObject*
LinuxPlatform::MapViewAt(float x, float y) const
{
	for (auto it = fMapViews.rbegin(); it != fMapViews.rend(); ++it)
	{
		if (it->second.IsValid() && it->first->ContainsScreenPoint(x, y)) { return it->first; }
	}
	return nullptr;
}

PlatformDisplayObject*
LinuxPlatform::CreateNativeWebView(const Rect& bounds) const
{
	return new PlatformWebViewObject(bounds, NewBrowserCore(false));
}

PlatformDisplayObject*
LinuxPlatform::CreateNativeVideo(const Rect& bounds) const
{
	return new PlatformVideoObject(bounds, LinuxVideoModule::NewSource());
}

float
LinuxPlatform::GetStandardFontSize() const
{
	// The desktop's label size; the screen is not scaled.
	return 17.0f;
}

int
LinuxPlatform::PushSystemFontNames(lua_State* L, int index) const
{
	return LinuxFont::PushSystemFontNames(L, index);
}

PlatformFont*
LinuxPlatform::CreateSystemFont(int kind, float size) const
{
	return LinuxFont::NewSystemFont(kind, size);
}

PlatformFont*
LinuxPlatform::CreateFont(const char* name, float size) const
{
	// Font files are looked for among the game's own files, never beside them.
	const std::string& directory = fSettings.resourceDirectory;
	bool searchesFiles = !directory.empty() && !FileName::LeavesBase(name);
	return LinuxFont::NewFont(name, searchesFiles ? directory.c_str() : nullptr, size);
}

// Measured as text bitmaps lay lines out (unhinted), so the numbers match the
// text drawn. Pango's descent counts downwards; below the baseline is negative.
MPlatform::FontMetrics
LinuxPlatform::GetFontMetrics(const PlatformFont& font) const
{
	const LinuxFont* linuxFont = dynamic_cast<const LinuxFont*>(&font);
	std::unique_ptr<LinuxFont> systemFont;
	if (!linuxFont)
	{
		systemFont.reset(LinuxFont::NewSystemFont(LinuxFont::kSystemFont, font.Size()));
		linuxFont = systemFont.get();
	}

	PangoContext* context = pango_font_map_create_context(LinuxFontMaps::ForThisThread());
	cairo_font_options_t* options = cairo_font_options_create();
	cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
	pango_cairo_context_set_font_options(context, options);
	cairo_font_options_destroy(options);
	PangoFontMetrics* metrics = pango_context_get_metrics(context, linuxFont->GetDescription(), nullptr);
	g_object_unref(context);
	if (!metrics) { return FontMetrics(); }

	float ascent = (float)pango_font_metrics_get_ascent(metrics) / PANGO_SCALE;
	float descent = -(float)pango_font_metrics_get_descent(metrics) / PANGO_SCALE;
	float lineHeight = (float)pango_font_metrics_get_height(metrics) / PANGO_SCALE;
	pango_font_metrics_unref(metrics);

	float height = ascent - descent;
	FontMetrics result;
	result["ascent"] = ascent;
	result["descent"] = descent;
	result["leading"] = lineHeight > height ? lineHeight - height : 0.0f;
	result["height"] = height;
	return result;
}

void*
LinuxPlatform::CreateAndScheduleNotification(lua_State* L, int index) const
{
	return fNotifications.Schedule(L, index);
}

void
LinuxPlatform::ReleaseNotification(void* notification) const
{
	fNotifications.Release(notification);
}

void
LinuxPlatform::CancelNotification(void* notification) const
{
	fNotifications.Cancel(notification);
	// Cancelling them all also clears the badge.
	if (!notification) { fNativeProperties["applicationIconBadgeNumber"] = 0; }
}

void
LinuxPlatform::RuntimeErrorNotification(const char* errorType, const char* message, const char* stackTrace) const
{
	fRuntimeErrorCount++;

	std::string text = RemoveAll(message ? message : "", "?:0: ");
	const char* title = errorType ? errorType : "Runtime error";
	if (!fWindow)
	{
		Kav_Log("ALERT: %s: %s", title, text.c_str());
		return;
	}
	ShowRuntimeErrorAlert(title, text.c_str());
}

// The box is drawn over the game by the dialogs, which the frames go on
// pumping: the window stays live and signals still end the run.
void
LinuxPlatform::ShowRuntimeErrorAlert(const char* errorType, const char* message) const
{
	fDialogs.ShowErrorBox(errorType, message);
}

// The alert of a script error ends the app once it is dismissed: cleanly,
// with a failure status and the message where a shell sees it.
bool
LinuxPlatform::RuntimeErrorAlertClosed(const std::string& errorType, const std::string& message) const
{
	if (!Kav_StringEndsWith(errorType.c_str(), " error")) { return false; }
	fprintf(stderr, "%s: %s\n", errorType.c_str(), message.c_str());
	RequestExit(1);
	return true;
}

void
LinuxPlatform::RaiseError(int errorCode, const char* message) const
{
	fDidRaiseError = true;
	Kav_Log("ERROR: the runtime could not be created (code %d)%s%s", errorCode, message ? ": " : "", message ? message : "");
}

void
LinuxPlatform::PathForFile(const char* filename, int baseDir, unsigned int flags, String& result) const
{
	// A name that climbs out of its directory has no path there, in every
	// directory: no caller may read or write beside the game's own files.
	if (FileName::LeavesBase(filename))
	{
		result.Set(nullptr);
		return;
	}
	std::string collapsed;
	if (FileName::HasParentStep(filename))
	{
		collapsed = FileName::Collapsed(filename);
		filename = collapsed.c_str();
	}

	// The result owns its copy: a borrowed text would dangle once the next
	// lookup replaced it. A name in the resource directory is found only
	// among what exists, so it is not looked at twice.
	std::string path;
	bool found = ResolvePath(filename, baseDir, path);
	if (found && (flags & kTestFileExists) && (baseDir != ResourceDirectory || !filename))
	{
		found = IsFileOrDirectory(path);
	}
	result.Set(found ? path.c_str() : nullptr);
}

bool
LinuxPlatform::ResolvePath(const char* filename, int baseDir, std::string& path) const
{
	switch (baseDir)
	{
		case ResourceDirectory:
			return ResolveResourcePath(filename, path);
		case SystemResourceDirectory:
			path = (filename && !fSettings.archivePath.empty() && strcmp(filename, kArchiveName) == 0)
				? fSettings.archivePath
				: JoinPath(fSettings.resourceDirectory, filename);
			return true;
		case TemporaryDirectory:
			path = JoinPath(GetTemporaryDirectory(), filename);
			return true;
		case CustomDirectoryA:
		case CustomDirectoryB:
		{
			const std::string& directory = baseDir == CustomDirectoryA ? fCustomDirectoryA : fCustomDirectoryB;
			if (directory.empty()) { return false; }
			path = JoinPath(directory, filename);
			return true;
		}
		case CachesDirectory:
			return ResolveCachesPath("Caches", filename, path);
		case SystemCachesDirectory:
			return ResolveCachesPath(".system", filename, path);
		case PluginsDirectory:
			if (!IsDirectoryPath(GetPluginsDirectory())) { return false; }
			path = JoinPath(GetPluginsDirectory(), filename);
			return true;
		case ApplicationSupportDirectory:
		{
			std::string directory = GetApplicationSupportDirectory();
			if (!EnsureDirectory(directory))
			{
				Kav_Log("ERROR: failed to create application support directory: %s (%s)", directory.c_str(), strerror(errno));
			}
			path = JoinPath(directory, filename);
			return true;
		}
		default:
			path = JoinPath(GetDocumentsDirectory(), filename);
			return true;
	}
}

bool
LinuxPlatform::ResolveResourcePath(const char* filename, std::string& path) const
{
	if (!filename)
	{
		path = fSettings.resourceDirectory;
		return true;
	}

	// The game's own files first, then the plugins', then the runtime's own
	// (the widget themes' art), so a game can replace any of them. Each
	// candidate is made only when the one before it is missing.
	path = JoinPath(fSettings.resourceDirectory, filename);
	if (IsFileOrDirectory(path)) { return true; }
	path = JoinPath(GetPluginsDirectory(), filename);
	if (IsFileOrDirectory(path)) { return true; }
	path = JoinPath(GetRuntimeResourcesDirectory(), filename);
	if (IsFileOrDirectory(path)) { return true; }
	path.clear();
	return false;
}

bool
LinuxPlatform::ResolveCachesPath(const char* subdirectory, const char* filename, std::string& path) const
{
	std::string directory = GetCachesDirectory() + "/" + subdirectory;
	if (!EnsureDirectory(directory)) { return false; }

	path = JoinPath(directory, filename);
	return true;
}

// The "resources" folder beside the executable, read once: the executable
// does not move while it runs.
std::string
LinuxPlatform::GetRuntimeResourcesDirectory()
{
	static const std::string sDirectory = []()
	{
		char buffer[PATH_MAX];
		ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
		if (length <= 0) { return std::string(); }
		std::string executable(buffer, (size_t)length);
		size_t slash = executable.rfind('/');
		return slash == std::string::npos ? std::string() : executable.substr(0, slash) + "/resources";
	}();
	return sDirectory;
}

std::string
LinuxPlatform::GetDocumentsDirectory() const
{
	return fSettings.sandboxDirectory + "/Documents";
}

std::string
LinuxPlatform::GetTemporaryDirectory() const
{
	return fSettings.sandboxDirectory + "/tmp";
}

std::string
LinuxPlatform::GetCachesDirectory() const
{
	return fSettings.sandboxDirectory + "/Library/Caches";
}

std::string
LinuxPlatform::GetApplicationSupportDirectory() const
{
	return fSettings.sandboxDirectory + "/Library/Application Support";
}

std::string
LinuxPlatform::GetPluginsDirectory() const
{
	return fSettings.resourceDirectory + "/orvane-plugins";
}

std::string
LinuxPlatform::GetPicturesDirectory() const
{
	return fSettings.sandboxDirectory + "/Pictures";
}

void
LinuxPlatform::BeginRuntime(const Runtime& runtime) const
{
}

void
LinuxPlatform::EndRuntime(const Runtime& runtime) const
{
}

bool
LinuxPlatform::ValidateResourceFileSize(const char* filename, long long size) const
{
	if (!filename || FileName::LeavesBase(filename)) { return false; }

	std::string path;
	ResolvePath(filename, SystemResourceDirectory, path);
	struct stat info;
	return stat(path.c_str(), &info) == 0 && (long long)info.st_size == size;
}

// Suspended without a background activity, the app gets no locations (they
// go on with the "location" background mode, which keeps the platform
// running).
void
LinuxPlatform::Suspend() const
{
	fDevice.GetSensors().SetLocationPaused(true);
}

void
LinuxPlatform::Resume() const
{
	fDevice.GetSensors().SetLocationPaused(false);
}

bool
LinuxPlatform::HasBackgroundMode(const char* mode) const
{
	const std::vector<std::string>& modes = fSettings.backgroundModes;
	return std::find(modes.begin(), modes.end(), mode) != modes.end();
}

void
LinuxPlatform::WillResignActive(Runtime& runtime, bool isInBackground) const
{
	LinuxBackgroundActivity::Answers answers = { fSettings.exitsOnSuspend, fAudioSession.SupportsBackgroundAudio(),
		fAudioSession.AllowsAudioDuringScreenLock(), fAudioSession.InInterruption(), HasBackgroundMode("location"),
		HasBackgroundMode("voip") };
	uint32_t mask = 0;
	if (!LinuxBackgroundActivity::MaskFor(answers, isInBackground, mask)) { return; }
	const uint32_t kAll = Runtime::kBackgroundAudio | Runtime::kBackgroundLocation | Runtime::kBackgroundVoIP;
	runtime.SetBackgroundActivity(kAll, false);
	runtime.SetBackgroundActivity(mask, true);
}

void
LinuxPlatform::DidCreateTimer(LinuxTimer* timer) const
{
	if (!fFrameTimer) { fFrameTimer = timer; }
}

void
LinuxPlatform::WillDestroyTimer(LinuxTimer* timer) const
{
	if (fFrameTimer == timer) { fFrameTimer = nullptr; }
}

void
LinuxPlatform::RequestExit(int status) const
{
	if (fIsExitRequested) { return; }
	fIsExitRequested = true;
	fExitStatus = status;
}

} // namespace Kav
