#include "Kav_SpriteObjectSequence.h"

#include "Kav_ImageSheetPaint.h"
#include "Kav_Lua.h"
#include "Kav_LuaName.h"

#include "lauxlib.h"

#include <memory>
#include <stdint.h>
#include <string.h>
#include <strings.h>

// Sprite sequences read from their Lua tables.
namespace Kav
{

// Frame counts are 16-bit: a longer list keeps its first frames.
static const int kMaxCount = 32767;

static int16_t
ClampedCount(int count)
{
	return (int16_t)(count > kMaxCount ? kMaxCount : count);
}

// A widget's slices read eight fields each: the names are pushed from the
// state's interned copies rather than hashed anew.
static const LuaName kName("name");
static const LuaName kLoopCount("loopCount");
static const LuaName kLoopDirection("loopDirection");
static const LuaName kSheet("sheet");
static const LuaName kStart("start");
static const LuaName kCount("count");
static const LuaName kFrames("frames");
static const LuaName kTime("time");

// As lua_getfield, metamethods included, for a table at an absolute index.
static void
GetField(lua_State* L, int index, const LuaName& name)
{
	name.Push(L);
	lua_gettable(L, index);
}

SpriteObjectSequence*
SpriteObjectSequence::Create(Kav_Allocator* allocator, lua_State* L, int index)
{
	index = Lua::Normalize(L, index);
	SpriteObjectSequence* sequence = new SpriteObjectSequence(allocator);

	GetField(L, index, kName);
	const char* name = lua_tostring(L, -1);
	sequence->fName.Set(name ? name : "");
	lua_pop(L, 1);

	GetField(L, index, kLoopCount);
	int64_t loops = (int64_t)lua_tointeger(L, -1);
	loops = loops < 0 ? -loops : loops;
	sequence->fLoopCount = (int32_t)(loops > INT32_MAX ? INT32_MAX : loops);
	lua_pop(L, 1);

	GetField(L, index, kLoopDirection);
	const char* direction = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : nullptr;
	sequence->fLoopDirection = (direction && 0 == strcasecmp(direction, "bounce")) ? kBounce : kForward;
	lua_pop(L, 1);

	if (!sequence->ReadFrames(L, index))
	{
		delete sequence;
		return nullptr;
	}
	sequence->ReadTime(L, index);

	GetField(L, index, kSheet);
	if (lua_isuserdata(L, -1))
	{
		// A failed check raises: the sequence must not leak.
		std::unique_ptr<SpriteObjectSequence> guard(sequence);
		const ImageSheet::Ref& sheet = ImageSheet::CheckUserdata(L, lua_gettop(L));
		guard.release()->SetSheet(sheet);
	}
	lua_pop(L, 1);
	return sequence;
}

// A start of 1 or more names a consecutive run; otherwise the frames table
// lists them. No frame at all gives no sequence.
bool
SpriteObjectSequence::ReadFrames(lua_State* L, int index)
{
	GetField(L, index, kStart);
	int start = (int)lua_tointeger(L, -1);
	lua_pop(L, 1);

	if (start >= 1)
	{
		GetField(L, index, kCount);
		int count = (int)lua_tointeger(L, -1);
		lua_pop(L, 1);
		fCount = count < 2 ? 1 : ClampedCount(count);
		fStart = (int16_t)(start - 1);
		return true;
	}

	GetField(L, index, kFrames);
	int frames = lua_gettop(L);
	int count = lua_istable(L, frames) ? (int)lua_objlen(L, frames) : 0;
	if (count <= 0)
	{
		lua_pop(L, 1);
		return false;
	}
	fCount = ClampedCount(count);
	fStart = -1;
	fFrames = static_cast<int16_t*>(malloc(sizeof(int16_t) * fCount));
	for (int i = 0; i < fCount; i++)
	{
		lua_rawgeti(L, frames, i + 1);
		fFrames[i] = (int16_t)(lua_tointeger(L, -1) - 1);
		lua_pop(L, 1);
	}
	lua_pop(L, 1);
	return true;
}

// An empty time table has nothing to give the frames: it counts as untimed.
void
SpriteObjectSequence::ReadTime(lua_State* L, int index)
{
	GetField(L, index, kTime);
	int time = lua_gettop(L);
	if (lua_isnumber(L, time))
	{
		fTime = (float)lua_tonumber(L, time);
	}
	else if (lua_istable(L, time) && lua_objlen(L, time) > 0)
	{
		int given = (int)lua_objlen(L, time);
		fFrameTimes = static_cast<float*>(malloc(sizeof(float) * fCount));
		for (int i = 0; i < fCount; i++)
		{
			lua_rawgeti(L, time, (i < given ? i : given - 1) + 1);
			int value = (int)lua_tointeger(L, -1);
			fFrameTimes[i] = (float)(value < 1 ? 1 : value);
			lua_pop(L, 1);
		}
	}
	lua_pop(L, 1);
	fTimePerFrame = (float)(int)fTime / (float)fCount;
}

} // namespace Kav
