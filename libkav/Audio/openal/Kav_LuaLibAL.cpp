/*
 * Exposes OpenAL to Lua as a table of functions and constants. Each library function first makes
 * sure the mixer is running, then reads its arguments from the Lua stack by position, calls OpenAL
 * and returns the number of results it pushed. The general getters and setters ask KindOf for the
 * type of a parameter's value, and so choose the OpenAL function and how many numbers to read or
 * push. A kind without a branch ends in a Lua error, while OpenAL's own errors wait for GetError.
 */
#include "Kav_LuaLibAL.h"

#include "Kav_MixerPlayer.h"

#include "lua.h"
#include "lauxlib.h"

#include <AL/al.h>

namespace Kav
{

namespace
{

enum Kind
{
	kBoolean,
	kInteger,
	kFloat,
	kFloat3,
	kFloat6,
	kString,
	kUnhandled
};

// OpenAL has a separate function for each value type, so a parameter must be sorted before it can
// be passed on. The sort looks only at the parameter, not at what it is asked of: AL_PITCH is
// kFloat for the listener too, and OpenAL is left to reject it there.
Kind
KindOf(ALenum parameter)
{
	switch (parameter)
	{
		case AL_SOURCE_RELATIVE:
		case AL_LOOPING:
			return kBoolean;
		case AL_BUFFER:
		case AL_SOURCE_STATE:
		case AL_BUFFERS_QUEUED:
		case AL_BUFFERS_PROCESSED:
		case AL_SOURCE_TYPE:
			return kInteger;
		case AL_CONE_INNER_ANGLE:
		case AL_CONE_OUTER_ANGLE:
		case AL_PITCH:
		case AL_GAIN:
		case AL_MIN_GAIN:
		case AL_MAX_GAIN:
		case AL_REFERENCE_DISTANCE:
		case AL_ROLLOFF_FACTOR:
		case AL_CONE_OUTER_GAIN:
		case AL_MAX_DISTANCE:
		case AL_SEC_OFFSET:
		case AL_SAMPLE_OFFSET:
		case AL_BYTE_OFFSET:
		case AL_DOPPLER_FACTOR:
		case AL_DOPPLER_VELOCITY:
		case AL_SPEED_OF_SOUND:
			return kFloat;
		case AL_POSITION:
		case AL_DIRECTION:
		case AL_VELOCITY:
			return kFloat3;
		case AL_ORIENTATION:
			return kFloat6;
		// AL_NONE is 0, the value of AL_NO_ERROR and of a missing Lua argument, so all three land
		// here. The error codes are strings because alGetString also turns a code into text.
		case AL_NONE:
		case AL_INVALID_NAME:
		case AL_INVALID_ENUM:
		case AL_INVALID_VALUE:
		case AL_INVALID_OPERATION:
		case AL_OUT_OF_MEMORY:
		case AL_VENDOR:
		case AL_VERSION:
		case AL_RENDERER:
		case AL_EXTENSIONS:
			return kString;
		default:
			return kUnhandled;
	}
}

// The calls work on the mixer's context: a game that reaches for OpenAL
// before any other audio call starts the mixer here.
void
StartMixer()
{
	MixerPlayer* player = MixerPlayer::SharedInstance();
	if (player)
	{
		// Runs at the start of each library function, so it must tolerate a mixer that is already
		// running.
		player->InitializeMixer();
	}
}

ALenum
Enum(lua_State* L, int index)
{
	return (ALenum)lua_tointeger(L, index);
}
ALfloat
Float(lua_State* L, int index)
{
	return (ALfloat)lua_tonumber(L, index);
}

// The count goes back to Lua as the number of results, so a position reaches the script as three
// separate numbers and not as a table.
int
PushFloats(lua_State* L, const ALfloat* values, int count)
{
	for (int i = 0; i < count; ++i)
	{
		lua_pushnumber(L, values[i]);
	}
	return count;
}

// luaL_error jumps out and does not return; the int result only lets callers use it in their
// return statement. Get, GetListener and GetSource share it, so the message names alGetSource* for
// all three.
int
UnhandledGet(lua_State* L)
{
	return luaL_error(L, "Unhandled parameter type for alGetSource*");
}

int
UnhandledSet(lua_State* L)
{
	return luaL_error(L, "Unhandled parameter type for alSource*");
}

} // namespace

int
LuaLibAL::Enable(lua_State* L)
{
	StartMixer();
	alEnable(Enum(L, 1));
	return 0;
}
int
LuaLibAL::Disable(lua_State* L)
{
	StartMixer();
	alDisable(Enum(L, 1));
	return 0;
}
int
LuaLibAL::IsEnabled(lua_State* L)
{
	StartMixer();
	lua_pushboolean(L, alIsEnabled(Enum(L, 1)));
	return 1;
}
// Reading the error also resets it to AL_NO_ERROR, so a script gets a given error once.
int
LuaLibAL::GetError(lua_State* L)
{
	StartMixer();
	lua_pushinteger(L, alGetError());
	return 1;
}
int
LuaLibAL::IsExtensionPresent(lua_State* L)
{
	StartMixer();
	lua_pushboolean(L, alIsExtensionPresent(lua_tostring(L, 1)));
	return 1;
}
// The name needs its AL_ prefix here, unlike the keys of the table: al.GetEnumValue("AL_GAIN")
// gives the same number as al.GAIN.
int
LuaLibAL::GetEnumValue(lua_State* L)
{
	StartMixer();
	lua_pushinteger(L, alGetEnumValue(lua_tostring(L, 1)));
	return 1;
}
// A missing argument reads as 0, a factor that switches the Doppler effect off.
int
LuaLibAL::DopplerFactor(lua_State* L)
{
	StartMixer();
	alDopplerFactor(Float(L, 1));
	return 0;
}
int
LuaLibAL::DopplerVelocity(lua_State* L)
{
	StartMixer();
	alDopplerVelocity(Float(L, 1));
	return 0;
}
int
LuaLibAL::SpeedOfSound(lua_State* L)
{
	StartMixer();
	alSpeedOfSound(Float(L, 1));
	return 0;
}
// 0 is AL_NONE, so a call without an argument turns distance attenuation off.
int
LuaLibAL::DistanceModel(lua_State* L)
{
	StartMixer();
	alDistanceModel(Enum(L, 1));
	return 0;
}

int
LuaLibAL::Get(lua_State* L)
{
	StartMixer();
	ALenum parameter = Enum(L, 1);
	// Zeroed so that a query OpenAL rejects gives Lua zeros instead of stray memory. Six is the
	// widest kind.
	ALfloat values[6] = {};
	switch (KindOf(parameter))
	{
		case kBoolean: lua_pushboolean(L, alGetBoolean(parameter)); return 1;
		case kInteger: lua_pushinteger(L, alGetInteger(parameter)); return 1;
		case kFloat: lua_pushnumber(L, alGetFloat(parameter)); return 1;
		case kFloat3: alGetFloatv(parameter, values); return PushFloats(L, values, 3);
		case kFloat6: alGetFloatv(parameter, values); return PushFloats(L, values, 6);
		case kString: lua_pushstring(L, alGetString(parameter)); return 1;
		default: return UnhandledGet(L);
	}
}

int
LuaLibAL::Listener(lua_State* L)
{
	StartMixer();
	ALenum parameter = Enum(L, 1);
	switch (KindOf(parameter))
	{
		case kFloat: alListenerf(parameter, Float(L, 2)); return 0;
		case kFloat3: alListener3f(parameter, Float(L, 2), Float(L, 3), Float(L, 4)); return 0;
		// The at and up vectors come as six arguments after the parameter: i = 0 reads stack index
		// 2 and i = 5 reads index 7. They go over as one array, since OpenAL has no call taking
		// six floats.
		case kFloat6:
		{
			ALfloat values[6];
			for (int i = 0; i < 6; ++i) { values[i] = Float(L, 2 + i); }
			alListenerfv(parameter, values);
			return 0;
		}
		case kBoolean:
		case kInteger: alListeneri(parameter, (ALint)lua_tointeger(L, 2)); return 0;
		default: return UnhandledSet(L);
	}
}

int
LuaLibAL::GetListener(lua_State* L)
{
	StartMixer();
	ALenum parameter = Enum(L, 1);
	ALint integer = 0;
	ALfloat values[6] = {};
	switch (KindOf(parameter))
	{
		case kBoolean:
			alGetListeneri(parameter, &integer);
			lua_pushboolean(L, integer);
			return 1;
		case kInteger:
			alGetListeneri(parameter, &integer);
			lua_pushinteger(L, integer);
			return 1;
		case kFloat:
			alGetListenerf(parameter, values);
			lua_pushnumber(L, values[0]);
			return 1;
		case kFloat3: alGetListenerfv(parameter, values); return PushFloats(L, values, 3);
		case kFloat6: alGetListenerfv(parameter, values); return PushFloats(L, values, 6);
		default: return UnhandledGet(L);
	}
}

int
LuaLibAL::Source(lua_State* L)
{
	StartMixer();
	ALuint source = (ALuint)lua_tointeger(L, 1);
	ALenum parameter = Enum(L, 2);
	switch (KindOf(parameter))
	{
		case kFloat: alSourcef(source, parameter, Float(L, 3)); return 0;
		case kFloat3: alSource3f(source, parameter, Float(L, 3), Float(L, 4), Float(L, 5)); return 0;
		// A Lua boolean is not a number: it reads as 0.
		case kBoolean:
		case kInteger: alSourcei(source, parameter, (ALint)lua_tointeger(L, 3)); return 0;
		// kFloat6 has no branch, because orientation belongs to the listener, so it raises the
		// error here like kString.
		default: return UnhandledSet(L);
	}
}

int
LuaLibAL::GetSource(lua_State* L)
{
	StartMixer();
	ALuint source = (ALuint)lua_tointeger(L, 1);
	ALenum parameter = Enum(L, 2);
	ALint integer = 0;
	// Three are enough only while kFloat6 goes to the error below; a branch for it would need six.
	ALfloat values[3] = {};
	switch (KindOf(parameter))
	{
		case kBoolean:
			alGetSourcei(source, parameter, &integer);
			lua_pushboolean(L, integer);
			return 1;
		case kInteger:
			alGetSourcei(source, parameter, &integer);
			lua_pushinteger(L, integer);
			return 1;
		case kFloat:
			alGetSourcef(source, parameter, values);
			lua_pushnumber(L, values[0]);
			return 1;
		case kFloat3: alGetSourcefv(source, parameter, values); return PushFloats(L, values, 3);
		default: return UnhandledGet(L);
	}
}

namespace
{

// KAV_AL_CONSTANT(GAIN) becomes { "GAIN", AL_GAIN }. The argument is only stringized and pasted,
// which the preprocessor does without expanding it first, so names such as TRUE work even where a
// header defines them as macros.
#define KAV_AL_CONSTANT(name) \
	{ \
#name, AL_##name \
	}
// The al library's constants, by their names without the AL_ prefix.
const struct
{
		const char* name;
		int value;
} kConstants[] = {
	KAV_AL_CONSTANT(INVALID),
	KAV_AL_CONSTANT(NONE),
	KAV_AL_CONSTANT(FALSE),
	KAV_AL_CONSTANT(TRUE),
	KAV_AL_CONSTANT(SOURCE_RELATIVE),
	KAV_AL_CONSTANT(CONE_INNER_ANGLE),
	KAV_AL_CONSTANT(CONE_OUTER_ANGLE),
	KAV_AL_CONSTANT(PITCH),
	KAV_AL_CONSTANT(POSITION),
	KAV_AL_CONSTANT(DIRECTION),
	KAV_AL_CONSTANT(VELOCITY),
	KAV_AL_CONSTANT(LOOPING),
	KAV_AL_CONSTANT(BUFFER),
	KAV_AL_CONSTANT(GAIN),
	KAV_AL_CONSTANT(MIN_GAIN),
	KAV_AL_CONSTANT(MAX_GAIN),
	KAV_AL_CONSTANT(ORIENTATION),
	KAV_AL_CONSTANT(SOURCE_STATE),
	KAV_AL_CONSTANT(INITIAL),
	KAV_AL_CONSTANT(PLAYING),
	KAV_AL_CONSTANT(PAUSED),
	KAV_AL_CONSTANT(STOPPED),
	KAV_AL_CONSTANT(BUFFERS_QUEUED),
	KAV_AL_CONSTANT(BUFFERS_PROCESSED),
	KAV_AL_CONSTANT(SEC_OFFSET),
	KAV_AL_CONSTANT(SAMPLE_OFFSET),
	KAV_AL_CONSTANT(BYTE_OFFSET),
	KAV_AL_CONSTANT(SOURCE_TYPE),
	KAV_AL_CONSTANT(STATIC),
	KAV_AL_CONSTANT(STREAMING),
	KAV_AL_CONSTANT(UNDETERMINED),
	KAV_AL_CONSTANT(FORMAT_MONO8),
	KAV_AL_CONSTANT(FORMAT_MONO16),
	KAV_AL_CONSTANT(FORMAT_STEREO8),
	KAV_AL_CONSTANT(FORMAT_STEREO16),
	KAV_AL_CONSTANT(REFERENCE_DISTANCE),
	KAV_AL_CONSTANT(ROLLOFF_FACTOR),
	KAV_AL_CONSTANT(CONE_OUTER_GAIN),
	KAV_AL_CONSTANT(MAX_DISTANCE),
	KAV_AL_CONSTANT(FREQUENCY),
	KAV_AL_CONSTANT(BITS),
	KAV_AL_CONSTANT(CHANNELS),
	KAV_AL_CONSTANT(SIZE),
	KAV_AL_CONSTANT(NO_ERROR),
	KAV_AL_CONSTANT(INVALID_NAME),
	{ "ILLEGAL_ENUM", AL_INVALID_ENUM },
	KAV_AL_CONSTANT(INVALID_VALUE),
	{ "ILLEGAL_COMMAND", AL_INVALID_OPERATION },
	KAV_AL_CONSTANT(INVALID_OPERATION),
	KAV_AL_CONSTANT(OUT_OF_MEMORY),
	KAV_AL_CONSTANT(VENDOR),
	KAV_AL_CONSTANT(VERSION),
	KAV_AL_CONSTANT(RENDERER),
	KAV_AL_CONSTANT(EXTENSIONS),
	KAV_AL_CONSTANT(DOPPLER_FACTOR),
	KAV_AL_CONSTANT(DOPPLER_VELOCITY),
	KAV_AL_CONSTANT(SPEED_OF_SOUND),
	KAV_AL_CONSTANT(DISTANCE_MODEL),
	KAV_AL_CONSTANT(INVERSE_DISTANCE),
	KAV_AL_CONSTANT(INVERSE_DISTANCE_CLAMPED),
	KAV_AL_CONSTANT(LINEAR_DISTANCE),
	KAV_AL_CONSTANT(LINEAR_DISTANCE_CLAMPED),
	KAV_AL_CONSTANT(EXPONENT_DISTANCE),
	KAV_AL_CONSTANT(EXPONENT_DISTANCE_CLAMPED),
};
#undef KAV_AL_CONSTANT

} // namespace

void
LuaLibAL::Open(lua_State* L)
{
	static const luaL_Reg kFunctions[] = {
		{ "Enable", Enable },
		{ "Disable", Disable },
		{ "IsEnabled", IsEnabled },
		{ "Get", Get },
		{ "GetError", GetError },
		{ "IsExtensionPresent", IsExtensionPresent },
		{ "GetEnumValue", GetEnumValue },
		{ "Listener", Listener },
		{ "GetListener", GetListener },
		{ "Source", Source },
		{ "GetSource", GetSource },
		{ "DopplerFactor", DopplerFactor },
		{ "DopplerVelocity", DopplerVelocity },
		{ "SpeedOfSound", SpeedOfSound },
		{ "DistanceModel", DistanceModel },
		{ nullptr, nullptr }
	};

	luaL_register(L, "al", kFunctions);
	for (const auto& constant : kConstants)
	{
		lua_pushinteger(L, constant.value);
		// luaL_register left the table on the stack, so it is at -2 under the value just pushed.
		// lua_setfield pops the value, which puts the table on top again for the next turn.
		lua_setfield(L, -2, constant.name);
	}
	lua_pushstring(L, "1.1");
	lua_setfield(L, -2, "_VERSION");
	lua_pop(L, 1);
}

} // namespace Kav
