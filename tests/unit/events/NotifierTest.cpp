/*
 * Exercises the path from a native completion to a Lua listener, and the modal sessions built on
 * top of it. A notifier holds a listener and takes ownership of each event given to
 * ScheduleDispatch; the call itself happens later, when the runtime's scheduler makes a pass. The
 * tests cover one-shot and kept listeners, and what happens when the notifier, the listener or the
 * whole runtime is gone before that pass. The modal provider calls its listener directly and pairs
 * the call with suspending and resuming the runtime.
 */
#include "EventsFixture.h"

#include "Kav_PlatformModalInteractionProvider.h"
#include "Kav_PlatformNotifier.h"
#include "Kav_LuaContext.h"
#include "Kav_Scheduler.h"
#include "Kav_ServiceEvent.h"

namespace
{

class NotifierTest : public RuntimeFixture
{
	protected:
		Kav::LuaStateHandle Handle() const { return fRuntime->GetLuaContext()->GetHandle(); }

		// Makes the notifier's listener the value of a Lua expression.
		void SetListener(Kav::PlatformNotifier& notifier, const char* expression)
		{
			std::string chunk = std::string("return ") + expression;
			// Leaves the value on top for SetListener to read at -1. The pop afterwards takes it
			// off the stack, so the notifier needs a reference of its own to keep the listener
			// alive.
			ASSERT_EQ(0, luaL_dostring(L, chunk.c_str()));
			notifier.SetListener(L, -1);
			lua_pop(L, 1);
		}

		// Does the part of a frame that delivers queued completions.
		void RunPass() { fRuntime->GetScheduler().Run(); }
};

// Counts its own destruction.
class CountedEvent : public Kav::CompletionEvent
{
	public:
		CountedEvent(int& deleted) :
			fDeleted(deleted) {}
		~CountedEvent() override { ++fDeleted; }

	private:
		int& fDeleted;
};

// With false as the second constructor argument, the listener is released by its first call. Both
// events are accepted because the listener is still set when they are queued; the second finds
// none when its turn comes.
TEST_F(NotifierTest, TwoCompletionsForOneShotListenerInOneFrameMakeOneCall)
{
	Run("calls = 0");
	Kav::PlatformNotifier notifier(Handle(), false);
	SetListener(notifier, "function(e) calls = calls + 1 end");

	notifier.ScheduleDispatch(new Kav::CompletionEvent);
	notifier.ScheduleDispatch(new Kav::CompletionEvent);
	RunPass();

	EXPECT_EQ("1", Eval("calls"));
	EXPECT_FALSE(notifier.HasListener());
	EXPECT_EQ(0, fRuntime->GetScheduler().GetCount());
}

TEST_F(NotifierTest, KeptListenerGetsEveryCompletion)
{
	Run("calls = 0");
	Kav::PlatformNotifier notifier(Handle(), true);
	SetListener(notifier, "function(e) calls = calls + 1 end");

	notifier.ScheduleDispatch(new Kav::CompletionEvent);
	notifier.ScheduleDispatch(new Kav::CompletionEvent);
	RunPass();

	EXPECT_EQ("2", Eval("calls"));
	EXPECT_TRUE(notifier.HasListener());
}

// For a table the method is looked up by the event's name, and the table itself is passed as self.
TEST_F(NotifierTest, TableListenerGetsTableAndEvent)
{
	Run("t = { completion = function(self, e) gotSelf = self; gotName = e.name end }");
	Kav::PlatformNotifier notifier(Handle(), false);
	SetListener(notifier, "t");

	notifier.ScheduleDispatch(new Kav::CompletionEvent);
	RunPass();

	EXPECT_EQ("true", Eval("gotSelf == t"));
	EXPECT_EQ("completion", Eval("gotName"));
}

// A binding called inside a coroutine finds its arguments on the coroutine's
// stack; the main stack holds whatever the game had there.
TEST_F(NotifierTest, ListenerGivenOnACoroutineIsTheCoroutinesArgument)
{
	Run("calls = 0; wrong = 0");
	lua_State* thread = lua_newthread(L);
	// A decoy at the top of the main stack: reading index -1 from L instead of from the coroutine
	// would pick this function and raise wrong.
	ASSERT_EQ(0, luaL_dostring(L, "return function(e) wrong = wrong + 1 end"));
	ASSERT_EQ(0, luaL_dostring(thread, "return function(e) calls = calls + 1 end"));

	Kav::PlatformNotifier notifier(Handle(), false);
	notifier.SetListener(thread, -1);
	lua_pop(thread, 1);
	// Removes the decoy and the coroutine itself. Nothing on the stack holds the coroutine any
	// longer, so the listener has to work without it.
	lua_pop(L, 2);
	notifier.ScheduleDispatch(new Kav::CompletionEvent);
	RunPass();

	EXPECT_EQ("1", Eval("calls"));
	EXPECT_EQ("0", Eval("wrong"));
}

TEST_F(NotifierTest, ListenerThatIsNeitherFunctionNorTableIsDropped)
{
	Kav::PlatformNotifier notifier(Handle(), false);
	SetListener(notifier, "42");
	EXPECT_FALSE(notifier.HasListener());

	// A registry reference to a number, as a plugin might hand over.
	lua_pushnumber(L, 42);
	// luaL_ref pops the number and the notifier takes over the reference. Its type is not examined
	// until the invocation, which calls nothing, keeps the stack level and drops the listener.
	notifier.SetListenerReference(luaL_ref(L, LUA_REGISTRYINDEX));
	int top = lua_gettop(L);
	notifier.InvokeListener("completion", Kav::CompletionEvent());
	EXPECT_EQ(top, lua_gettop(L));
	EXPECT_FALSE(notifier.HasListener());
}

TEST_F(NotifierTest, FailingListenerLeavesTheStackBalanced)
{
	Kav::PlatformNotifier notifier(Handle(), true);
	SetListener(notifier, "function(e) error('boom') end");
	int top = lua_gettop(L);
	notifier.InvokeListener("completion", Kav::CompletionEvent());
	EXPECT_EQ(top, lua_gettop(L));
}

// The queued task outlives the notifier. The pass still has to delete the event, exactly once,
// without calling the listener.
TEST_F(NotifierTest, DispatchQueuedForADeletedNotifierCallsNothing)
{
	Run("calls = 0");
	int deleted = 0;
	Kav::PlatformNotifier* notifier = new Kav::PlatformNotifier(Handle(), false);
	SetListener(*notifier, "function(e) calls = calls + 1 end");
	notifier->ScheduleDispatch(new CountedEvent(deleted));
	delete notifier;

	RunPass();

	EXPECT_EQ("0", Eval("calls"));
	EXPECT_EQ(1, deleted);
}

// With no one to call, nothing is queued, yet the event given to ScheduleDispatch is still deleted
// there.
TEST_F(NotifierTest, EventWithoutListenerIsDeletedAtOnce)
{
	int deleted = 0;
	Kav::PlatformNotifier notifier(Handle(), false);
	notifier.ScheduleDispatch(new CountedEvent(deleted));
	EXPECT_EQ(1, deleted);
	EXPECT_EQ(0, fRuntime->GetScheduler().GetCount());
}

// Counted in C++, because the Lua state no longer exists when the test looks at the number.
int sNativeCalls = 0;

int
NativeListener(lua_State* L)
{
	++sNativeCalls;
	return 0;
}

TEST_F(NotifierTest, DeletingTheRuntimeDeletesQueuedEventsWithoutCalling)
{
	sNativeCalls = 0;
	int deleted = 0;
	Kav::PlatformNotifier notifier(Handle(), false);
	lua_pushcfunction(L, NativeListener);
	notifier.SetListener(L, -1);
	lua_pop(L, 1);
	notifier.ScheduleDispatch(new CountedEvent(deleted));

	// The notifier is still alive here and learns through its handle that the state has gone.
	fRuntime.reset();

	EXPECT_EQ(1, deleted);
	EXPECT_EQ(0, sNativeCalls);
	// The state is gone: releasing the listener must not touch it.
	EXPECT_EQ(nullptr, notifier.GetLuaState());
}

// --- Modal interaction provider ---------------------------------------------

void
AddCompleted(lua_State* L, void* data)
{
	// Runs with the event table on top. Pushing the boolean moves the table to -2, and
	// lua_setfield pops the boolean again.
	lua_pushboolean(L, *static_cast<bool*>(data));
	lua_setfield(L, -2, "completed");
}

TEST_F(NotifierTest, CompletionSuspendsAndResumesAroundTheSession)
{
	Run("t = { completion = function(self, e) gotSelf = self; gotName = e.name; gotCompleted = e.completed end }");
	Kav::PlatformModalInteractionProvider provider(Handle());
	SetListener(provider, "t");

	provider.BeginSession(*fRuntime);
	EXPECT_TRUE(fRuntime->IsSuspended());

	bool completed = true;
	// Calls the listener before returning, so a pointer to a local is good enough as data.
	provider.DispatchCompletion(AddCompleted, &completed);

	EXPECT_EQ("true", Eval("gotSelf == t"));
	EXPECT_EQ("completion", Eval("gotName"));
	EXPECT_EQ("true", Eval("gotCompleted"));
	EXPECT_FALSE(fRuntime->IsSuspended());
	EXPECT_FALSE(provider.HasListener());

	// One listener receives at most one completion.
	Run("gotName = nil");
	provider.DispatchCompletion(nullptr, nullptr);
	EXPECT_EQ("nil", Eval("gotName"));
}

// A listener that shows the interface again opens the next session: its own
// listener and suspension outlive the end of the session that called it.
TEST_F(NotifierTest, ListenerThatShowsAgainOpensTheNextSession)
{
	Kav::PlatformModalInteractionProvider provider(Handle());
	struct Shown
	{
			Kav::PlatformModalInteractionProvider* provider;
			Kav::Runtime* runtime;
	} shown = { &provider, fRuntime.get() };
	// The closure gets the address of a local, which works because show is called only while this
	// test runs.
	lua_pushlightuserdata(L, &shown);
	lua_pushcclosure(
		L, [](lua_State* L) -> int
		{
		Shown* shown = static_cast<Shown*>(lua_touserdata(L, lua_upvalueindex(1)));
		// Index 1 is the argument of show, here the function second.
		shown->provider->SetListener(L, 1);
		shown->provider->BeginSession(*shown->runtime);
		return 0; },
		1);
	lua_setglobal(L, "show");
	Run("calls = {} function second(e) calls[#calls + 1] = 'second ' .. tostring(e.completed) end");
	SetListener(provider, "function(e) calls[#calls + 1] = 'first' show(second) end");

	provider.BeginSession(*fRuntime);
	bool completed = false;
	provider.DispatchCompletion(AddCompleted, &completed);
	EXPECT_EQ("first", Eval("table.concat(calls, ', ')"));
	EXPECT_TRUE(provider.HasListener());
	EXPECT_TRUE(fRuntime->IsSuspended());
	// The first session's suspension has ended and the second's holds, so the count is 1, neither
	// 0 nor 2.
	EXPECT_EQ(1, fRuntime->GetSuspendCount());

	completed = true;
	provider.DispatchCompletion(AddCompleted, &completed);
	EXPECT_EQ("first, second true", Eval("table.concat(calls, ', ')"));
	EXPECT_FALSE(provider.HasListener());
	EXPECT_FALSE(fRuntime->IsSuspended());
	EXPECT_EQ(0, fRuntime->GetSuspendCount());

	// Shown twice before it answers, the interface stays one session.
	SetListener(provider, "second");
	provider.BeginSession(*fRuntime);
	provider.BeginSession(*fRuntime);
	// One end matches both begins, because the second begin did not add a suspension.
	provider.EndSession();
	EXPECT_FALSE(fRuntime->IsSuspended());
	EXPECT_EQ(0, fRuntime->GetSuspendCount());
}

// With the property set before the session begins, the platform is not asked to suspend at all.
// EndSession also releases the listener without calling it, so gotName stays nil.
TEST_F(NotifierTest, DoNotSuspendKeepsTheRuntimeRunning)
{
	Kav::PlatformModalInteractionProvider provider(Handle());
	provider.SetProperty(Kav::PlatformModalInteractionProvider::kDoNotSuspend, true);
	SetListener(provider, "function(e) gotName = e.name end");

	provider.BeginSession(*fRuntime);
	provider.EndSession();

	EXPECT_EQ(0, fPlatform.fSuspendCount);
	EXPECT_FALSE(fRuntime->IsSuspended());
	EXPECT_FALSE(provider.HasListener());
	EXPECT_EQ("nil", Eval("gotName"));
}

} // namespace
