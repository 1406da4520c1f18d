/*
 * Connects particle emitters to Lua: their numeric parameters, playback methods and state can be
 * read as properties, and some of them assigned. Reads and writes share one key list, built on
 * first use from fixed names and the emitter's own parameter names, and a hash that turns a key
 * into its position there. Positions inside the parameter block map straight to a parameter
 * number, and the others are handled one by one. Keys that are not in the list go on to the
 * display object table.
 */
#include "Kav_EmitterObject.h"

#include "Kav_GroupObject.h"
#include "Kav_LuaLog.h"
#include "Kav_Lua.h"
#include "Kav_LuaContext.h"
#include "Kav_LuaProxy.h"
#include "Kav_String.h"
#include "Kav_StringHash.h"

#include "lua.h"
#include "lauxlib.h"

#include <string.h>

namespace Kav
{

// ----------------------------------------------------------------------------
// Lua property table

static EmitterObject*
SelfEmitter(lua_State* L)
{
	// Null passes through both casts unharmed, so a null object and one that is not an emitter
	// both end as null, and the methods below then do nothing.
	return dynamic_cast<EmitterObject*>(static_cast<DisplayObject*>(LuaProxy::GetProxyableObject(L, 1)));
}

static int
start(lua_State* L)
{
	if (EmitterObject* emitter = SelfEmitter(L))
	{
		emitter->Start();
	}
	return 0;
}

static int
stop(lua_State* L)
{
	if (EmitterObject* emitter = SelfEmitter(L))
	{
		emitter->Stop();
	}
	return 0;
}

static int
pause(lua_State* L)
{
	if (EmitterObject* emitter = SelfEmitter(L))
	{
		emitter->Pause();
	}
	return 0;
}

// absolutePosition, the numeric parameters, then the rest.
enum
{
	kAbsolutePositionKey = 0,
	kFirstParameterKey,
	// The parameters fill the positions from 1 up to, but not including, this one. With 3
	// parameters they would take 1 to 3 and duration would be 4.
	kDurationKey = kFirstParameterKey + EmitterObject::kNumParameters,
	kMaxParticlesKey,
	kStartKey,
	kStopKey,
	kPauseKey,
	kStateKey,

	kNumEmitterKeys
};

static const char* const*
EmitterKeys()
{
	// Static storage starts as nulls, and slot 0 is the first one filled, so it doubles as the
	// mark that the list has been built. Every enum position needs a name here, since the hash is
	// given all kNumEmitterKeys entries.
	static const char* sKeys[kNumEmitterKeys];
	if (!sKeys[0])
	{
		sKeys[kAbsolutePositionKey] = "absolutePosition";
		for (int i = 0; i < EmitterObject::kNumParameters; i++)
		{
			sKeys[kFirstParameterKey + i] = EmitterObject::kParameterNames[i];
		}
		sKeys[kDurationKey] = "duration";
		sKeys[kMaxParticlesKey] = "maxParticles";
		sKeys[kStartKey] = "start";
		sKeys[kStopKey] = "stop";
		sKeys[kPauseKey] = "pause";
		sKeys[kStateKey] = "state";
	}
	return sKeys;
}

static int
LookupEmitterKey(lua_State* L, const char* key)
{
	static StringHash* sHash = nullptr;
	if (!sHash)
	{
		// Built once and kept for good, with the allocator of whichever Lua state asked first.
		sHash = new StringHash(LuaContext::GetAllocator(L), const_cast<const char**>(EmitterKeys()), kNumEmitterKeys, 0, 0, 1, __FILE__, __LINE__);
	}
	return sHash->Lookup(key);
}

static const char*
StateName(EmitterObject::State state)
{
	switch (state)
	{
		case EmitterObject::kPlaying: return "playing";
		case EmitterObject::kStopped: return "stopped";
		case EmitterObject::kPaused: return "paused";
		default: return "UNKNOWN";
	}
}

const LuaEmitterObjectProxyVTable&
LuaEmitterObjectProxyVTable::Instance()
{
	static const LuaEmitterObjectProxyVTable sTable;
	return sTable;
}

// Gives false when there is no group. Otherwise it gives the group's Lua table, making its proxy
// first if Lua has not met that group yet.
static int
PushAbsolutePosition(lua_State* L, const EmitterObject& emitter)
{
	GroupObject* group = emitter.GetAbsoluteGroup();
	if (!group)
	{
		lua_pushboolean(L, 0);
		return 1;
	}
	if (!group->GetProxy())
	{
		group->InitProxy(L);
	}
	return group->GetProxy()->PushTable(L);
}

int
LuaEmitterObjectProxyVTable::ValueForKey(lua_State* L, const MLuaProxyOwner& object, const char* key, bool forListing) const
{
	if (!key)
	{
		return 0;
	}
	const EmitterObject& emitter = static_cast<const EmitterObject&>(static_cast<const DisplayObject&>(object));
	int index = LookupEmitterKey(L, key);
	// Checked ahead of the switch because the number of parameters comes from EmitterObject;
	// subtracting kFirstParameterKey gives the parameter number.
	if (index >= kFirstParameterKey && index < kDurationKey)
	{
		lua_pushnumber(L, emitter.GetParameter(index - kFirstParameterKey));
		return 1;
	}
	switch (index)
	{
		case kAbsolutePositionKey:
			return PushAbsolutePosition(L, emitter);
		case kDurationKey:
			lua_pushnumber(L, emitter.GetDuration());
			return 1;
		case kMaxParticlesKey:
			lua_pushinteger(L, emitter.GetMaxParticles());
			return 1;
		case kStartKey:
			Lua::PushCachedCFunction(L, start);
			return 1;
		case kStopKey:
			Lua::PushCachedCFunction(L, stop);
			return 1;
		case kPauseKey:
			Lua::PushCachedCFunction(L, pause);
			return 1;
		case kStateKey:
			lua_pushstring(L, StateName(emitter.GetState()));
			return 1;
		default:
			break;
	}
	if (0 != strcmp(key, "_properties"))
	{
		return LuaDisplayObjectProxyVTable::ValueForKey(L, object, key, forListing);
	}
	return ListOwnThenParent(L, object, key, forListing, EmitterKeys(), kNumEmitterKeys, true);
}

// The value may be a group or a flag. A refused group only brings the warning and is not then read
// as a flag. Anything that is not a group follows Lua truth: nil and false give false, while 0
// gives true.
static void
SetAbsolutePosition(lua_State* L, EmitterObject& emitter, const char* key, int valueIndex)
{
	DisplayObject* object = lua_istable(L, valueIndex)
		? static_cast<DisplayObject*>(LuaProxy::GetProxyableObject(L, valueIndex))
		: nullptr;
	GroupObject* group = object ? object->AsGroupObject() : nullptr;
	if (group)
	{
		if (!emitter.SetAbsoluteGroup(group))
		{
			OrvaneLuaWarning(L, "if '%s' of Emitter Object is set to group object, it has to be one of it's parents", key);
		}
		return;
	}
	emitter.SetFixedAtEmission(lua_toboolean(L, valueIndex) != 0);
}

bool
LuaEmitterObjectProxyVTable::SetValueForKey(lua_State* L, MLuaProxyOwner& object, const char* key, int valueIndex) const
{
	if (!key)
	{
		return LuaDisplayObjectProxyVTable::SetValueForKey(L, object, key, valueIndex);
	}
	EmitterObject& emitter = static_cast<EmitterObject&>(static_cast<DisplayObject&>(object));
	int index = LookupEmitterKey(L, key);
	// Anything but a real number counts as 0, so assigning nil or the string "5" to duration sets
	// it to 0.
	float value = lua_type(L, valueIndex) == LUA_TNUMBER ? (float)lua_tonumber(L, valueIndex) : 0.0f;
	if (index >= kFirstParameterKey && index < kDurationKey)
	{
		int parameter = index - kFirstParameterKey;
		// Emission rate and lifespan have setters of their own and must not go through the general
		// SetParameter.
		if (parameter == EmitterObject::kEmissionRate)
		{
			emitter.SetEmissionRate(value);
		}
		else if (parameter == EmitterObject::kParticleLifespan)
		{
			emitter.SetParticleLifespan(value);
		}
		else
		{
			emitter.SetParameter(parameter, value);
		}
		return true;
	}
	switch (index)
	{
		case kAbsolutePositionKey:
			SetAbsolutePosition(L, emitter, key, valueIndex);
			return true;
		case kDurationKey:
			emitter.SetDuration(value);
			return true;
		// These keys cannot be assigned. Returning true without a change ends the assignment here,
		// so it does not reach the display object table.
		case kMaxParticlesKey:
		case kStartKey:
		case kStopKey:
		case kPauseKey:
		case kStateKey:
			return true;
		default:
			return LuaDisplayObjectProxyVTable::SetValueForKey(L, object, key, valueIndex);
	}
}

} // namespace Kav
