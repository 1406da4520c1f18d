/*
 * Checks how a C++ object is exposed to Lua as a proxy userdata whose field reads and writes go
 * through an adapter. The fixture publishes one proxy for a Paint as the global fill, and counters
 * for finalisation and deletion show when each end of its life is reached. The tests cover
 * attached, detached and collected proxies, userdata of a foreign kind, and the JSON text made
 * from a proxy.
 */
#include "Kav_Lua.h"
#include "Kav_LuaUserdataProxy.h"
#include "Kav_MLuaUserdataAdapter.h"
#include "Kav_StringHash.h"
#include "OrvaneNative.h"

#include "lualib.h"

#include <gtest/gtest.h>

#include <string.h>

#include <string>

using Kav::LuaUserdataProxy;

namespace
{

struct Paint
{
		double r = 1;
		double g = 0.5;
		// While null, the adapter reports no value for name, so property listings leave it out.
		const char* name = nullptr;
};

// Answers r, g and name of a Paint; "hidden#" has a value but is never listed.
class PaintAdapter : public Kav::MLuaUserdataAdapter
{
	public:
		PaintAdapter() :
			fHash(nullptr, kKeys, 4, 0, 0, 0, __FILE__, __LINE__) {}

		int ValueForKey(const LuaUserdataProxy& sender, lua_State* L, const char* key) const override
		{
			// Recorded before the key is examined, so tests can tell whether the adapter was asked
			// at all, even for an unknown key.
			fLastKey = key;
			const Paint* paint = static_cast<const Paint*>(sender.GetObject());
			if (!strcmp(key, "r"))
			{
				lua_pushnumber(L, paint->r);
				return 1;
			}
			if (!strcmp(key, "g"))
			{
				lua_pushnumber(L, paint->g);
				return 1;
			}
			if (!strcmp(key, "hidden#"))
			{
				lua_pushnumber(L, 9);
				return 1;
			}
			if (!strcmp(key, "name") && paint->name)
			{
				lua_pushstring(L, paint->name);
				return 1;
			}
			return 0;
		}

		bool SetValueForKey(const LuaUserdataProxy& sender, lua_State* L, const char* key, int valueIndex) const override
		{
			Paint* paint = static_cast<Paint*>(sender.GetObject());
			// Only r can be written; any other key is refused and leaves the Paint untouched.
			if (strcmp(key, "r")) { return false; }
			paint->r = lua_tonumber(L, valueIndex);
			return true;
		}

		void WillFinalize(const LuaUserdataProxy&) const override { ++fFinalizeCount; }
		const Kav::StringHash& GetHash(lua_State*) const override { return fHash; }

		static const char* kKeys[4];
		mutable int fFinalizeCount = 0;
		mutable std::string fLastKey;

	private:
		Kav::StringHash fHash;
};

const char* PaintAdapter::kKeys[4] = { "r", "hidden#", "g", "name" };

// Counts destructor runs in an int owned by the fixture, because the proxy itself can't be
// inspected once it is deleted.
class CountedProxy : public LuaUserdataProxy
{
	public:
		CountedProxy(void* object, int& deleted) :
			LuaUserdataProxy(object), fDeleted(deleted) {}
		~CountedProxy() override { ++fDeleted; }

	private:
		int& fDeleted;
};

class UserdataProxyTest : public testing::Test
{
	protected:
		void SetUp() override
		{
			L = luaL_newstate();
			luaL_openlibs(L);
			LuaUserdataProxy::Initialize(L);
			fProxy = new CountedProxy(&fPaint, fDeleted);
			fProxy->CreateUserdata(L);
			fProxy->SetAdapter(&fAdapter);
			fProxy->Push(L);
			lua_setglobal(L, "fill");
		}

		void TearDown() override
		{
			// Closing the state can finalise the proxy, which calls fAdapter and increments
			// fDeleted. Doing it here, before the fixture's members are destroyed, keeps both
			// alive for that. L is null when a test has already closed the state.
			if (L) { lua_close(L); }
		}

		std::string Eval(const char* expression)
		{
			std::string code = std::string("return tostring(") + expression + ")";
			EXPECT_EQ(0, luaL_dostring(L, code.c_str())) << lua_tostring(L, -1);
			std::string result = lua_tostring(L, -1);
			lua_pop(L, 1);
			return result;
		}

		// The global is the only reference the fixture leaves in Lua, so clearing it makes the
		// userdata collectable.
		void Collect()
		{
			lua_pushnil(L);
			lua_setglobal(L, "fill");
			lua_gc(L, LUA_GCCOLLECT, 0);
		}

		lua_State* L = nullptr;
		Paint fPaint;
		PaintAdapter fAdapter;
		int fDeleted = 0;
		CountedProxy* fProxy = nullptr;
};

} // namespace

TEST_F(UserdataProxyTest, FieldsGoThroughTheAdapter)
{
	EXPECT_EQ("1", Eval("fill.r"));
	EXPECT_EQ("nil", Eval("fill.unknown"));
	ASSERT_EQ(0, luaL_dostring(L, "fill.r = 0.25"));
	EXPECT_EQ(0.25, fPaint.r);
	EXPECT_EQ("nil", Eval("fill[1]"));
	// The numeric key 1 reaches the adapter as the string "1".
	EXPECT_EQ("1", fAdapter.fLastKey);
	// The comma expression pushes the global first and then yields -1 as the index to inspect.
	EXPECT_EQ(fProxy, LuaUserdataProxy::ToProxy(L, (lua_getglobal(L, "fill"), -1)));
	lua_pop(L, 1);
}

TEST_F(UserdataProxyTest, PropertiesListKeysWithValuesAndSkipHashKeys)
{
	// The order follows kKeys. "hidden#" is left out although the adapter would answer 9 for it.
	EXPECT_EQ("\"r\": 1, \"g\": 0.5", Eval("fill._properties"));
	fPaint.name = "say \"hi\"";
	EXPECT_EQ("\"r\": 1, \"g\": 0.5, \"name\": \"say \\\"hi\\\"\"", Eval("fill._properties"));
}

TEST_F(UserdataProxyTest, DetachedProxyIsInertAndFinalizesOnce)
{
	// Detaching notifies the adapter at once. Later reads give nil, and writes are ignored without
	// a Lua error, so r keeps its value of 1.
	fProxy->Detach();
	EXPECT_EQ(1, fAdapter.fFinalizeCount);
	EXPECT_EQ("nil", Eval("fill.r"));
	EXPECT_EQ("nil", Eval("fill._properties"));
	EXPECT_EQ(0, luaL_dostring(L, "fill.r = 1"));
	EXPECT_EQ(1, fPaint.r);

	// Still referenced: collecting does nothing until the proxy is invalidated.
	Collect();
	EXPECT_EQ(0, fDeleted);
	fProxy->Invalidate(L);
	lua_gc(L, LUA_GCCOLLECT, 0);
	EXPECT_EQ(1, fDeleted);
	// The count stays at 1 because the adapter was already told when the proxy was detached.
	EXPECT_EQ(1, fAdapter.fFinalizeCount);
}

TEST_F(UserdataProxyTest, CollectingAnAttachedProxyTellsTheAdapter)
{
	// Closing the state finalises the userdata while its proxy is still attached, so the adapter
	// is told and the proxy deleted. L is then cleared to keep TearDown from closing it twice.
	lua_close(L);
	L = nullptr;
	EXPECT_EQ(1, fDeleted);
	EXPECT_EQ(1, fAdapter.fFinalizeCount);
}

TEST_F(UserdataProxyTest, NewLeavesNothingOnTheStack)
{
	int top = lua_gettop(L);
	// New keeps the userdata off the stack, so Push is needed to reach it from Lua.
	LuaUserdataProxy* proxy = LuaUserdataProxy::New(L, &fPaint);
	EXPECT_EQ(top, lua_gettop(L));
	EXPECT_EQ(nullptr, proxy->GetAdapter());
	proxy->Push(L);
	EXPECT_EQ(proxy, LuaUserdataProxy::CheckProxy(L, -1));
	lua_pop(L, 1);
	lua_pushnumber(L, 1);
	EXPECT_EQ(nullptr, LuaUserdataProxy::ToProxy(L, -1));
	lua_pop(L, 1);
}

// A pointer userdata of another kind has the proxy's size: the metamethods
// must not read it as a proxy.
TEST_F(UserdataProxyTest, AnotherKindOfUserdataIsNoProxy)
{
	int other = 0;
	luaL_newmetatable(L, "OtherKind");
	lua_pop(L, 1);
	Kav::Lua::PushUserdata(L, &other, "OtherKind");
	EXPECT_EQ(nullptr, LuaUserdataProxy::ToProxy(L, -1));
	lua_setglobal(L, "other");
	fAdapter.fLastKey.clear();
	// select('#') counts returned values, which tells "returned nothing" (0) apart from "returned
	// nil" (1).
	EXPECT_EQ(0, luaL_dostring(L, "n = select('#', getmetatable(fill).__index(other, 'r'))"
								  " getmetatable(fill).__newindex(other, 'r', 2)"));
	EXPECT_EQ("0", Eval("n"));
	EXPECT_EQ("", fAdapter.fLastKey);
	EXPECT_EQ(0, other);
	EXPECT_EQ(1, fPaint.r);
	// Finalising a foreign userdata must raise a Lua error and delete no proxy.
	EXPECT_NE(0, luaL_dostring(L, "getmetatable(fill).__gc(other)"));
	EXPECT_EQ(0, fDeleted);
}

TEST_F(UserdataProxyTest, JSONNestsAttachedProxiesUnderPaintKeysOnly)
{
	char buffer[256];
	lua_getglobal(L, "fill");
	buffer[0] = '\0';
	// The return value is 0 even though the nested object was written, so the buffer is what shows
	// the result. It is emptied before each call to keep earlier text from passing for new output.
	EXPECT_EQ(0, OrvaneLuaPropertyToJSON(L, -1, "fill", buffer, sizeof(buffer), 0));
	EXPECT_STREQ("\"fill\": { \"r\": 1, \"g\": 0.5 }", buffer);
	buffer[0] = '\0';
	// The same proxy under a key other than "fill" produces no text.
	EXPECT_EQ(0, OrvaneLuaPropertyToJSON(L, -1, "other", buffer, sizeof(buffer), 0));
	EXPECT_STREQ("", buffer);
	lua_pop(L, 1);

	// A foreign pointer userdata is never read as a proxy.
	static int foreign = 0;
	Kav::Lua::PushUserdata(L, &foreign, "SomethingElse");
	buffer[0] = '\0';
	EXPECT_EQ(0, OrvaneLuaPropertyToJSON(L, -1, "fill", buffer, sizeof(buffer), 0));
	EXPECT_STREQ("", buffer);
	lua_pop(L, 1);
}
