#include "EventsFixture.h"

#include "Kav_CollisionEvent.h"
#include "Kav_Event.h"
#include "Kav_EventSources.h"
#include "Kav_ServiceEvent.h"

#include <vector>

namespace
{

class DispatchTest : public RuntimeFixture
{
	protected:
		void SetUp() override
		{
			// The base creates the state that Run compiles into, so it has to come first.
			RuntimeFixture::SetUp();
			// Runtime:dispatchEvent keeps the last event and answers with the
			// listener of its name, when one is set in handlers.
			Run("handlers = {}\n"
				"Runtime = { dispatchEvent = function(self, e)\n"
				"  last = e\n"
				"  local h = handlers[e.name]\n"
				"  if h then return h(e) end\n"
				"end }");
		}
};

struct KeyCase
{
		const char* listener;
		bool handled;
};

// A listener's result counts by Lua truth: no result leaves the key unhandled, while true and 1
// both handle it. A listener that raises an error also counts as having handled the key.
TEST_F(DispatchTest, KeyIsHandledByTheListenersTruth)
{
	const KeyCase cases[] = {
		{ "function(e) end", false },
		{ "function(e) return true end", true },
		{ "function(e) return 1 end", true },
		{ "function(e) error('bad key') end", true },
	};
	for (const KeyCase& c : cases)
	{
		SCOPED_TRACE(c.listener);
		Run((std::string("handlers.key = ") + c.listener).c_str());
		// Taken after Run, so the comparison covers the dispatch alone.
		int top = lua_gettop(L);

		Kav::KeyEvent event(nullptr, Kav::KeyEvent::kDown, "a", 4, false, false, false, false);
		fRuntime->DispatchEvent(event);

		EXPECT_EQ(c.handled, event.IsHandled());
		EXPECT_EQ(top, lua_gettop(L));
	}
}

TEST_F(DispatchTest, FailingListenerLeavesTheStackBalanced)
{
	Run("handlers.system = function(e) error('boom') end");
	int top = lua_gettop(L);
	// Three failures in a row make a leftover error message show up as a growing stack.
	for (int i = 0; i < 3; ++i)
	{
		fRuntime->DispatchEvent(Kav::SystemEvent(Kav::SystemEvent::kOnAppStart));
	}
	EXPECT_EQ(top, lua_gettop(L));
}

TEST_F(DispatchTest, RuntimeThatIsNotATableIsReportedNotFatal)
{
	Run("Runtime = 42");
	int top = lua_gettop(L);
	Kav::ResizeEvent event;
	// The failure comes back as a non-zero status, with no error object left on the stack.
	EXPECT_NE(0, event.Dispatch(L, *fRuntime));
	EXPECT_EQ(top, lua_gettop(L));
}

TEST_F(DispatchTest, FrameEventsCarryTheRuntimesFrameAndTime)
{
	Kav::EnterFrameEvent::GetInstance().Dispatch(L, *fRuntime);
	EXPECT_EQ("enterFrame", Eval("last.name"));
	// No frame has run in this test, so the counter is still 0.
	EXPECT_EQ("0", Eval("last.frame"));
	EXPECT_EQ("number", Eval("type(last.time)"));

	Kav::LateUpdateEvent::GetInstance().Dispatch(L, *fRuntime);
	EXPECT_EQ("lateUpdate", Eval("last.name"));
	EXPECT_EQ("0", Eval("last.frame"));
}

// A display object whose Lua value is a table named after it; it keeps the
// tables it is offered in offers[name] and answers as told.
class TestObject : public Kav::MEventObject
{
	public:
		TestObject(lua_State* L, const char* name, bool answer) :
			fName(name), fAnswer(answer)
		{
			// The table is stored as a global under the object's name, so each PushValue yields
			// the same table and the tests can read its id.
			lua_newtable(L);
			lua_pushstring(L, name);
			lua_setfield(L, -2, "id");
			lua_setglobal(L, name);
		}

		void PushValue(lua_State* L) const override { lua_getglobal(L, fName); }

		bool DispatchEvent(lua_State* L, const Kav::MEvent& event) const override
		{
			lua_getglobal(L, "offers");
			// Pushes the event as it looks while this receiver is being offered it. Setting the
			// field pops that table, and the pop after it removes offers, so the stack is level
			// again.
			event.Push(L);
			lua_setfield(L, -2, fName);
			lua_pop(L, 1);
			return fAnswer;
		}

	private:
		const char* fName;
		bool fAnswer;
};

// The first receiver that answers true ends the journey: with a answering true only "a" is logged,
// with b answering true "ab", and with neither the event reaches Runtime as well, giving "abR".
TEST_F(DispatchTest, CollisionGoesToFirstObjectThenSecondThenRuntime)
{
	struct Case
	{
			bool first;
			bool second;
			const char* offered;
	};
	const Case cases[] = {
		{ true, false, "a" },
		{ false, true, "ab" },
		{ false, false, "abR" },
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.offered);
		// Clears both records, so that a receiver from the previous case is not counted again.
		Run("offers = {}; last = nil");
		TestObject a(L, "a", c.first);
		TestObject b(L, "b", c.second);

		Kav::CollisionEvent event(&a, &b, 1, 2, 10, 20, "began");
		fRuntime->DispatchEvent(event);

		std::string offered = Eval("(offers.a and 'a' or '') .. (offers.b and 'b' or '') .. (last and 'R' or '')");
		EXPECT_EQ(c.offered, offered);
	}

	// What each receiver found in its own table.
	EXPECT_EQ("b", Eval("offers.a.other.id"));
	// The checks from here on read the last case, the one where all three were offered the event.
	// Elements are told from the receiver's side: a has 10 and meets 20, b has 20 and meets 10.
	EXPECT_EQ("10 20", Eval("offers.a.selfElement .. ' ' .. offers.a.otherElement"));
	EXPECT_EQ("a", Eval("offers.b.other.id"));
	EXPECT_EQ("20 10", Eval("offers.b.selfElement .. ' ' .. offers.b.otherElement"));
	EXPECT_EQ("nil nil", Eval("tostring(offers.b.object1) .. ' ' .. tostring(offers.b.element1)"));
	EXPECT_EQ("a b 10 20", Eval("last.object1.id .. ' ' .. last.object2.id .. ' ' .. last.element1 .. ' ' .. last.element2"));
	EXPECT_EQ("nil", Eval("last.other"));
}

} // namespace

namespace
{

class Reachability : public Kav::MEventReachability
{
	public:
		bool IsReachable() const override { return true; }
		bool IsConnectionRequired() const override { return false; }
		bool IsConnectionOnDemand() const override { return false; }
		bool IsInteractionRequired() const override { return false; }
		bool IsReachableViaCellular() const override { return false; }
		bool IsReachableViaWiFi() const override { return true; }
};

// The status is passed to network._dispatchStatus with the address as a separate first argument.
// The stub Runtime sees nothing, so last stays nil.
TEST_F(DispatchTest, NetworkStatusGoesToTheNetworkLibraryOnly)
{
	Reachability reachability;
	Kav::NetworkStatusEvent event(reachability, "example.org");

	// Without a network library nothing is called.
	EXPECT_EQ(0, event.Dispatch(L, *fRuntime));
	EXPECT_EQ("nil", Eval("last"));

	Run("network = { _dispatchStatus = function(address, e) gotAddress = address; got = e end }");
	EXPECT_EQ(0, event.Dispatch(L, *fRuntime));
	EXPECT_EQ("example.org", Eval("gotAddress"));
	EXPECT_EQ("networkStatus true true", Eval("got.name .. ' ' .. tostring(got.isReachable) .. ' ' .. tostring(got.isReachableViaWiFi)"));
}

} // namespace
