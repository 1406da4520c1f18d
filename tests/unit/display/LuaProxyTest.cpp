/*
 * Drives the bridge that shows native objects to Lua as tables. An owner creates a LuaProxy, the
 * proxy's table is published as the global t, and reads and writes on t go through the owner's
 * property table first and the registered class second. The tests then follow how owner, proxy,
 * table and userdata come apart: by invalidation, by release and by garbage collection. Chunks run
 * through Run and are checked through Eval, which share results as Lua globals because both empty
 * the stack. The last tests use real display objects and colour parsing to pin clamping and
 * truncation.
 */
#include "DisplayTestSupport.h"

#include "Kav_LuaLibDisplay.h"
#include "Kav_LuaLibSystem.h"
#include "Kav_LuaProxy.h"
#include "Kav_LuaProxyConstant.h"
#include "Kav_LuaProxyVTable.h"

#include "lua.h"
#include "lauxlib.h"
#include "lualib.h"

#include <math.h>
#include <string>

using namespace Kav;
using DisplayTest::ProxyFixture;

namespace
{

// Answers "answer" with 42 and takes no writes.
class AnswerVTable : public LuaProxyVTable
{
	public:
		// Returns the number of values pushed. 0 means the key is not answered here, and the
		// lookup then goes on to the class, as with greet below. The null test must come before
		// strcmp, which needs a real string.
		virtual int ValueForKey(lua_State* L, const MLuaProxyOwner& object, const char* key, bool forListing) const override
		{
			if (!key || 0 != strcmp(key, "answer"))
			{
				return 0;
			}
			lua_pushinteger(L, 42);
			return 1;
		}
};

const AnswerVTable kAnswers;

class TestOwner : public MLuaProxyOwner
{
	public:
		// As display objects do, an owner that dies first leaves its table inert.
		~TestOwner()
		{
			// The owner is a local of the test body while the Lua state belongs to the fixture, so
			// the table can outlive it. After DetachProxy the pointer is null and nothing is left
			// to clear.
			if (fProxy) { fProxy->ClearProxyOwner(); }
		}

		// The name must match the registry key filled in SetUp, or t:greet() would find no class.
		virtual void InitProxy(lua_State* L) override { fProxy = new LuaProxy(L, *this, kAnswers, "TestClass"); }
		virtual LuaProxy* GetProxy() const override { return fProxy; }
		virtual void DetachProxy() override
		{
			// Counted so that tests can show the owner is told exactly once. The pointer is
			// dropped as well, so the destructor does not touch a proxy that may have been freed
			// since.
			++fDetachCount;
			if (fProxy) { fProxy->ClearProxyOwner(); }
			fProxy = nullptr;
		}

		LuaProxy* fProxy = nullptr;
		int fDetachCount = 0;
};

// The proxy machinery with constants and a registered class.
class LuaProxyTest : public ProxyFixture
{
	protected:
		void SetUp() override
		{
			ProxyFixture::SetUp();
			LuaProxyConstant::Initialize(L);
			ASSERT_EQ(0, luaL_dostring(L, "debug.getregistry().TestClass = { greet = function() return 'hi' end }"));
		}

		// Runs code with the proxy table as the global t; the error text, or "".
		std::string Run(LuaProxy& proxy, const char* code)
		{
			proxy.PushTable(L);
			lua_setglobal(L, "t");
			std::string result;
			if (luaL_dostring(L, code) != 0)
			{
				// Copied into the string before the stack is emptied, as Lua guarantees the
				// pointer only while the value is on the stack.
				result = lua_tostring(L, -1);
			}
			lua_settop(L, 0);
			return result;
		}

		bool Eval(const char* expression)
		{
			std::string code = std::string("return ") + expression;
			EXPECT_EQ(0, luaL_dostring(L, code.c_str())) << lua_tostring(L, -1);
			bool result = lua_toboolean(L, -1) != 0;
			lua_settop(L, 0);
			return result;
		}
};

} // namespace

TEST_F(LuaProxyTest, ReadsAskThePropertyTableThenTheClass)
{
	TestOwner owner;
	owner.InitProxy(L);
	// The results go to globals so that Eval can see them: 42 comes from the property table, greet
	// is refused there and found in the class, and missing is found in neither.
	EXPECT_EQ("", Run(*owner.fProxy, "answer, greeting, missing = t.answer, t:greet(), t.missing"));
	EXPECT_TRUE(Eval("answer == 42 and greeting == 'hi' and missing == nil"));
	EXPECT_NE(std::string::npos, Run(*owner.fProxy, "local v = t[nil]").find("ERROR: nil key supplied for property lookup."));
}

TEST_F(LuaProxyTest, UnhandledWritesBecomeFieldsWithNumberKeysAsText)
{
	TestOwner owner;
	owner.InitProxy(L);
	EXPECT_EQ("", Run(*owner.fProxy, "t.foo = 5; t[1] = true"));
	// rawget skips the metatable, so this proves that the values are stored in the table itself,
	// with the key 1 turned into '1'.
	EXPECT_TRUE(Eval("rawget(t, 'foo') == 5 and rawget(t, '1') == true and rawget(t, 1) == nil"));
}

TEST_F(LuaProxyTest, InvalidatedTableIsInertAndItsWritesArePlain)
{
	TestOwner owner;
	owner.InitProxy(L);
	// Kept apart because Invalidate calls DetachProxy, which sets owner.fProxy to null.
	LuaProxy* proxy = owner.fProxy;
	proxy->Invalidate(L);
	EXPECT_EQ(1, owner.fDetachCount);
	EXPECT_EQ(nullptr, proxy->GetProxyOwner());
	EXPECT_EQ("", Run(*proxy, "answer = t.answer; t.x = 3"));
	EXPECT_TRUE(Eval("answer == nil and rawget(t, 'x') == 3 and getmetatable(t) == nil and rawget(t, '_proxy') == nil"));
	// The proxy still had its table after Invalidate, which Run relied on. Only now is that hold
	// given up.
	proxy->ReleaseTableRef(L);
}

// An owner that dies frees its proxy at once: the table turns plain and the
// userdata loses its finalizer. A userdata the table no longer holds (here
// swapped for another of the same size) keeps its own, which frees the proxy
// when it is collected.
TEST_F(LuaProxyTest, ReleasedProxyLeavesNoFinalizerBehind)
{
	for (bool isSwapped : { false, true })
	{
		TestOwner owner;
		owner.InitProxy(L);
		// The global u keeps the userdata reachable, so its metatable can be looked at after the
		// release.
		EXPECT_EQ("", Run(*owner.fProxy, isSwapped ? "u = t._proxy; t._proxy = io.stdout" : "u = t._proxy"));
		owner.fProxy->Release(L);
		EXPECT_EQ(1, owner.fDetachCount);
		EXPECT_EQ(nullptr, owner.fProxy);
		if (isSwapped)
		{
			EXPECT_TRUE(Eval("getmetatable(u) ~= nil and type(getmetatable(u).__gc) == 'function'"));
			// The release must not strip the metatable of a userdata that is not the proxy's own.
			EXPECT_TRUE(Eval("getmetatable(io.stdout) ~= nil"));
		}
		else
		{
			EXPECT_TRUE(Eval("getmetatable(u) == nil"));
		}
		// With u gone the userdata can be collected, and the count staying at 1 shows that this
		// does not detach the owner a second time.
		ASSERT_EQ(0, luaL_dostring(L, "u = nil"));
		lua_gc(L, LUA_GCCOLLECT, 0);
		EXPECT_EQ(1, owner.fDetachCount);
	}
}

TEST_F(LuaProxyTest, CollectedTableDetachesTheOwner)
{
	TestOwner owner;
	owner.InitProxy(L);
	// The table was never pushed to a global here, so this reference is what kept it alive and the
	// full collection can take it.
	owner.fProxy->ReleaseTableRef(L);
	lua_gc(L, LUA_GCCOLLECT, 0);
	EXPECT_EQ(1, owner.fDetachCount);
	EXPECT_EQ(nullptr, owner.fProxy);
}

TEST_F(LuaProxyTest, MethodsOnANonTableRaiseTheDotColonHint)
{
	lua_pushinteger(L, 3);
	lua_setglobal(L, "notATable");
	lua_pushcfunction(L, LuaLibSystem::__proxyindex);
	lua_setglobal(L, "index");
	ASSERT_NE(0, luaL_dostring(L, "index(notATable, 'x')"));
	EXPECT_NE(std::string::npos, std::string(lua_tostring(L, -1)).find("you might have used '.' instead of ':'"));
}

TEST_F(LuaProxyTest, AFakeProxyFieldIsNoProxy)
{
	ASSERT_EQ(0, luaL_dostring(L, "return { _proxy = io.stdout }"));
	// IsProxy accepts the table although its userdata is a file, so a caller that needs the object
	// must test the result of GetProxy.
	EXPECT_TRUE(LuaProxy::IsProxy(L, -1));
	EXPECT_EQ(nullptr, LuaProxy::GetProxy(L, -1));
}

TEST_F(LuaProxyTest, ConstantAnswersItsTableOnly)
{
	(new LuaProxyConstant(L, kAnswers))->Push(L);
	lua_setglobal(L, "c");
	EXPECT_TRUE(Eval("c.answer == 42 and c[7] == nil and c.other == nil"));
}

TEST_F(LuaProxyTest, DisplayObjectProxyReachesNativeProperties)
{
	RectObject* rect = NewRect(GetStage(), 100, 50);
	rect->InitProxy(L);
	// A display object also takes the write to t[2] without storing it, unlike the test owner,
	// whose unhandled writes become fields.
	EXPECT_EQ("", Run(*rect->GetProxy(), "t.x = 12; t.alpha = 0.5; t.anchorX = 0; t[2] = 'ignored'"));
	EXPECT_FLOAT_EQ(12, rect->GetTransform().GetX());
	// 0.5 x 255 is 127.5, truncated to 127.
	EXPECT_EQ(127, rect->GetAlpha());
	EXPECT_FLOAT_EQ(0, rect->GetAnchorX());
	EXPECT_TRUE(Eval("t.width == 100 and t.numChildren == nil and rawget(t, '2') == nil and t._type == 'ShapeObject'"));
	// The string is refused even though Lua could convert it to a number.
	EXPECT_NE(std::string::npos, Run(*rect->GetProxy(), "t.anchorY = '1'").find("ERROR: o.anchorY can only be set to a number."));
}

TEST_F(LuaProxyTest, AlphaIsClampedAndNaNCountsAsZero)
{
	RectObject* rect = NewRect(GetStage());
	rect->InitProxy(L);
	struct Case
	{
			const char* value;
			int expected;
	};
	// Infinity is clamped like any large number, and a string counts as 0 without raising an
	// error, unlike anchorY above.
	const Case cases[] = { { "1.5", 255 }, { "-1", 0 }, { "0.5", 127 }, { "0/0", 0 }, { "1/0", 255 }, { "'x'", 0 } };
	for (const Case& c : cases)
	{
		std::string code = std::string("t.alpha = ") + c.value;
		EXPECT_EQ("", Run(*rect->GetProxy(), code.c_str()));
		EXPECT_EQ(c.expected, rect->GetAlpha()) << c.value;
	}
}

TEST_F(LuaProxyTest, ColorsAreClampedScaledAndTruncated)
{
	struct Case
	{
			const char* values;
			bool isByteRange;
			uint32_t expected;
	};
	// Red is the lowest byte and alpha the highest: 2, -1, 0.5 gives ff, 00, 7f and a default
	// alpha of ff. One value is a grey, two are grey and alpha (0.25 x 255 = 63, 3f). In the byte
	// range the low eight bits are kept instead of clamping, so 300 becomes 2c and -1 becomes ff.
	const Case cases[] = {
		{ "2, -1, 0.5", false, 0xff7f00ff },
		{ "0.5", false, 0xff7f7f7f },
		{ "0.5, 0.25", false, 0x3f7f7f7f },
		{ "0/0, 1, 0, 0/0", false, 0x0000ff00 },
		{ "300, -1, 0/0", true, 0xff00ff2c },
		{ "10, 20, 30, 40", true, 0x281e140a },
	};
	for (const Case& c : cases)
	{
		std::string code = std::string("return ") + c.values;
		ASSERT_EQ(0, luaL_dostring(L, code.c_str()));
		EXPECT_EQ(c.expected, LuaLibDisplay::ToColor(L, 1, c.isByteRange)) << c.values;
		// Each case must start at index 1 with only its own values on the stack.
		lua_settop(L, 0);
	}
}
