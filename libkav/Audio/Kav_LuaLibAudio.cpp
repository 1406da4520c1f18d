/*
 * Lua calls on the audio table are turned into calls on the one shared MixerPlayer, and its
 * answers are turned back into Lua values. Scripts count channels from 1 and the player from 0, so
 * channels are shifted by one in each direction; on the player's side -1 stands for no particular
 * channel, and scripts see 0 where no channel was found. Sounds travel as light userdata that
 * loadSound or loadStream hands out, and each later use is checked against the player's live
 * sounds before the pointer is used. The session property functions go to
 * PlatformAudioSessionManager instead and need no player. Open has to run first, since it
 * registers the functions, the computed properties and the constants.
 */
#include "Kav_LuaLibAudio.h"

#include "Kav_AudioCompletionListener.h"
#include "Kav_LuaLog.h"
#include "Kav_Lua.h"
#include "Kav_LuaContext.h"
#include "Kav_LuaDirectory.h"
#include "Kav_MMixerBackend.h"
#include "Kav_MPlatform.h"
#include "Kav_PlatformAudioSessionManager.h"
#include "Kav_MixerPlayer.h"
#include "Kav_String.h"

#include "lua.h"
#include "lauxlib.h"

#include <string.h>

#include <algorithm>

namespace Kav
{

namespace
{

// Fetched anew by each library function, which must test it for null; most of them then return no
// values at all, so the script reads nil.
MixerPlayer*
Player()
{
	return MixerPlayer::SharedInstance();
}

// Player calls may answer a negative number for failure; scripts get 0 for it, so a count they see
// is never below 0.
int
PushCount(lua_State* L, int count)
{
	lua_pushinteger(L, std::max(0, count));
	return 1;
}

// The player channel of a channel-options table: channel - 1, or the channel of
// source; -1 (all, or any free one) when neither is given.
int
ReadChannelOptions(lua_State* L, int index, MixerPlayer& player)
{
	// The source is read after the channel and overwrites it, so { channel = 2, source = s } acts
	// on the channel of s. lua_isnumber also accepts numeric strings, so { channel = "3" } gives
	// 2. A channel of 0 becomes -1 and so means the same as no channel; callers for which that
	// matters must check the result, as ReadStopChannel does.
	int channel = -1;
	lua_getfield(L, index, "channel");
	if (lua_isnumber(L, -1))
	{
		channel = Lua::ToClampedInt(lua_tonumber(L, -1) - 1);
	}
	lua_pop(L, 1);
	lua_getfield(L, index, "source");
	if (lua_isnumber(L, -1))
	{
		channel = player.GetChannelFromSource((unsigned)Lua::ToClampedInt(lua_tonumber(L, -1)));
	}
	lua_pop(L, 1);
	return channel;
}

// A missing field and one that isn't a number both give the fallback, so a script can't tell a
// mistyped option from an omitted one. The stack is left as it was found.
int
ReadInt(lua_State* L, int index, const char* field, int fallback)
{
	lua_getfield(L, index, field);
	int value = lua_isnumber(L, -1) ? Lua::ToClampedInt(lua_tonumber(L, -1)) : fallback;
	lua_pop(L, 1);
	return value;
}

// A channel argument that is options, a Lua channel, or nothing (all).
int
ReadChannelArgument(lua_State* L, int index, MixerPlayer& player)
{
	if (lua_istable(L, index))
	{
		return ReadChannelOptions(L, index, player);
	}
	// lua_tonumber answers 0 for nil, a missing argument or text that isn't a number, and 0 - 1 is
	// the -1 that means all channels. So pause() and pause(0) both reach every channel, while
	// pause(3) reaches player channel 2.
	return Lua::ToClampedInt(lua_tonumber(L, index) - 1);
}

// The sound of a handle that names a loaded sound; raises the handle error
// otherwise, without touching the memory the handle points to.
MixerData*
CheckHandle(lua_State* L, int index, MixerPlayer& player, const char* name)
{
	// Anything that isn't userdata gives a null handle here. The cast doesn't read through the
	// pointer, so a handle kept after its sound was disposed can still be looked up in the player.
	void* handle = lua_touserdata(L, index);
	MixerData* sound = static_cast<MixerData*>(handle);
	if (!player.IsLiveSound(sound))
	{
		// luaL_error doesn't return: it unwinds out of the calling library function. Callers
		// therefore use the result without a test, and must not hold anything that needs freeing
		// when they call this.
		luaL_error(L, "Warning: %s: invalid sound object %p (previously disposed?)\n", name, handle);
	}
	return sound;
}

// The platform path of a file argument, in the directory of a constant that
// follows it; empty when it does not exist. directoryGiven tells whether that
// constant was there.
void
ResolvePath(lua_State* L, const char* function, String& path, bool& directoryGiven)
{
	// Directory constants are light userdata, so the type of argument 2 alone tells a directory
	// from an options table. Without a constant the file is looked up in the resource directory.
	directoryGiven = LUA_TLIGHTUSERDATA == lua_type(L, 2);
	int directory = directoryGiven ? LuaDirectory::ToDirectory(L, 2) : MPlatform::ResourceDirectory;
	// When there is no platform or the name is refused, path isn't written. Callers pass in a new,
	// empty String, so they can treat this the same as a file that wasn't found.
	if (LuaContext::GetPlatform(L) && !LuaDirectory::RefusesFileNameAt(L, function, 1))
	{
		LuaDirectory::PathForFile(L, function, lua_tostring(L, 1), directory, MPlatform::kTestFileExists, path);
	}
}

// Numbers pass because Lua converts them to text, so a file named 5 can be asked for as 5 or "5".
// The test reads the type only and doesn't convert the argument.
bool
IsFileName(lua_State* L, int index)
{
	int type = lua_type(L, index);
	return LUA_TSTRING == type || LUA_TNUMBER == type;
}

// Where stop and stopWithDelay read a channel, with their own messages.
struct StopMessages
{
		const char* nonPositive;
		const char* nil;
		const char* badType;
};

const StopMessages kStop = {
	"audio.stop() called with 0, negative, or no channel/source. To stop all channels, call audio.stop() with no parameters",
	"audio.stop() called with nil. To stop all channels, call audio.stop() with no parameters",
	"audio.stop() called with unexpected parameter type",
};

const StopMessages kStopWithDelay = {
	"audio.stopWithDelay() called with 0, negative, or no channel/source. To stop all channels, call audio.stopWithDelay() with no parameters",
	"audio.stopWithDelay() called with nil. To stop all channels, call audio.stopWithDelay() with no second parameter",
	"audio.stopWithDelay() called with unexpected second parameter type",
};

// Both values lie below -1, because -1 already means all channels to HaltChannel and ExpireChannel
// and must not be confused with a refused argument.
enum
{
	kStopNothing = -2,
	kStopRefused = -3
};

// The channel to stop, or kStopNothing (warned: answer 0) or kStopRefused
// (error logged: answer nothing).
int
ReadStopChannel(lua_State* L, int index, MixerPlayer& player, const StopMessages& messages)
{
	// This never answers -1, so a wrong argument can't stop everything by accident: stopping all
	// channels is left to the callers, which choose it from the number of arguments. The type is
	// matched strictly, so the string "3" is refused here although { channel = "3" } is accepted.
	switch (lua_type(L, index))
	{
		case LUA_TTABLE:
		{
			int channel = ReadChannelOptions(L, index, player);
			// Options that name no channel give -1, and { channel = 0 } does too; both are warned
			// about and stop nothing.
			if (channel >= 0) { return channel; }
			OrvaneLuaWarning(L, "%s", messages.nonPositive);
			return kStopNothing;
		}
		case LUA_TNUMBER:
		{
			int channel = Lua::ToClampedInt(lua_tonumber(L, index));
			if (channel > 0) { return channel - 1; }
			OrvaneLuaWarning(L, "%s", messages.nonPositive);
			return kStopNothing;
		}
		case LUA_TNIL:
			OrvaneLuaWarning(L, "%s", messages.nil);
			return kStopNothing;
		default:
			OrvaneLuaError(L, "%s", messages.badType);
			return kStopRefused;
	}
}

// The script gets 0 after a warning and no value after a logged error. Call it only with one of
// the two kStop codes, as any other number would also be answered with 0.
int
PushStopResult(lua_State* L, int channel)
{
	if (kStopRefused == channel) { return 0; }
	lua_pushinteger(L, 0);
	return 1;
}

// setVolume and its min and max forms: a channel only with exactly two
// arguments, the second a table.
int
SetChannelVolume(lua_State* L, bool (MixerPlayer::*set)(int, float), bool master)
{
	MixerPlayer* player = Player();
	if (!player) { return 0; }
	float volume = (float)luaL_checknumber(L, 1);
	// The argument count has to match exactly. setVolume(0.5, { channel = 2 }) sets player channel
	// 1, but a third argument makes the call set the master volume. setVolume(0.5, {}) still
	// counts as a channel call: it goes to the channel setter with -1 and leaves the master volume
	// alone.
	bool forChannel = 2 == lua_gettop(L) && lua_istable(L, 2);
	bool done = false;
	if (forChannel)
	{
		done = (player->*set)(ReadChannelOptions(L, 2, *player), volume);
	}
	else
	{
		done = master ? player->SetMasterVolume(volume) : (player->*set)(-1, volume);
	}
	lua_pushboolean(L, done);
	return 1;
}

// Mirrors SetChannelVolume with one argument fewer: exactly one table selects the channel getter,
// and anything else reads the master volume or asks the getter about channel -1.
int
GetChannelVolume(lua_State* L, float (MixerPlayer::*get)(int), bool master)
{
	MixerPlayer* player = Player();
	if (!player) { return 0; }
	bool forChannel = 1 == lua_gettop(L) && lua_istable(L, 1);
	float volume = 0.0f;
	if (forChannel)
	{
		volume = (player->*get)(ReadChannelOptions(L, 1, *player));
	}
	else
	{
		volume = master ? player->GetMasterVolume() : (player->*get)(-1);
	}
	lua_pushnumber(L, volume);
	return 1;
}

// isChannelActive and the like: false for channel 0 or less and for failures.
int
IsChannel(lua_State* L, int (MixerPlayer::*query)(int))
{
	MixerPlayer* player = Player();
	if (!player) { return 0; }
	int channel = Lua::ToClampedInt((lua_Number)luaL_checkinteger(L, 1));
	// The test for a positive channel comes first so that channel 0 doesn't become -1 and ask
	// about all channels. Comparing the answer with 0 turns a negative failure code into false.
	lua_pushboolean(L, channel > 0 && (player->*query)(channel - 1) > 0);
	return 1;
}

int
IsSource(lua_State* L, int (MixerPlayer::*query)(unsigned))
{
	MixerPlayer* player = Player();
	if (!player) { return 0; }
	lua_Integer source = luaL_checkinteger(L, 1);
	// The range is checked on the wide integer before the cast, since the cast keeps only 32 bits:
	// 4294967297 would otherwise be taken for source 1.
	lua_pushboolean(L, source > 0 && source <= 0xffffffffll && (player->*query)((unsigned)source) > 0);
	return 1;
}

int
Count(lua_State* L, int (MixerPlayer::*count)())
{
	MixerPlayer* player = Player();
	if (!player) { return 0; }
	return PushCount(L, (player->*count)());
}

} // namespace

// ----------------------------------------------------------------------------
// Loading

int
LuaLibAudio::loadSound(lua_State* L)
{
	MixerPlayer* player = Player();
	if (!player || !IsFileName(L, 1)) { return 0; }

	String path(LuaContext::GetAllocator(L));
	bool directoryGiven = false;
	ResolvePath(L, "audio.loadSound()", path, directoryGiven);
	MixerData* sound = path.IsEmpty() ? nullptr : player->LoadSound(path.GetString());
	if (!sound)
	{
		OrvaneLuaWarning(L, "audio.loadSound() failed to create sound '%s'", lua_tostring(L, 1));
		lua_pushnil(L);
		return 1;
	}
	// Lua doesn't collect light userdata, so dropping the last reference in a script frees
	// nothing; the sound has to be given to dispose.
	lua_pushlightuserdata(L, sound);
	return 1;
}

int
LuaLibAudio::loadStream(lua_State* L)
{
	MixerPlayer* player = Player();
	if (!player || !IsFileName(L, 1)) { return 0; }

	String path(LuaContext::GetAllocator(L));
	bool directoryGiven = false;
	ResolvePath(L, "audio.loadStream()", path, directoryGiven);
	// The options follow the directory when there is one: loadStream(name, { ... }) has them at
	// index 2, loadStream(name, directory, { ... }) at index 3. Settings that aren't given reach
	// the player as 0.
	int options = directoryGiven ? 3 : 2;
	int bufferSize = 0, maxQueueBuffers = 0, startupBuffers = 0, buffersQueuedPerUpdate = 0;
	if (lua_istable(L, options))
	{
		bufferSize = ReadInt(L, options, "bufferSize", 0);
		maxQueueBuffers = ReadInt(L, options, "maxQueueBuffers", 0);
		startupBuffers = ReadInt(L, options, "startupBuffers", 0);
		buffersQueuedPerUpdate = ReadInt(L, options, "buffersQueuedPerUpdate", 0);
	}
	MixerData* sound = path.IsEmpty() ? nullptr
									  : player->LoadStream(path.GetString(), bufferSize, maxQueueBuffers, startupBuffers, buffersQueuedPerUpdate);
	if (!sound)
	{
		OrvaneLuaWarning(L, "audio.loadStream() failed to create stream '%s'", lua_tostring(L, 1));
		lua_pushnil(L);
		return 1;
	}
	lua_pushlightuserdata(L, sound);
	return 1;
}

int
LuaLibAudio::dispose(lua_State* L)
{
	MixerPlayer* player = Player();
	// Passing nil, or anything else that isn't a handle, does nothing, so a script may dispose a
	// variable it has already cleared. A handle that was disposed before raises the error of
	// CheckHandle instead.
	if (!player || LUA_TLIGHTUSERDATA != lua_type(L, 1)) { return 0; }
	player->Dispose(CheckHandle(L, 1, *player, "audio.dispose"));
	return 0;
}

int
LuaLibAudio::getDuration(lua_State* L)
{
	MixerPlayer* player = Player();
	if (!player) { return 0; }
	// Any other number of arguments is replaced by a single nil, so index 1 is valid for
	// CheckHandle and gives it a null handle. A correct handle followed by an extra argument is
	// therefore not used.
	if (1 != lua_gettop(L))
	{
		lua_settop(L, 0);
		lua_pushnil(L);
	}
	MixerData* sound = CheckHandle(L, 1, *player, "audio.getDuration");
	lua_pushinteger(L, (lua_Integer)player->GetTotalTime(sound));
	return 1;
}

// ----------------------------------------------------------------------------
// Playing

int
LuaLibAudio::play(lua_State* L)
{
	MixerPlayer* player = Player();
	if (!player) { return 0; }

	MixerData* sound = nullptr;
	// The handle is checked before the listener is made, because the error it may raise would skip
	// past the listener and leak it. A first argument that isn't a handle leaves sound null, and
	// the player decides what to do with that.
	if (LUA_TLIGHTUSERDATA == lua_type(L, 1))
	{
		sound = CheckHandle(L, 1, *player, "audio.playChannelTimed");
	}

	int channel = -1;
	int loops = 0;
	int duration = -1;
	int fadeIn = 0;
	bool hasFunction = false;
	if (lua_istable(L, 2))
	{
		channel = ReadChannelOptions(L, 2, *player);
		loops = ReadInt(L, 2, "loops", loops);
		duration = ReadInt(L, 2, "duration", duration);
		// Both spellings are read, each with the value so far as its fallback, so fadeIn wins over
		// fadein. With only fadein = 500 the second read falls back to 500; with fadeIn = 200 as
		// well the result is 200.
		fadeIn = ReadInt(L, 2, "fadein", fadeIn);
		fadeIn = ReadInt(L, 2, "fadeIn", fadeIn);
		lua_getfield(L, 2, "onComplete");
		// Only a function counts as onComplete; a table listener is ignored.
		hasFunction = lua_isfunction(L, -1);
		lua_pop(L, 1);
	}

	LuaContext* context = LuaContext::GetContext(L);
	// Without a context the listener gets an empty state handle. The function is attached only
	// when there is one, but the player is given a listener either way.
	AudioCompletionListener* listener = new AudioCompletionListener(context ? context->GetHandle() : LuaStateHandle());
	if (hasFunction)
	{
		lua_getfield(L, 2, "onComplete");
		listener->SetListener(L, -1);
		lua_pop(L, 1);
	}

	// The listener goes to the player with this call and isn't used here afterwards. A fade
	// shorter than 1 ms, including a negative one, starts the sound without a fade.
	int used = fadeIn >= 1
		? player->FadeInChannelTimed(channel, sound, loops, fadeIn, duration, listener)
		: player->PlayChannelTimed(channel, sound, loops, duration, listener);
	lua_pushinteger(L, used >= 0 ? used + 1 : 0);
	lua_pushinteger(L, used >= 0 ? player->GetSourceFromChannel(used) : 0);
	return 2;
}

// Takes a channel, channel options or nothing, and answers how many channels were paused; resume
// reads its argument in the same way.
int
LuaLibAudio::pause(lua_State* L)
{
	MixerPlayer* player = Player();
	if (!player) { return 0; }
	return PushCount(L, player->PauseChannel(ReadChannelArgument(L, 1, *player)));
}

int
LuaLibAudio::resume(lua_State* L)
{
	MixerPlayer* player = Player();
	if (!player) { return 0; }
	return PushCount(L, player->ResumeChannel(ReadChannelArgument(L, 1, *player)));
}

int
LuaLibAudio::stop(lua_State* L)
{
	MixerPlayer* player = Player();
	if (!player) { return 0; }
	// An explicit nil counts as an argument, so stop() halts every channel while stop(nil) only
	// warns. This keeps a script from silencing everything with an unset variable.
	int channel = 0 == lua_gettop(L) ? -1 : ReadStopChannel(L, 1, *player, kStop);
	if (kStopNothing == channel || kStopRefused == channel)
	{
		return PushStopResult(L, channel);
	}
	return PushCount(L, player->HaltChannel(channel));
}

int
LuaLibAudio::stopWithDelay(lua_State* L)
{
	MixerPlayer* player = Player();
	if (!player) { return 0; }
	int ms = Lua::ToClampedInt((lua_Number)luaL_checkinteger(L, 1));
	// Only a call with exactly two arguments is read for a channel. stopWithDelay(500) expires all
	// channels after 500 ms, stopWithDelay(500, nil) warns and stops nothing, and a call with
	// three arguments acts on all channels.
	int channel = 2 == lua_gettop(L) ? ReadStopChannel(L, 2, *player, kStopWithDelay) : -1;
	if (kStopNothing == channel || kStopRefused == channel)
	{
		return PushStopResult(L, channel);
	}
	return PushCount(L, player->ExpireChannel(channel, ms));
}

int
LuaLibAudio::fadeOut(lua_State* L)
{
	MixerPlayer* player = Player();
	if (!player) { return 0; }
	int channel = -1;
	int time = 1000;
	// Only a table can name a channel here: fadeOut(3) isn't read as channel 3 but fades out all
	// channels over the default 1000 ms.
	if (lua_istable(L, 1))
	{
		channel = ReadChannelOptions(L, 1, *player);
		time = ReadInt(L, 1, "time", time);
	}
	return PushCount(L, player->FadeOutChannel(channel, time));
}

int
LuaLibAudio::fade(lua_State* L)
{
	MixerPlayer* player = Player();
	if (!player) { return 0; }
	int channel = -1;
	int time = 1000;
	float volume = 0.0f;
	// As in fadeOut, an argument that isn't a table leaves all the defaults, which fades every
	// channel to volume 0 in 1000 ms.
	if (lua_istable(L, 1))
	{
		channel = ReadChannelOptions(L, 1, *player);
		time = ReadInt(L, 1, "time", time);
		lua_getfield(L, 1, "volume");
		volume = lua_isnumber(L, -1) ? (float)lua_tonumber(L, -1) : volume;
		lua_pop(L, 1);
	}
	return PushCount(L, player->FadeChannel(channel, time, volume));
}

// Seeks by sound when a handle is given and by channel otherwise, and answers whether it worked.
// The position comes first and must be an integer, or luaL_checkinteger raises an error.
int
LuaLibAudio::seek(lua_State* L)
{
	MixerPlayer* player = Player();
	if (!player) { return 0; }
	int count = lua_gettop(L);
	if (0 == count)
	{
		OrvaneLuaError(L, "audio.seek() requires parameters");
		return 0;
	}
	int64_t ms = (int64_t)luaL_checkinteger(L, 1);
	int channel = -1;
	if (2 == count)
	{
		switch (lua_type(L, 2))
		{
			case LUA_TTABLE:
				channel = ReadChannelOptions(L, 2, *player);
				lua_getfield(L, 2, "handle");
				// A handle in the table wins over its channel and source. The field may stay on
				// the stack when this returns, since Lua takes only the one value pushed last.
				if (LUA_TLIGHTUSERDATA == lua_type(L, -1))
				{
					MixerData* sound = CheckHandle(L, -1, *player, "audio.seek");
					lua_pushboolean(L, player->SeekData(sound, ms));
					return 1;
				}
				lua_pop(L, 1);
				break;
			case LUA_TNUMBER:
				channel = Lua::ToClampedInt(lua_tonumber(L, 2) - 1);
				break;
			case LUA_TLIGHTUSERDATA:
				lua_pushboolean(L, player->SeekData(CheckHandle(L, 2, *player, "audio.seek"), ms));
				return 1;
			// Other types, even a numeric string, leave channel at -1, so seek(1000, "2") seeks
			// all channels. A call with three or more arguments ends the same way.
			default:
				break;
		}
	}
	lua_pushboolean(L, player->SeekChannel(channel, ms) > 0);
	return 1;
}

int
LuaLibAudio::rewind(lua_State* L)
{
	MixerPlayer* player = Player();
	if (!player) { return 0; }
	int count = lua_gettop(L);
	int channel = -1;
	// Stack index of the sound handle, with 0 for none, which works because Lua indices start at
	// 1.
	int handleIndex = 0;
	if (1 == count)
	{
		switch (lua_type(L, 1))
		{
			case LUA_TTABLE:
				channel = ReadChannelOptions(L, 1, *player);
				lua_getfield(L, 1, "handle");
				// The field is deliberately left on the stack so that handleIndex still points at
				// it below. If it isn't a handle, the channel read from the same table is used.
				handleIndex = LUA_TLIGHTUSERDATA == lua_type(L, -1) ? lua_gettop(L) : 0;
				break;
			case LUA_TNUMBER:
				channel = Lua::ToClampedInt(lua_tonumber(L, 1) - 1);
				break;
			case LUA_TLIGHTUSERDATA:
				handleIndex = 1;
				break;
			default:
				// Stricter than seek: rewind(nil) lands here and rewinds nothing, while rewind()
				// keeps channel at -1 and rewinds all.
				OrvaneLuaError(L, "audio.rewind() called with unexpected parameter type");
				return 0;
		}
	}
	else if (count >= 2)
	{
		OrvaneLuaError(L, "audio.rewind() called with unexpected parameter type");
		return 0;
	}

	if (handleIndex)
	{
		lua_pushboolean(L, player->RewindData(CheckHandle(L, handleIndex, *player, "audio.rewind")));
		return 1;
	}
	lua_pushboolean(L, player->RewindChannel(channel) > 0);
	return 1;
}

// ----------------------------------------------------------------------------
// Volumes

int
LuaLibAudio::setVolume(lua_State* L)
{
	// The true makes a call without channel options act on the master volume. The maximum and
	// minimum forms pass false, as they have no master value and go to all channels instead.
	return SetChannelVolume(L, &MixerPlayer::SetVolumeChannel, true);
}
int
LuaLibAudio::getVolume(lua_State* L)
{
	return GetChannelVolume(L, &MixerPlayer::GetVolumeChannel, true);
}
int
LuaLibAudio::setMaxVolume(lua_State* L)
{
	return SetChannelVolume(L, &MixerPlayer::SetMaxVolumeChannel, false);
}
int
LuaLibAudio::getMaxVolume(lua_State* L)
{
	return GetChannelVolume(L, &MixerPlayer::GetMaxVolumeChannel, false);
}
int
LuaLibAudio::setMinVolume(lua_State* L)
{
	return SetChannelVolume(L, &MixerPlayer::SetMinVolumeChannel, false);
}
int
LuaLibAudio::getMinVolume(lua_State* L)
{
	return GetChannelVolume(L, &MixerPlayer::GetMinVolumeChannel, false);
}

// ----------------------------------------------------------------------------
// Channels

int
LuaLibAudio::reserveChannels(lua_State* L)
{
	MixerPlayer* player = Player();
	if (!player)
	{
		OrvaneLuaWarning(L, "audio.reserveChannels() called with no valid audio player");
		return 0;
	}
	// This is a number of channels, not a channel, so it isn't shifted by one. A missing argument
	// is passed on as -1, which keeps it apart from a request for 0.
	int n = lua_isnoneornil(L, 1) ? -1 : Lua::ToClampedInt((lua_Number)luaL_checkinteger(L, 1));
	return PushCount(L, player->ReserveChannels(n));
}

int
LuaLibAudio::findFreeChannel(lua_State* L)
{
	MixerPlayer* player = Player();
	if (!player) { return 0; }
	// The start is a channel counted from 1, so findFreeChannel(0) becomes -1 and asks the same as
	// a call without an argument. The two results are formed as in play, with 0 and 0 when no
	// channel is free.
	int start = lua_isnoneornil(L, 1) ? -1 : Lua::ToClampedInt((lua_Number)luaL_checkinteger(L, 1) - 1);
	int channel = player->FindFreeChannel(start);
	lua_pushinteger(L, channel >= 0 ? channel + 1 : 0);
	lua_pushinteger(L, channel >= 0 ? player->GetSourceFromChannel(channel) : 0);
	return 2;
}

int
LuaLibAudio::getSourceFromChannel(lua_State* L)
{
	MixerPlayer* player = Player();
	if (!player) { return 0; }
	int channel = lua_isnoneornil(L, 1) ? -1 : Lua::ToClampedInt(lua_tonumber(L, 1) - 1);
	lua_pushinteger(L, player->GetSourceFromChannel(channel));
	return 1;
}

int
LuaLibAudio::getChannelFromSource(lua_State* L)
{
	MixerPlayer* player = Player();
	if (!player) { return 0; }
	lua_Number source = lua_isnoneornil(L, 1) ? 0 : lua_tonumber(L, 1);
	// The number is tested as a double, because converting one outside the unsigned range is
	// undefined in C++. NaN fails both comparisons and so also ends as channel 0 for the script.
	int channel = source > 0 && source <= 4294967295.0 ? player->GetChannelFromSource((unsigned)source) : -1;
	lua_pushinteger(L, channel >= 0 ? channel + 1 : 0);
	return 1;
}

int
LuaLibAudio::isChannelActive(lua_State* L)
{
	return IsChannel(L, &MixerPlayer::IsActiveChannel);
}
int
LuaLibAudio::isChannelPlaying(lua_State* L)
{
	return IsChannel(L, &MixerPlayer::IsPlayingChannel);
}
int
LuaLibAudio::isChannelPaused(lua_State* L)
{
	return IsChannel(L, &MixerPlayer::IsPausedChannel);
}
int
LuaLibAudio::isSourceActive(lua_State* L)
{
	return IsSource(L, &MixerPlayer::IsActiveSource);
}
int
LuaLibAudio::isSourcePlaying(lua_State* L)
{
	return IsSource(L, &MixerPlayer::IsPlayingSource);
}
int
LuaLibAudio::isSourcePaused(lua_State* L)
{
	return IsSource(L, &MixerPlayer::IsPausedSource);
}

int
LuaLibAudio::countFreeChannels(lua_State* L)
{
	return Count(L, &MixerPlayer::CountAllFreeChannels);
}
int
LuaLibAudio::countUnreservedFreeChannels(lua_State* L)
{
	return Count(L, &MixerPlayer::CountUnreservedFreeChannels);
}
int
LuaLibAudio::countUsedChannels(lua_State* L)
{
	return Count(L, &MixerPlayer::CountAllUsedChannels);
}
int
LuaLibAudio::countUnreservedUsedChannels(lua_State* L)
{
	return Count(L, &MixerPlayer::CountUnreservedUsedChannels);
}
int
LuaLibAudio::countTotalChannels(lua_State* L)
{
	return Count(L, &MixerPlayer::CountTotalChannels);
}
int
LuaLibAudio::countReservedChannels(lua_State* L)
{
	return Count(L, &MixerPlayer::CountReservedChannels);
}

// ----------------------------------------------------------------------------
// Session properties

int
LuaLibAudio::setSessionProperty(lua_State* L)
{
	int count = lua_gettop(L);
	if (count < 2 || count > 3)
	{
		OrvaneLuaError(L, "audio.setSessionProperty() called with incorrect number of arguments");
		return 0;
	}
	PlatformAudioSessionManager* session = PlatformAudioSessionManager::SharedInstance();
	uint32_t code = (uint32_t)luaL_checkinteger(L, 1);
	int type = PlatformAudioSessionManager::kTypeUInt32;
	if (3 == count)
	{
		const char* name = luaL_checkstring(L, 3);
		// A name that matches none of these keeps the 32-bit unsigned type set above, without a
		// warning.
		if (0 == strcmp(name, "Float32")) { type = PlatformAudioSessionManager::kTypeFloat32; }
		else if (0 == strcmp(name, "Float64")) { type = PlatformAudioSessionManager::kTypeFloat64; }
		else if (0 == strcmp(name, "bool")) { type = PlatformAudioSessionManager::kTypeBool; }
	}
	else
	{
		type = session->GetPropertyType(code);
	}

	switch (type)
	{
		// The type decides how argument 2 is read: the bool and unsigned forms take integers, with
		// 0 as false, and the float forms take any number. An argument of the wrong kind raises a
		// Lua error before anything is stored.
		case PlatformAudioSessionManager::kTypeBool: session->SetPropertyBool(code, 0 != luaL_checkinteger(L, 2)); break;
		case PlatformAudioSessionManager::kTypeFloat32: session->SetPropertyFloat32(code, (float)luaL_checknumber(L, 2)); break;
		case PlatformAudioSessionManager::kTypeFloat64: session->SetPropertyFloat64(code, luaL_checknumber(L, 2)); break;
		default: session->SetPropertyUInt32(code, (uint32_t)luaL_checkinteger(L, 2)); break;
	}
	return 0;
}

int
LuaLibAudio::getSessionProperty(lua_State* L)
{
	PlatformAudioSessionManager* session = PlatformAudioSessionManager::SharedInstance();
	uint32_t code = (uint32_t)luaL_checkinteger(L, 1);
	// The type comes from the manager alone, as the script can't name one here. It decides whether
	// the script receives a boolean or a number; types not listed are read as unsigned integers.
	switch (session->GetPropertyType(code))
	{
		case PlatformAudioSessionManager::kTypeBool: lua_pushboolean(L, session->GetPropertyBool(code)); break;
		case PlatformAudioSessionManager::kTypeFloat32: lua_pushnumber(L, session->GetPropertyFloat32(code)); break;
		case PlatformAudioSessionManager::kTypeFloat64: lua_pushnumber(L, session->GetPropertyFloat64(code)); break;
		default: lua_pushinteger(L, (lua_Integer)session->GetPropertyUInt32(code)); break;
	}
	return 1;
}

// ----------------------------------------------------------------------------
// Properties and opening

int
LuaLibAudio::__index(lua_State* L)
{
	// lua_tostring gives null for a key that is neither a string nor a number, so every comparison
	// below tests key first and the error message falls back to the type's name.
	const char* key = lua_tostring(L, 2);
	if (key && 0 == strcmp(key, "supportsSessionProperty"))
	{
		lua_pushboolean(L, true);
		return 1;
	}

	static const struct
	{
			const char* name;
			int (MixerPlayer::*count)();
	} kProperties[] = {
		{ "freeChannels", &MixerPlayer::CountAllFreeChannels },
		{ "unreservedFreeChannels", &MixerPlayer::CountUnreservedFreeChannels },
		{ "usedChannels", &MixerPlayer::CountAllUsedChannels },
		{ "unreservedUsedChannels", &MixerPlayer::CountUnreservedUsedChannels },
		{ "totalChannels", &MixerPlayer::CountTotalChannels },
		{ "reservedChannels", &MixerPlayer::CountReservedChannels },
	};
	// audio.freeChannels gives the same number as audio.countFreeChannels(), and likewise for the
	// others. Without a player the property reads as nil.
	for (const auto& property : kProperties)
	{
		if (key && 0 == strcmp(key, property.name))
		{
			MixerPlayer* player = Player();
			if (!player) { return 0; }
			return PushCount(L, (player->*property.count)());
		}
	}

	OrvaneLuaError(L, "Unsupported key: %s in audio library", key ? key : luaL_typename(L, 2));
	return 0;
}

// Builds the global audio table and leaves the Lua stack as it found it. It returns no values, so
// scripts reach the library through the global.
int
LuaLibAudio::Open(lua_State* L)
{
	static const luaL_Reg kFunctions[] = {
		{ "loadSound", loadSound },
		{ "loadStream", loadStream },
		{ "dispose", dispose },
		{ "play", play },
		{ "pause", pause },
		{ "resume", resume },
		{ "stop", stop },
		{ "stopWithDelay", stopWithDelay },
		{ "setVolume", setVolume },
		{ "getVolume", getVolume },
		{ "setMaxVolume", setMaxVolume },
		{ "getMaxVolume", getMaxVolume },
		{ "setMinVolume", setMinVolume },
		{ "getMinVolume", getMinVolume },
		{ "fadeOut", fadeOut },
		{ "fade", fade },
		{ "reserveChannels", reserveChannels },
		{ "findFreeChannel", findFreeChannel },
		{ "getSourceFromChannel", getSourceFromChannel },
		{ "getChannelFromSource", getChannelFromSource },
		{ "getDuration", getDuration },
		{ "seek", seek },
		{ "rewind", rewind },
		{ "isChannelActive", isChannelActive },
		{ "isSourceActive", isSourceActive },
		{ "isChannelPlaying", isChannelPlaying },
		{ "isSourcePlaying", isSourcePlaying },
		{ "isChannelPaused", isChannelPaused },
		{ "isSourcePaused", isSourcePaused },
		{ "countFreeChannels", countFreeChannels },
		{ "countUnreservedFreeChannels", countUnreservedFreeChannels },
		{ "countUsedChannels", countUsedChannels },
		{ "countUnreservedUsedChannels", countUnreservedUsedChannels },
		{ "countTotalChannels", countTotalChannels },
		{ "countReservedChannels", countReservedChannels },
		{ "setSessionProperty", setSessionProperty },
		{ "getSessionProperty", getSessionProperty },
		{ nullptr, nullptr }
	};
	static const luaL_Reg kMetatable[] = { { "__index", __index }, { nullptr, nullptr } };

	// The session's four-character codes, big-endian.
	static const struct
	{
			const char* name;
			uint32_t code;
	} kConstants[] = {
		{ "ActiveMode", 0x7778797a }, // 'wxyz'
		{ "MixMode", 0x61636174 }, // 'acat'
		{ "OverrideMixWithOthers", 0x636d6978 }, // 'cmix'
		{ "OtherAudioIsPlaying", 0x6f746872 }, // 'othr'
		{ "OtherMixableAudioShouldDuck", 0x6475636b }, // 'duck'
		{ "AmbientMixMode", 0x616d6269 }, // 'ambi'
		{ "SoloAmbientMixMode", 0x736f6c6f }, // 'solo'
		{ "MediaPlaybackMixMode", 0x6d656469 }, // 'medi'
		{ "RecordAudioMixMode", 0x72656361 }, // 'reca'
		{ "PlayAndRecordMixMode", 0x706c6172 }, // 'plar'
		{ "AudioProcessingMixMode", 0x70726f63 }, // 'proc'
	};

	// luaL_register leaves its table on the stack, so after the second call the metatable lies
	// above the audio table. lua_setmetatable pops it, and the audio table is on top again for the
	// constants.
	luaL_register(L, "audio", kFunctions);
	luaL_register(L, "metatable.audio", kMetatable);
	lua_setmetatable(L, -2);
	for (const auto& constant : kConstants)
	{
		// Every code is below 0x80000000, so it stays positive as a lua_Integer and converts back
		// to the same uint32_t in setSessionProperty.
		lua_pushinteger(L, (lua_Integer)constant.code);
		lua_setfield(L, -2, constant.name);
	}
	lua_pop(L, 1);

	// The backend's own library, if it has one, comes with audio.
	MMixerBackend* backend = MixerPlayer::GetBackend();
	// Runs after the audio table is popped, so the backend's library starts from the stack that
	// Open was given.
	if (backend)
	{
		backend->OpenLibrary(L);
	}
	return 0;
}

} // namespace Kav
