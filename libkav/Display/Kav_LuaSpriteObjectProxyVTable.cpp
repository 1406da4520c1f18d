/*
 * Lets Lua read and control the playback of a sprite. Keys are hashed to an index that the enum
 * names, and the getter and setter switch on it before falling back to the shape table. State is
 * read straight from the sprite, while play, pause, setSequence and setFrame are pushed as C
 * functions that fetch the sprite anew from their self argument and do nothing without one. Lua
 * counts frames from 1 and the sprite from 0, so the conversion is made here in both directions.
 */
#include "Kav_LuaSpriteObjectProxyVTable.h"

#include "Kav_LuaLog.h"
#include "Kav_Lua.h"
#include "Kav_LuaContext.h"
#include "Kav_LuaProxy.h"
#include "Kav_LuaProxyVTableHelpers.h"
#include "Kav_SpriteObject.h"
#include "Kav_String.h"
#include "Kav_StringHash.h"

#include "lua.h"
#include "lauxlib.h"

#include <string.h>

namespace Kav
{

// The lowest speed factor the setter accepts; smaller values are raised to it.
static const float kMinimumTimeScale = 0.05f;

static const char* const kSpriteKeys[] = {
	"timeScale",
	"frame",
	"numFrames",
	"isPlaying",
	"sequence",
	"play",
	"pause",
	"setSequence",
	"setFrame",
};
static const int kNumSpriteKeys = (int)(sizeof(kSpriteKeys) / sizeof(kSpriteKeys[0]));

// Must list the keys in the order of kSpriteKeys, since Lookup returns positions in that array.
enum
{
	kTimeScaleKey = 0,
	kFrameKey,
	kNumFramesKey,
	kIsPlayingKey,
	kSequenceKey,
	kPlayKey,
	kPauseKey,
	kSetSequenceKey,
	kSetFrameKey
};

static const StringHash&
SpriteHash(lua_State* L)
{
	// Created on first use, when a Lua state is at hand to supply the allocator, and shared by all
	// sprites.
	static StringHash* sHash = nullptr;
	if (!sHash)
	{
		sHash = new StringHash(LuaContext::GetAllocator(L), const_cast<const char**>(kSpriteKeys), kNumSpriteKeys, 0, 0, 1, __FILE__, __LINE__);
	}
	return *sHash;
}

// The sprite of a method's self argument; null when it is gone or no sprite.
static SpriteObject*
SelfSprite(lua_State* L)
{
	return dynamic_cast<SpriteObject*>(static_cast<DisplayObject*>(LuaProxy::GetProxyableObject(L, 1)));
}

static int
spritePlay(lua_State* L)
{
	SpriteObject* sprite = SelfSprite(L);
	if (sprite)
	{
		sprite->Play();
	}
	return 0;
}

static int
spritePause(lua_State* L)
{
	SpriteObject* sprite = SelfSprite(L);
	if (sprite)
	{
		sprite->Pause();
	}
	return 0;
}

static int
spriteSetSequence(lua_State* L)
{
	SpriteObject* sprite = SelfSprite(L);
	if (sprite)
	{
		sprite->SetSequence(lua_tostring(L, 2));
	}
	return 0;
}

// Out-of-range indices are corrected with a warning, never raised.
static int
spriteSetFrame(lua_State* L)
{
	SpriteObject* sprite = SelfSprite(L);
	// With no frames there is no valid index to correct to, so the call ends before the clamping.
	if (!sprite || sprite->GetNumFrames() <= 0)
	{
		return 0;
	}
	// An argument that is no number reads as 0 and is therefore corrected to 1 below. With 8
	// frames, 0 becomes 1 and 12 becomes 8, so the sprite is given frame 0 or 7.
	int index = (int)lua_tointeger(L, 2);
	int count = sprite->GetNumFrames();
	if (index < 1)
	{
		OrvaneLuaWarning(L, "sprite:setFrame() given invalid index (%d). Using index of 1 instead", index);
		index = 1;
	}
	else if (index > count)
	{
		OrvaneLuaWarning(L, "sprite:setFrame() given invalid index (%d). Using index of %d instead", index, count);
		index = count;
	}
	sprite->SetFrame(index - 1);
	return 0;
}

const LuaSpriteObjectProxyVTable&
LuaSpriteObjectProxyVTable::Instance()
{
	static const LuaSpriteObjectProxyVTable sTable;
	return sTable;
}

int
LuaSpriteObjectProxyVTable::ValueForKey(lua_State* L, const MLuaProxyOwner& object, const char* key, bool forListing) const
{
	if (!key)
	{
		return 0;
	}
	if (IsGameKey(key))
	{
		return LuaShapeObjectProxyVTable::ValueForKey(L, object, key, forListing);
	}
	// Unchecked casts: this table must only serve sprites.
	const SpriteObject& sprite = static_cast<const SpriteObject&>(static_cast<const DisplayObject&>(object));
	switch (SpriteHash(L).Lookup(key))
	{
		case kTimeScaleKey:
			lua_pushnumber(L, sprite.GetTimeScale());
			return 1;
		case kFrameKey:
			// The reverse of the step in setFrame: the sprite's frame 0 reads as 1, and the last
			// one equals numFrames.
			lua_pushinteger(L, sprite.GetFrame() + 1);
			return 1;
		case kNumFramesKey:
			lua_pushinteger(L, sprite.GetNumFrames());
			return 1;
		case kIsPlayingKey:
			lua_pushboolean(L, sprite.IsPlaying());
			return 1;
		case kSequenceKey:
		{
			// A missing name is answered with a pushed nil, so the key still counts as found and
			// the shape table is not asked.
			const char* name = sprite.GetSequenceName();
			if (name)
			{
				lua_pushstring(L, name);
			}
			else
			{
				lua_pushnil(L);
			}
			return 1;
		}
		case kPlayKey: Lua::PushCachedCFunction(L, spritePlay); return 1;
		case kPauseKey: Lua::PushCachedCFunction(L, spritePause); return 1;
		case kSetSequenceKey: Lua::PushCachedCFunction(L, spriteSetSequence); return 1;
		case kSetFrameKey: Lua::PushCachedCFunction(L, spriteSetFrame); return 1;
		default:
			break;
	}
	if (0 != strcmp(key, "_properties"))
	{
		return LuaShapeObjectProxyVTable::ValueForKey(L, object, key, forListing);
	}
	return ListOwnThenParent(L, object, key, forListing, kSpriteKeys, kNumSpriteKeys, true);
}

bool
LuaSpriteObjectProxyVTable::SetValueForKey(lua_State* L, MLuaProxyOwner& object, const char* key, int valueIndex) const
{
	if (!key || IsGameKey(key))
	{
		return LuaShapeObjectProxyVTable::SetValueForKey(L, object, key, valueIndex);
	}
	SpriteObject& sprite = static_cast<SpriteObject&>(static_cast<DisplayObject&>(object));
	switch (SpriteHash(L).Lookup(key))
	{
		case kTimeScaleKey:
		{
			// A value that is no number converts to 0 and so ends up at the minimum, with the
			// warning; 0.01 becomes 0.05 the same way.
			float scale = (float)lua_tonumber(L, valueIndex);
			// NaN fails every comparison: it counts as too small.
			if (!(scale >= kMinimumTimeScale))
			{
				OrvaneLuaWarning(L, "sprite.timeScale must be >= %g. Using %g", kMinimumTimeScale, kMinimumTimeScale);
				scale = kMinimumTimeScale;
			}
			sprite.SetTimeScale(scale);
			return true;
		}
		// Writes to these keys are silently ignored. Returning true keeps the proxy from storing a
		// value of its own under the name.
		case kFrameKey:
		case kNumFramesKey:
		case kIsPlayingKey:
		case kSequenceKey:
			return true;
		// The method names, such as play, have no case here and go on to the shape setter together
		// with unknown keys.
		default:
			return LuaShapeObjectProxyVTable::SetValueForKey(L, object, key, valueIndex);
	}
}

const LuaProxyVTable&
LuaSpriteObjectProxyVTable::Parent() const
{
	return LuaShapeObjectProxyVTable::Instance();
}

} // namespace Kav
