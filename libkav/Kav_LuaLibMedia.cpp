/*
 * Implements the Lua library "media": short event sounds, one streamed sound, video playback,
 * photo and video pickers, saving an image and audio recording. Each function reads its arguments
 * from the Lua stack, asks the platform for the object that does the work and passes the call on.
 * Event sounds and recorders are handed to scripts as userdata whose metatables, set up in Open,
 * release them on collection; players and pickers are fetched again on each call. Before a video
 * or picker appears, its listener, the do-not-suspend property and the session are set, in that
 * order.
 */
#include "Kav_LuaLibMedia.h"

#include "Kav_LuaLog.h"
#include "Kav_Lua.h"
#include "Kav_LuaContext.h"
#include "Kav_LuaLibSystem.h"
#include "Kav_MPlatform.h"
#include "Kav_PlatformAudioPlayer.h"
#include "Kav_PlatformAudioRecorder.h"
#include "Kav_PlatformEventSound.h"
#include "Kav_PlatformImageProvider.h"
#include "Kav_PlatformVideoPlayer.h"
#include "Kav_PlatformVideoProvider.h"
#include "Kav_Runtime.h"
#include "Kav_String.h"

#include "lua.h"
#include "lauxlib.h"

#include <math.h>
#include <string.h>

namespace Kav
{

// These names tie a userdata to its type. Open registers the metatables under them, and creation,
// checks and release must use the same ones.
static const char kEventSoundMetatable[] = "media.EventSound";
static const char kRecorderMetatable[] = "media.AudioRecorder";
// media.PhotoLibrary, media.Camera, media.SavedPhotosAlbum.
static const char kSourceBase[PlatformImageProvider::kNumSources] = { 0, 0, 0 };

static MPlatform&
PlatformOf(lua_State* L)
{
	return *LuaContext::GetPlatform(L);
}

static const LuaStateHandle&
HandleOf(lua_State* L)
{
	return LuaContext::GetContext(L)->GetHandle();
}

// Maps a source constant, a light userdata, back to its index. A missing field, another type or an
// unknown pointer gives the photo library, so callers need no check of their own.
static int
SourceAt(lua_State* L, int index)
{
	if (lua_type(L, index) != LUA_TLIGHTUSERDATA) { return PlatformImageProvider::kPhotoLibrary; }
	return Kav_LuaIndexForConstant(kSourceBase, lua_touserdata(L, index), PlatformImageProvider::kNumSources,
		PlatformImageProvider::kPhotoLibrary);
}

// Accepts a function or a table whose "completion" field is a function. A negative index works
// too, as it is resolved before the field is pushed, and the pop leaves the stack as it was.
static bool
IsListener(lua_State* L, int index)
{
	if (lua_isfunction(L, index)) { return true; }
	if (!lua_istable(L, index)) { return false; }
	lua_getfield(L, index, "completion");
	bool result = lua_isfunction(L, -1);
	lua_pop(L, 1);
	return result;
}

// Event sounds

static PlatformEventSound*
NewEventSound(lua_State* L, int& index)
{
	const char* name = lua_tostring(L, 1);
	String path(LuaContext::GetAllocator(L));
	bool isRemote = false;
	LuaLibMedia::ResolvePathArguments(L, index, path, isRemote);
	PlatformEventSound* sound = nullptr;
	if (!isRemote && !path.IsEmpty())
	{
		sound = PlatformOf(L).CreateEventSound(HandleOf(L), path.GetString());
	}
	if (!sound)
	{
		OrvaneLuaWarning(L, "failed to create event sound '%s'", name);
	}
	return sound;
}

static int
EventSoundGC(lua_State* L)
{
	// The userdata may no longer hold a sound, hence the test. The sound goes back to the platform
	// that created it and is not deleted here.
	auto* sound = static_cast<PlatformEventSound*>(Lua::ReleaseUserdata(L, 1, kEventSoundMetatable));
	if (sound)
	{
		PlatformOf(L).ReleaseEventSound(sound);
	}
	return 0;
}

int
LuaLibMedia::newEventSound(lua_State* L)
{
	// A wrong argument type returns no value at all, while a sound that could not be created
	// returns an explicit nil.
	if (!lua_isstring(L, 1)) { return 0; }
	int index = 1;
	PlatformEventSound* sound = NewEventSound(L, index);
	if (!sound)
	{
		lua_pushnil(L);
		return 1;
	}
	sound->SetListener(L, index);
	Lua::PushUserdata(L, sound, kEventSoundMetatable);
	return 1;
}

// Plays an existing event sound or creates one from a file name. On success the userdata is
// returned in both cases, so a script can keep a sound made here and play it again without loading
// the file anew.
int
LuaLibMedia::playEventSound(lua_State* L)
{
	PlatformEventSound* sound = nullptr;
	if (lua_type(L, 1) == LUA_TUSERDATA)
	{
		// Only our own sounds: any other userdata would be read as one.
		sound = static_cast<PlatformEventSound*>(Lua::ToUserdataOf(L, 1, kEventSoundMetatable));
		if (!sound)
		{
			OrvaneLuaError(L, "media.playEventSound() expects an event sound or a file name (got %s)", luaL_typename(L, 1));
			lua_pushnil(L);
			return 1;
		}
		sound->SetListener(L, 2);
		// The result must be on top of the stack, so the userdata from argument 1 is pushed again.
		lua_pushvalue(L, 1);
	}
	else if (lua_isstring(L, 1))
	{
		int index = 1;
		sound = NewEventSound(L, index);
		if (!sound)
		{
			lua_pushnil(L);
			return 1;
		}
		sound->SetListener(L, index);
		// From here on the userdata owns the new sound, and collecting it releases the sound
		// through EventSoundGC.
		Lua::PushUserdata(L, sound, kEventSoundMetatable);
	}
	else
	{
		lua_pushnil(L);
		return 1;
	}
	PlatformOf(L).PlayEventSound(sound);
	return 1;
}

// The streamed sound

int
LuaLibMedia::playSound(lua_State* L)
{
	PlatformAudioPlayer* player = PlatformOf(L).GetAudioPlayer(HandleOf(L));
	if (!player) { return 0; }

	// Without a file name nothing is loaded and the player goes on with what it has; the loop flag
	// or listener is then argument 2. With a file name, index is set by the path resolution
	// instead.
	int index = 2;
	if (lua_isstring(L, 1))
	{
		index = 1;
		String path(LuaContext::GetAllocator(L));
		bool isRemote = false;
		ResolvePathArguments(L, index, path, isRemote);
		// Streamed sounds must be local files. The return comes before the player is touched, so a
		// bad path leaves its current state alone.
		if (isRemote || path.IsEmpty())
		{
			OrvaneLuaWarning(L, "media.playSound() could not load sound from path '%s'", lua_tostring(L, 1));
			return 0;
		}
		player->Load(path.GetString());
	}

	// The argument after the path is either a loop flag or a listener. A boolean sets looping and
	// drops the earlier listener; anything else turns looping off.
	if (lua_isboolean(L, index))
	{
		player->SetLooping(lua_toboolean(L, index));
		player->ReleaseListener();
	}
	else
	{
		player->SetLooping(false);
		if (lua_gettop(L) > 1) { player->SetListener(L, index); }
	}
	player->Play();
	return 0;
}

int
LuaLibMedia::pauseSound(lua_State* L)
{
	PlatformAudioPlayer* player = PlatformOf(L).GetAudioPlayer(HandleOf(L));
	if (player) { player->Pause(); }
	return 0;
}

int
LuaLibMedia::stopSound(lua_State* L)
{
	PlatformAudioPlayer* player = PlatformOf(L).GetAudioPlayer(HandleOf(L));
	if (player) { player->Stop(); }
	return 0;
}

int
LuaLibMedia::getSoundVolume(lua_State* L)
{
	PlatformAudioPlayer* player = PlatformOf(L).GetAudioPlayer(HandleOf(L));
	// Without a player the volume reads as 0, so a script always gets a number.
	lua_pushnumber(L, player ? player->GetVolume() : 0.0);
	return 1;
}

// Limits the volume to the range 0 to 1: 1.5 becomes 1 and -0.2 becomes 0. An argument that is not
// a number reads as 0.
int
LuaLibMedia::setSoundVolume(lua_State* L)
{
	PlatformAudioPlayer* player = PlatformOf(L).GetAudioPlayer(HandleOf(L));
	double volume = lua_tonumber(L, 1);
	// NaN fails the first test and becomes 0.
	if (!(volume > 0.0)) { volume = 0.0; }
	else if (volume > 1.0) { volume = 1.0; }
	if (player) { player->SetVolume((float)volume); }
	return 0;
}

// Video

int
LuaLibMedia::playVideo(lua_State* L)
{
	if (!lua_isstring(L, 1)) { return 0; }
	PlatformVideoPlayer* player = PlatformOf(L).GetVideoPlayer(HandleOf(L));
	int index = 1;
	String path(LuaContext::GetAllocator(L));
	bool isRemote = false;
	ResolvePathArguments(L, index, path, isRemote);
	// Unlike the sounds, a video may be remote, so only an empty path or a missing player ends the
	// call here. In that case no listener is set and none will be called.
	if (!player || path.IsEmpty())
	{
		OrvaneLuaWarning(L, "media.playVideo() could not load video from path '%s'", lua_tostring(L, 1));
		return 0;
	}
	// A video that cannot be played is reported here and still completes, on
	// the next frame, so a game waiting for the end goes on.
	if (!player->Load(path.GetString(), isRemote))
	{
		OrvaneLuaWarning(L, "media.playVideo() could not load video from path '%s'", lua_tostring(L, 1));
	}
	// After the path come the flag for the controls and then the listener, hence index and index +
	// 1.
	player->SetProperty(PlatformVideoPlayer::kShowControls, lua_toboolean(L, index));
	player->SetListener(L, index + 1);
	player->SetProperty(PlatformModalInteractionProvider::kDoNotSuspend, true);
	if (LuaContext::HasRuntime(L)) { player->BeginSession(*LuaContext::GetRuntime(L)); }
	player->Play();
	return 0;
}

// Pickers

// The listener field of an options table, when it is one.
static void
SetListenerFromOptions(lua_State* L, PlatformNotifier& notifier, int options)
{
	if (!lua_istable(L, options)) { return; }
	lua_getfield(L, options, "listener");
	// The listener is on top of the stack, so gettop gives its absolute index, which stays right
	// if more values are pushed. When the field is no listener, the notifier is left unchanged.
	if (IsListener(L, -1)) { notifier.SetListener(L, lua_gettop(L)); }
	lua_pop(L, 1);
}

// Pushes the destination field's path (or nothing) and returns it.
static const char*
DestinationFromOptions(lua_State* L, int options)
{
	if (!lua_istable(L, options)) { return nullptr; }
	lua_getfield(L, options, "destination");
	int table = lua_gettop(L);
	const char* path = nullptr;
	if (lua_istable(L, table) && LuaLibSystem::PushPathForTable(L, table) > 0)
	{
		path = lua_tostring(L, -1);
	}
	return path;
}

static void
ShowImageProvider(lua_State* L, int source, int options, bool listenerIsOptions)
{
	int top = lua_gettop(L);
	PlatformImageProvider* provider = PlatformOf(L).GetImageProvider(HandleOf(L));
	if (provider)
	{
		if (listenerIsOptions && IsListener(L, options)) { provider->SetListener(L, options); }
		else { SetListenerFromOptions(L, *provider, options); }
		const char* destination = DestinationFromOptions(L, options);
		provider->SetProperty(PlatformModalInteractionProvider::kDoNotSuspend, true);
		if (LuaContext::HasRuntime(L)) { provider->BeginSession(*LuaContext::GetRuntime(L)); }
		provider->Show(source, destination, L);
	}
	// Has to come after Show: it removes the destination string that the pointer passed to Show
	// refers to.
	lua_settop(L, top);
}

int
LuaLibMedia::show(lua_State* L)
{
	int top = lua_gettop(L);
	PlatformImageProvider* provider = PlatformOf(L).GetImageProvider(HandleOf(L));
	if (provider)
	{
		if (IsListener(L, 2)) { provider->SetListener(L, 2); }
		else { SetListenerFromOptions(L, *provider, 2); }
		const char* destination = nullptr;
		// Argument 3 describes the destination file. As in ShowImageProvider, the path stays on
		// the stack until Show has returned.
		if (lua_istable(L, 3) && LuaLibSystem::PushPathForTable(L, 3, nullptr, "media.show()") > 0)
		{
			destination = lua_tostring(L, -1);
		}
		provider->SetProperty(PlatformModalInteractionProvider::kDoNotSuspend, true);
		if (LuaContext::HasRuntime(L)) { provider->BeginSession(*LuaContext::GetRuntime(L)); }
		provider->Show(SourceAt(L, 1), destination, L);
	}
	lua_settop(L, top);
	return 0;
}

int
LuaLibMedia::capturePhoto(lua_State* L)
{
	// The options table is looked for on top of the stack, that is, as the last argument.
	ShowImageProvider(L, PlatformImageProvider::kCamera, lua_istable(L, -1) ? lua_gettop(L) : 0, false);
	return 0;
}

int
LuaLibMedia::selectPhoto(lua_State* L)
{
	int source = PlatformImageProvider::kPhotoLibrary;
	if (lua_istable(L, 1))
	{
		lua_getfield(L, 1, "mediaSource");
		// Without a mediaSource field the value is nil, which SourceAt turns into the photo
		// library.
		source = SourceAt(L, -1);
		lua_pop(L, 1);
	}
	ShowImageProvider(L, source, lua_istable(L, 1) ? 1 : 0, false);
	return 0;
}

static void
ShowVideoProvider(lua_State* L, int source, int maxDuration, int quality)
{
	int top = lua_gettop(L);
	PlatformVideoProvider* provider = PlatformOf(L).GetVideoProvider(HandleOf(L));
	if (provider)
	{
		// The options table is read from argument 1 of the calling Lua function, so both callers
		// must leave their arguments in place.
		SetListenerFromOptions(L, *provider, 1);
		provider->SetProperty(PlatformModalInteractionProvider::kDoNotSuspend, true);
		if (LuaContext::HasRuntime(L)) { provider->BeginSession(*LuaContext::GetRuntime(L)); }
		provider->Show(source, L, maxDuration, quality);
	}
	lua_settop(L, top);
}

int
LuaLibMedia::captureVideo(lua_State* L)
{
	// -1 stands for no preferred duration; selectVideo passes the same value.
	int maxDuration = -1;
	int quality = PlatformVideoProvider::kLow;
	if (lua_istable(L, 1))
	{
		lua_getfield(L, 1, "preferredMaxDuration");
		// Tests the exact type, so a numeric string such as "10" is ignored and the duration stays
		// -1. Fractions are cut off by the conversion to int.
		if (lua_type(L, -1) == LUA_TNUMBER) { maxDuration = (int)lua_tointeger(L, -1); }
		lua_pop(L, 1);
		lua_getfield(L, 1, "preferredQuality");
		if (lua_type(L, -1) == LUA_TSTRING)
		{
			const char* name = lua_tostring(L, -1);
			// The name points into the Lua string, so it is compared and reported before the pop
			// below. An unknown name gives a warning and keeps low; a value that is not a string
			// keeps low silently.
			if (0 == strcmp(name, "high")) { quality = PlatformVideoProvider::kHigh; }
			else if (0 == strcmp(name, "medium")) { quality = PlatformVideoProvider::kMedium; }
			else if (0 != strcmp(name, "low"))
			{
				OrvaneLuaWarning(L, "media.captureVideo() quality '%s' is not recognized.  Defaulting to 'low'", name);
			}
		}
		lua_pop(L, 1);
	}
	ShowVideoProvider(L, PlatformImageProvider::kCamera, maxDuration, quality);
	return 0;
}

int
LuaLibMedia::selectVideo(lua_State* L)
{
	int source = PlatformImageProvider::kPhotoLibrary;
	if (lua_istable(L, 1))
	{
		lua_getfield(L, 1, "mediaSource");
		source = SourceAt(L, -1);
		lua_pop(L, 1);
	}
	ShowVideoProvider(L, source, -1, PlatformVideoProvider::kLow);
	return 0;
}

// Returns two booleans: whether the app has access to the source, and whether the source is
// available. Access is asked for only when the source is available, so the pair true, false cannot
// occur.
int
LuaLibMedia::hasSource(lua_State* L)
{
	PlatformImageProvider* provider = PlatformOf(L).GetImageProvider(HandleOf(L));
	int source = SourceAt(L, 1);
	bool isAvailable = provider && provider->IsSourceAvailable(source);
	lua_pushboolean(L, isAvailable && provider->HasAccessToSource(source));
	lua_pushboolean(L, isAvailable);
	return 2;
}

int
LuaLibMedia::save(lua_State* L)
{
	const char* name = lua_tostring(L, 1);
	// Files are looked up in the resource directory unless argument 2 is a directory constant; an
	// unknown constant falls back to it too.
	int directory = MPlatform::ResourceDirectory;
	if (lua_type(L, 2) == LUA_TLIGHTUSERDATA)
	{
		directory = Kav_LuaIndexForConstant(LuaLibSystem::DirectoryConstantBase(), lua_touserdata(L, 2),
			LuaLibSystem::kNumDirectories, MPlatform::ResourceDirectory);
	}
	String path(LuaContext::GetAllocator(L));
	// Runs before the name is used for a lookup. A refused name ends the call with no result.
	if (LuaLibSystem::RefusesFileNameAt(L, "media.save()", 1)) { return 0; }
	if (name) { PlatformOf(L).PathForFile(name, directory, MPlatform::kTestFileExists, path); }
	// An empty path covers both a missing name and a file that the existence test did not find.
	if (path.IsEmpty())
	{
		OrvaneLuaError(L, "media.save() file '%s' does not exist", name ? name : "");
		return 0;
	}
	PlatformOf(L).SaveImageToPhotoLibrary(path.GetString());
	return 0;
}

// The recorder

static PlatformAudioRecorder*
CheckRecorder(lua_State* L)
{
	return static_cast<PlatformAudioRecorder*>(Lua::CheckUserdata(L, 1, kRecorderMetatable));
}

static int
startRecording(lua_State* L)
{
	PlatformAudioRecorder* recorder = CheckRecorder(L);
	if (recorder) { recorder->Start(); }
	return 0;
}

static int
stopRecording(lua_State* L)
{
	PlatformAudioRecorder* recorder = CheckRecorder(L);
	if (recorder) { recorder->Stop(); }
	return 0;
}

static int
getSampleRate(lua_State* L)
{
	PlatformAudioRecorder* recorder = CheckRecorder(L);
	lua_pushnumber(L, recorder ? recorder->GetSampleRate() : 0);
	return 1;
}

// Raises a Lua error when argument 2 is not a number. The upper limit lies below 2^32, so the cast
// to uint32_t stays in range; a rate at or above it is ignored.
static int
setSampleRate(lua_State* L)
{
	PlatformAudioRecorder* recorder = CheckRecorder(L);
	float rate = (float)luaL_checknumber(L, 2);
	// Negative and NaN rates cannot be converted: they keep the old rate.
	if (recorder && rate >= 0.0f && rate < 4294967040.0f) { recorder->SetSampleRate((uint32_t)rate); }
	return 0;
}

static int
isRecording(lua_State* L)
{
	PlatformAudioRecorder* recorder = CheckRecorder(L);
	lua_pushboolean(L, recorder && recorder->IsRecording());
	return 1;
}

// Serves as __index for recorders, finding methods by a linear search. An unknown name gives nil,
// and so does a key that is not a string or number, because lua_tostring then returns null and the
// loop never starts.
static int
RecorderIndex(lua_State* L)
{
	static const luaL_Reg kMethods[] = {
		{ "startRecording", startRecording },
		{ "stopRecording", stopRecording },
		{ "getSampleRate", getSampleRate },
		{ "setSampleRate", setSampleRate },
		{ "isRecording", isRecording },
		{ nullptr, nullptr }
	};
	const char* key = lua_tostring(L, 2);
	for (const luaL_Reg* method = kMethods; key && method->name; ++method)
	{
		if (0 == strcmp(key, method->name))
		{
			Lua::PushCachedCFunction(L, method->func);
			return 1;
		}
	}
	lua_pushnil(L);
	return 1;
}

static int
RecorderGC(lua_State* L)
{
	// Recorders are deleted directly, unlike event sounds, which go back to the platform. Deleting
	// null does nothing, so an already released userdata needs no test.
	delete static_cast<PlatformAudioRecorder*>(Lua::ReleaseUserdata(L, 1, kRecorderMetatable));
	return 0;
}

int
LuaLibMedia::newRecording(lua_State* L)
{
	// The path is optional: anything that is not a string or number reaches the platform as null.
	const char* path = lua_isstring(L, 1) ? lua_tostring(L, 1) : nullptr;
	if (LuaLibSystem::RefusesNulAt(L, "media.newRecording()", 1))
	{
		lua_pushnil(L);
		return 1;
	}
	PlatformAudioRecorder* recorder = PlatformOf(L).CreateAudioRecorder(HandleOf(L), path);
	if (!recorder)
	{
		OrvaneLuaWarning(L, "failed to create audio recorder '%s'", path ? path : "");
		lua_pushnil(L);
		return 1;
	}
	Lua::PushUserdata(L, recorder, kRecorderMetatable);
	return 1;
}

int
LuaLibMedia::Open(lua_State* L)
{
	static const luaL_Reg kFunctions[] = {
		{ "playEventSound", playEventSound },
		{ "newEventSound", newEventSound },
		{ "playSound", playSound },
		{ "pauseSound", pauseSound },
		{ "stopSound", stopSound },
		{ "getSoundVolume", getSoundVolume },
		{ "setSoundVolume", setSoundVolume },
		{ "playVideo", playVideo },
		{ "show", show },
		{ "save", save },
		{ "hasSource", hasSource },
		{ "capturePhoto", capturePhoto },
		{ "captureVideo", captureVideo },
		{ "selectPhoto", selectPhoto },
		{ "selectVideo", selectVideo },
		{ "newRecording", newRecording },
		{ nullptr, nullptr }
	};
	// Leaves the library table on the stack. The constants below are stored in it, and each
	// metatable is popped again, so the table is on top for the return.
	luaL_register(L, "media", kFunctions);
	static const char* const kSourceNames[] = { "PhotoLibrary", "Camera", "SavedPhotosAlbum" };
	// The names are matched to the sources by position, so their order must follow the source
	// indices that SourceAt returns.
	for (int i = 0; i < PlatformImageProvider::kNumSources; ++i)
	{
		lua_pushlightuserdata(L, const_cast<void*>(Kav_LuaConstantForIndex(kSourceBase, i)));
		lua_setfield(L, -2, kSourceNames[i]);
	}
	lua_pushlightuserdata(L, const_cast<void*>(Kav_LuaConstantForIndex(RemoteSourceConstant(), 0)));
	lua_setfield(L, -2, "RemoteSource");

	luaL_newmetatable(L, kRecorderMetatable);
	lua_pushcfunction(L, RecorderGC);
	lua_setfield(L, -2, "__gc");
	lua_pushcfunction(L, RecorderIndex);
	lua_setfield(L, -2, "__index");
	lua_pop(L, 1);

	// Event sounds get only a __gc here; scripts use them by passing them to playEventSound, not
	// through methods.
	luaL_newmetatable(L, kEventSoundMetatable);
	lua_pushcfunction(L, EventSoundGC);
	lua_setfield(L, -2, "__gc");
	lua_pop(L, 1);
	return 1;
}

} // namespace Kav
