/*
 * Checks the conversion of values between Lua and the native value type in both directions. Each
 * test gets a fresh Lua state with the standard libraries. Results are verified through the native
 * accessors or by handing the value back to Lua and letting a short script inspect it. Stack
 * heights are compared as well, since a push must report exactly what it left there.
 */
#include "OrvaneNative.h"

#include "lualib.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

class LuaValueBridgeTest : public ::testing::Test
{
	protected:
		void SetUp() override
		{
			L = luaL_newstate();
			luaL_openlibs(L);
		}
		void TearDown() override { lua_close(L); }

		lua_State* L;
};

// Returns a marker for values that have no bytes, which keeps them apart from an empty string. The
// explicit length preserves embedded zeros.
std::string
Text(const OrvaneValue* value)
{
	size_t length = 0;
	const char* bytes = OrvaneValueGetBytes(value, &length);
	return bytes ? std::string(bytes, length) : std::string("<none>");
}

TEST_F(LuaValueBridgeTest, SequencesAreNumberKeyedDictionariesAndFunctionsAreDropped)
{
	// The two tables land at stack indexes 1 and 2.
	ASSERT_EQ(0, luaL_dostring(L, "return { 'a', 'b', 'c' }, { s = 'x', f = print, t = { on = true } }"));
	EXPECT_EQ(nullptr, OrvaneLuaCreateDictionary(L, -1)) << "a relative index is refused";

	OrvaneValue* sequence = OrvaneLuaCreateDictionary(L, 1);
	ASSERT_EQ(kOrvaneValueDictionary, OrvaneValueGetType(sequence));
	ASSERT_EQ(3, OrvaneValueGetCount(sequence));
	// The keys are summed because the order of entries is not assumed: 1 + 2 + 3 = 6 in any order.
	double keySum = 0;
	for (int i = 0; i < 3; i++)
	{
		const OrvaneValue* key = OrvaneValueGetKeyAt(sequence, i);
		EXPECT_EQ(kOrvaneValueNumber, OrvaneValueGetType(key));
		keySum += OrvaneValueGetNumber(key);
		EXPECT_EQ(kOrvaneValueString, OrvaneValueGetType(OrvaneValueGetAt(sequence, i)));
	}
	EXPECT_EQ(6.0, keySum);
	OrvaneValueDelete(sequence);

	// Unlike the dictionary call, this one accepts a relative index. Of the three fields s and t
	// remain, and the function f is dropped.
	OrvaneValue* mixed = OrvaneLuaCreateValue(L, -1);
	ASSERT_EQ(2, OrvaneValueGetCount(mixed));
	int top = lua_gettop(L);
	ASSERT_EQ(1, OrvaneLuaPushValue(L, mixed));
	lua_setglobal(L, "back");
	// One value pushed and one popped by lua_setglobal bring the stack back to its earlier height.
	EXPECT_EQ(top, lua_gettop(L));
	ASSERT_EQ(0, luaL_dostring(L, "return back.s == 'x' and back.f == nil and back.t.on == true"));
	EXPECT_TRUE(lua_toboolean(L, -1));
	OrvaneValueDelete(mixed);
}

TEST_F(LuaValueBridgeTest, PlatformValuesPushAsLuaValues)
{
	OrvaneValue* array = OrvaneValueNewArray();
	OrvaneValueAppend(array, OrvaneValueNewNumber(1));
	OrvaneValueAppend(array, OrvaneValueNewBoolean(1));
	OrvaneValueAppend(array, OrvaneValueNewString("z", 1));
	OrvaneValue* dictionary = OrvaneValueNewDictionary();
	// The dictionary takes over the array, which already owns its elements, so deleting the
	// dictionary later releases the whole tree. Deleting the array as well would free it twice.
	OrvaneValueSetField(dictionary, "list", array);
	ASSERT_EQ(1, OrvaneLuaPushValue(L, dictionary));
	lua_setglobal(L, "d");
	ASSERT_EQ(0, luaL_dostring(L, "return #d.list == 3 and d.list[1] == 1 and d.list[2] == true and d.list[3] == 'z'"));
	EXPECT_TRUE(lua_toboolean(L, -1));
	// A dictionary has no bytes to return.
	EXPECT_EQ("<none>", Text(dictionary));
	OrvaneValueDelete(dictionary);

	// Nothing is pushed for null; a value added to no container is freed.
	int top = lua_gettop(L);
	EXPECT_EQ(0, OrvaneLuaPushValue(L, nullptr));
	OrvaneValueAppend(nullptr, OrvaneValueNewNumber(2));
	EXPECT_EQ(top, lua_gettop(L));
}

TEST_F(LuaValueBridgeTest, NativeObjectWithoutSizeIsRefused)
{
	OrvaneNativeObjectCallbacks object = {};
	EXPECT_EQ(0, OrvanePushNativeObject(L, &object, 0, 0, 0, 10));
	EXPECT_EQ(0, OrvanePushNativeObject(L, &object, 0, 0, 10, -1));
	// An image without pixel data is refused even though its size is valid.
	EXPECT_EQ(0, OrvaneLuaPushImage(L, nullptr, 1, 1, 4));
	EXPECT_EQ(0, lua_gettop(L));
}

} // namespace
