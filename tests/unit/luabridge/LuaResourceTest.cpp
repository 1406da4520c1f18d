/*
 * Checks how a LuaResource, made from a Lua function or table on a stack, delivers events to it
 * later. Most tests dispatch a small event that carries only a name, then read Lua globals the
 * listener set to see what it was given. Others cover a resource that holds no listener or
 * outlives its context, and the platform's begin and end counts around a call. The last one walks
 * a table with LuaTableIterator, apart from any resource.
 */
#include "LuaBridgeTestSupport.h"

#include "Kav_Lua.h"
#include "Kav_LuaContext.h"
#include "Kav_LuaResource.h"
#include "Kav_LuaTableIterator.h"
#include "Kav_MEvent.h"
#include "Kav_Runtime.h"

using Kav::LuaContext;
using Kav::LuaResource;

namespace
{

// Keeps the name pointer without copying it, so the string must outlive the event; the tests pass
// literals.
class NamedEvent : public Kav::MEvent
{
	public:
		NamedEvent(const char* name) :
			fName(name) {}

		virtual const char* Name() const override { return fName; }
		virtual int Push(lua_State* L) const override
		{
			Kav::Lua::NewEvent(L, fName);
			return 1;
		}
		virtual int Dispatch(lua_State* L, Kav::MEventSink& sink) const override { return 0; }

	private:
		const char* fName;
};

class ResourceFixture : public testing::Test
{
	protected:
		void SetUp() override
		{
			fContext = LuaContext::New(fPlatform.GetAllocator(), fPlatform, nullptr);
			L = fContext->L();
			luaL_openlibs(L);
		}

		void TearDown() override
		{
			LuaContext::Delete(fContext);
		}

		LuaResource* NewResource(const char* code)
		{
			// The added "return " turns the snippet into an expression whose value the chunk
			// leaves on top of the stack, where index -1 finds it.
			EXPECT_EQ(0, luaL_dostring(L, (std::string("return ") + code).c_str()));
			LuaResource* result = new LuaResource(L, -1);
			// The listener leaves the stack before anything is dispatched, so later calls rest on
			// the resource's own hold on it. The caller owns the result and deletes it.
			lua_pop(L, 1);
			return result;
		}

		Kav::TestPlatform fPlatform;
		LuaContext* fContext = nullptr;
		lua_State* L = nullptr;
};

} // namespace

TEST_F(ResourceFixture, CallsFunctionAndTableListeners)
{
	LuaResource* function = NewResource("function(e) seen = e.name end");
	EXPECT_EQ(0, function->DispatchEvent(NamedEvent("completion")));
	ASSERT_EQ(0, luaL_dostring(L, "assert(seen == 'completion')"));

	// A table's function is found by the event's name and gets the table as self, so tag 't' and
	// name 'completion' join to 't:completion'.
	LuaResource* table = NewResource("{ completion = function(self, e) selfSeen = self.tag .. ':' .. e.name end, tag = 't' }");
	EXPECT_EQ(0, table->DispatchEvent(NamedEvent("completion")));
	ASSERT_EQ(0, luaL_dostring(L, "assert(selfSeen == 't:completion')"));
	EXPECT_EQ(0, lua_gettop(L));

	// A table without the event's function fails in the call; the caller's
	// stack stays clean.
	testing::internal::CaptureStdout();
	// One result was asked for, so one slot is left even though the call fails, and it holds nil
	// rather than the error message.
	EXPECT_EQ(LUA_ERRRUN, table->DispatchEventWithResults(NamedEvent("other"), 1));
	testing::internal::GetCapturedStdout();
	ASSERT_EQ(1, lua_gettop(L));
	EXPECT_TRUE(lua_isnil(L, 1));
	lua_settop(L, 0);

	delete function;
	delete table;
}

// Made inside a coroutine, the listener is the coroutine's argument, and it is
// called on the main state once the coroutine is gone.
TEST_F(ResourceFixture, TakesTheListenerFromTheCallingCoroutine)
{
	lua_State* thread = lua_newthread(L);
	// Both stacks have a function on top. Had index -1 been read from the main state, "wrong"
	// would be set instead of "seen".
	ASSERT_EQ(0, luaL_dostring(L, "return function(e) wrong = true end"));
	ASSERT_EQ(0, luaL_dostring(thread, "return function(e) seen = e.name end"));
	LuaResource resource(thread, -1);
	// This drops the stack's reference to the coroutine, so the full collection below can free it
	// before the dispatch.
	lua_settop(L, 0);
	lua_gc(L, LUA_GCCOLLECT, 0);

	EXPECT_EQ(L, resource.GetLuaState());
	EXPECT_EQ(0, resource.DispatchEvent(NamedEvent("completion")));
	ASSERT_EQ(0, luaL_dostring(L, "assert(seen == 'completion' and not wrong)"));
	EXPECT_EQ(0, lua_gettop(L));
}

// An empty resource returns 0 from DispatchEvent, the same as a call that succeeded, so the status
// alone doesn't tell whether a listener ran.
TEST_F(ResourceFixture, HoldsNothingForNoRef)
{
	LuaResource none(L, LUA_NOREF);
	EXPECT_EQ(0, none.PushListenerAndEvent(NamedEvent("completion")));
	EXPECT_EQ(0, none.DispatchEvent(NamedEvent("completion")));
	EXPECT_FALSE(none.PushRef(L));
	EXPECT_EQ(0, lua_gettop(L));
}

TEST(LuaResourceLifetime, DoesNothingAfterTheContextIsDeleted)
{
	Kav::TestPlatform platform;
	LuaContext* context = LuaContext::New(platform.GetAllocator(), platform, nullptr);
	lua_State* L = context->L();
	luaL_dostring(L, "return function() end");
	LuaResource resource(L, -1);
	EXPECT_EQ(L, resource.GetLuaState());

	// The resource is still alive here, so its destructor too runs after the Lua state is gone.
	LuaContext::Delete(context);
	EXPECT_EQ(nullptr, resource.GetLuaState());
	EXPECT_EQ(0, resource.PushListenerAndEvent(NamedEvent("completion")));
	EXPECT_EQ(0, resource.DispatchEvent(NamedEvent("completion")));
}

TEST(LuaResourceBracket, CallsTheListenerInsideTheRuntimeBracket)
{
	Kav::TestPlatform platform;
	Kav::Runtime runtime(platform);
	LuaContext* context = LuaContext::New(platform.GetAllocator(), platform, &runtime, &runtime, &runtime);
	lua_State* L = context->L();
	luaL_openlibs(L);
	lua_pushcfunction(L, [](lua_State* L) -> int
		{
		auto* platform = static_cast<const Kav::TestPlatform*>(LuaContext::GetPlatform(L));
		// During the call one begin has no end yet, as with 1 begin and 0 ends; after the dispatch
		// the two counts are equal again.
		lua_pushboolean(L, platform->fBeginCount == platform->fEndCount + 1);
		lua_setglobal(L, "insideBracket");
		return 0; });
	{
		LuaResource resource(L, -1);
		lua_pop(L, 1);
		EXPECT_EQ(0, resource.DispatchEvent(NamedEvent("completion")));
	}
	lua_getglobal(L, "insideBracket");
	EXPECT_TRUE(lua_toboolean(L, -1));
	EXPECT_EQ(platform.fBeginCount, platform.fEndCount);
	LuaContext::Delete(context);
}

TEST(LuaTableIterator, WalksKeysAndValuesAsText)
{
	BareState state;
	state.Run("t = { 10, 20 }");
	lua_getglobal(state.L, "t");
	std::string seen;
	{
		Kav::LuaTableIterator it(state.L, 1);
		while (it.Next())
		{
			seen += std::string(it.KeyString()) + "=" + it.ValueString() + ";";
		}
		EXPECT_FALSE(it.Next());
	}
	EXPECT_EQ("1=10;2=20;", seen);
	EXPECT_EQ(1, lua_gettop(state.L));
	// The walk handed out text, yet the table must still hold numbers. lua_tostring changes a
	// number in its stack slot, and a key changed that way would confuse lua_next.
	EXPECT_EQ(LUA_TNUMBER, (lua_rawgeti(state.L, 1, 1), lua_type(state.L, -1)));
}
