/*
 * These tests fix the rules by which a typed preference value converts to other types, compares,
 * and is built from a Lua stack slot. A large table drives conversions to one given type, and a
 * second table covers choosing the best type out of an accepted set. Conversions return a result
 * object that holds either the new value or a message, and a failed one can still be asked for a
 * value, which is then a default. The remaining tests cover limits, locales and equality that do
 * not fit a table row.
 */
#include "Kav_PreferenceValue.h"

#include "lua.h"
#include "lauxlib.h"

#include <gtest/gtest.h>

#include <limits>
#include <math.h>

using Kav::PreferenceValue;
using Kav::SharedPtr;
using Kav::ValueResult;

namespace
{

// Spelled out in full while the other bounds messages come from the helper below, so one expected
// text does not depend on that helper.
const char* kOutOfBoundsInt16 = "Cannot convert to 16-bit signed integer. Preference value exceeds its bounds.";

std::string
OutOfBounds(const char* name)
{
	return std::string("Cannot convert to ") + name + ". Preference value exceeds its bounds.";
}

std::string
NotConvertible(const char* name)
{
	return std::string("Preference's string value cannot be converted to ") + name + ".";
}

// Keeps embedded NUL bytes, which the equality tests and the row for uint8 0 depend on.
PreferenceValue
Text(const std::string& bytes)
{
	return PreferenceValue(SharedPtr<std::string>(new std::string(bytes)));
}

// One row of the conversion table. Depending on the succeeds flag, either the expected value or
// the message is compared.
struct ConversionCase
{
		const char* what;
		PreferenceValue source;
		PreferenceValue::Type target;
		bool succeeds;
		PreferenceValue expected; // when it succeeds
		std::string message; // when it fails
};

// The target type is taken from the expected value, so the C++ type written in a row selects the
// conversion: V(int32_t(1)) asks for a 32-bit signed integer.
ConversionCase
Converts(const char* what, const PreferenceValue& source, const PreferenceValue& expected)
{
	return ConversionCase{ what, source, expected.GetType(), true, expected, "" };
}

// There is no expected value to take a type from, so the target is passed in. The value slot gets
// a default that the loop does not read.
ConversionCase
Fails(const char* what, const PreferenceValue& source, PreferenceValue::Type target, const std::string& message)
{
	return ConversionCase{ what, source, target, false, PreferenceValue(), message };
}

} // namespace

TEST(PreferenceValueTest, ConversionTable)
{
	typedef PreferenceValue V;
	// NaN lies in no integer range, so it is out of bounds for int32, yet it converts to boolean
	// as false.
	const double nan = std::numeric_limits<double>::quiet_NaN();
	// Rows sit on both sides of each limit. Integers reach float only below 1000000 in magnitude
	// and double only below 1e15, except from types too small to get there. Floating values round
	// before the range check: 127.5 becomes 128 and misses int8, -0.4 becomes 0 and fits uint8,
	// -0.5 becomes -1 and does not. Text to an integer drops the fraction instead, so "3.7" gives
	// 3. For 8-bit targets, text yields the code of its first non-blank character: "65" gives '6',
	// which is 54, and " 7" gives 55.
	const ConversionCase cases[] = {
		Converts("true to int32", V(true), V(int32_t(1))),
		Converts("true to string", V(true), V("true")),
		Converts("uint16 max to int32", V(uint16_t(65535)), V(int32_t(65535))),
		Fails("uint16 max to int16", V(uint16_t(65535)), V::kTypeSignedInteger16, kOutOfBoundsInt16),
		Fails("uint8 200 to int8", V(uint8_t(200)), V::kTypeSignedInteger8, OutOfBounds("8-bit signed integer")),
		Fails("int8 -1 to uint64", V(int8_t(-1)), V::kTypeUnsignedInteger64, OutOfBounds("64-bit unsigned integer")),
		Fails("uint64 max to int64", V(std::numeric_limits<uint64_t>::max()), V::kTypeSignedInteger64, OutOfBounds("64-bit signed integer")),

		// Integer to floating bounds.
		Fails("int32 1e6 to float", V(int32_t(1000000)), V::kTypeFloatSingle, OutOfBounds("single precision float")),
		Converts("int32 999999 to float", V(int32_t(999999)), V(999999.0f)),
		Fails("int32 -1e6 to float", V(int32_t(-1000000)), V::kTypeFloatSingle, OutOfBounds("single precision float")),
		Converts("int16 min to float", V(int16_t(-32768)), V(-32768.0f)),
		Fails("uint32 1e6 to float", V(uint32_t(1000000)), V::kTypeFloatSingle, OutOfBounds("single precision float")),
		Converts("int32 1e6 to double", V(int32_t(1000000)), V(1000000.0)),
		Converts("uint32 max to double", V(uint32_t(4294967295u)), V(4294967295.0)),
		Fails("int64 1e15 to double", V(int64_t(1000000000000000LL)), V::kTypeFloatDouble, OutOfBounds("double precision float")),
		Converts("int64 1e15-1 to double", V(int64_t(999999999999999LL)), V(999999999999999.0)),
		Fails("int64 min to double", V(std::numeric_limits<int64_t>::min()), V::kTypeFloatDouble, OutOfBounds("double precision float")),

		// Floating to integer: halves away from zero, no wrapping.
		Converts("2.5 to int32", V(2.5), V(int32_t(3))),
		Converts("-2.5 to int32", V(-2.5), V(int32_t(-3))),
		Converts("float -0.4 to uint8", V(-0.4f), V(uint8_t(0))),
		Fails("float -0.5 to uint8", V(-0.5f), V::kTypeUnsignedInteger8, OutOfBounds("8-bit unsigned integer")),
		Fails("float 127.5 to int8", V(127.5f), V::kTypeSignedInteger8, OutOfBounds("8-bit signed integer")),
		Fails("float 2^31 to int32", V(2147483648.0f), V::kTypeSignedInteger32, OutOfBounds("32-bit signed integer")),
		Converts("2147483647.4 to int32", V(2147483647.4), V(int32_t(2147483647))),
		Fails("2147483647.5 to int32", V(2147483647.5), V::kTypeSignedInteger32, OutOfBounds("32-bit signed integer")),
		Fails("float 2^32 to uint32", V(4294967296.0f), V::kTypeUnsignedInteger32, OutOfBounds("32-bit unsigned integer")),
		Converts("4294967295.0 to uint32", V(4294967295.0), V(uint32_t(4294967295u))),
		Fails("2^63 to int64", V(9223372036854775808.0), V::kTypeSignedInteger64, OutOfBounds("64-bit signed integer")),
		Fails("NaN to int32", V(nan), V::kTypeSignedInteger32, OutOfBounds("32-bit signed integer")),

		// Text to numbers.
		Converts("'  42' to int32", V("  42"), V(int32_t(42))),
		Converts("'42abc' to int32", V("42abc"), V(int32_t(42))),
		Converts("'+42' to int32", V("+42"), V(int32_t(42))),
		Converts("'3.7' to int32", V("3.7"), V(int32_t(3))),
		Converts("'' to int32", V(""), V(int32_t(0))),
		Converts("'' to double", V(""), V(0.0)),
		Fails("'abc' to int32", V("abc"), V::kTypeSignedInteger32, NotConvertible("32-bit signed integer")),
		Fails("'70000' to int16", V("70000"), V::kTypeSignedInteger16, NotConvertible("16-bit signed integer")),
		Converts("'65' to int8 reads one character", V("65"), V(int8_t('6'))),
		Converts("'A' to int8", V("A"), V(int8_t(65))),
		Converts("' 7' to uint8", V(" 7"), V(uint8_t(55))),
		Fails("blanks to int8", V("   "), V::kTypeSignedInteger8, NotConvertible("8-bit signed integer")),
		Converts("'3.5' to double", V("3.5"), V(3.5)),
		Fails("'1e999' to double", V("1e999"), V::kTypeFloatDouble, NotConvertible("double precision float")),

		// Booleans.
		Converts("'YES' to boolean", V("YES"), V(true)),
		Converts("'No' to boolean", V("No"), V(false)),
		Fails("'1' to boolean", V("1"), V::kTypeBoolean, NotConvertible("boolean")),
		Fails("'' to boolean", V(""), V::kTypeBoolean, NotConvertible("boolean")),
		Fails("' true' to boolean", V(" true"), V::kTypeBoolean, NotConvertible("boolean")),
		Converts("float 1e-8 to boolean", V(1e-8f), V(false)),
		Converts("float 1e-6 to boolean", V(1e-6f), V(true)),
		Converts("NaN to boolean", V(nan), V(false)),
		Converts("int64 -7 to boolean", V(int64_t(-7)), V(true)),

		// Text out.
		Converts("int8 65 to string", V(int8_t(65)), V("A")),
		Converts("uint8 0 to string", V(uint8_t(0)), Text(std::string(1, '\0'))),
		Converts("int16 -12 to string", V(int16_t(-12)), V("-12")),
		Converts("uint64 max to string", V(std::numeric_limits<uint64_t>::max()), V("18446744073709551615")),
		Converts("0.1 to string", V(0.1), V("0.1")),
		Converts("1234567.0 to string", V(1234567.0), V("1.23457e+06")),
		Converts("float 1.5 to string", V(1.5f), V("1.5")),
	};

	for (const ConversionCase& c : cases)
	{
		SCOPED_TRACE(c.what);
		ValueResult<PreferenceValue> result = c.source.ToValueType(c.target);
		// An assertion, not an expectation, because the checks below depend on which way the
		// conversion went. The first wrong row therefore ends the test, and the trace names it.
		ASSERT_EQ(c.succeeds, result.HasSucceeded()) << result.GetMessage();
		if (c.succeeds)
		{
			EXPECT_EQ(c.target, result.GetValue().GetType());
			EXPECT_TRUE(c.expected == result.GetValue());
		}
		else
		{
			EXPECT_EQ(c.message, result.GetMessage());
			// A failed generic conversion holds boolean false whatever the target was, unlike the
			// typed calls, which hold the zero of their own type.
			EXPECT_TRUE(PreferenceValue(false) == result.GetValue());
		}
	}
}

TEST(PreferenceValueTest, DoublesBeyondTheFloatRangeBecomeInfinities)
{
	// Infinities differ by NaN, so they are compared as floats here.
	ValueResult<float> large = PreferenceValue(1e300).ToFloat();
	// Exceeding the float range is not a failure here: the call succeeds and gives an infinity
	// with the sign of the source.
	ASSERT_TRUE(large.HasSucceeded());
	EXPECT_EQ(std::numeric_limits<float>::infinity(), large.GetValue());
	EXPECT_EQ(-std::numeric_limits<float>::infinity(), PreferenceValue(-1e300).ToFloat().GetValue());
	// The product lies above the largest float by about one part in 1e9. Neighbouring floats are
	// about 6e-8 apart there in relative terms, so rounding to nearest comes back to the maximum
	// and not to infinity.
	EXPECT_EQ(std::numeric_limits<float>::max(), PreferenceValue((double)std::numeric_limits<float>::max() * (1 + 1e-9)).ToFloat().GetValue());
}

TEST(PreferenceValueTest, FailedConversionsHoldTheZeroOfTheirTarget)
{
	PreferenceValue text("abc");
	// These read the value of a failed result on purpose. Callers that skip the success check get
	// 0, 0.0 or false.
	EXPECT_EQ(0, text.ToInt64().GetValue());
	EXPECT_EQ(0.0, text.ToDouble().GetValue());
	EXPECT_FALSE(text.ToBoolean().GetValue());

	// The cast passes a number that is not accepted as a type. The call must answer with a failure
	// and a message.
	ValueResult<PreferenceValue> unknown = text.ToValueType((PreferenceValue::Type)12);
	EXPECT_TRUE(unknown.HasFailed());
	EXPECT_STREQ("PreferenceValue::ToValueType() method was given an unknown type to convert to.", unknown.GetMessage());
}

TEST(PreferenceValueTest, ToStringUsesTheGivenLocale)
{
	// A numeric facet that changes nothing but the decimal point, so the result shows whether the
	// given locale was used.
	struct CommaPoint : std::numpunct<char>
	{
			char do_decimal_point() const override { return ','; }
	};
	// The locale takes ownership of the facet and deletes it with its last copy, so there is no
	// delete here.
	std::locale comma(std::locale::classic(), new CommaPoint);

	EXPECT_EQ("1,5", *PreferenceValue(1.5).ToString(comma).GetValue());
	// Without an argument the text keeps the point, so the earlier call with a locale left no
	// lasting effect.
	EXPECT_EQ("1.5", *PreferenceValue(1.5).ToString().GetValue());

	// A string value hands out its own string.
	PreferenceValue text("shared");
	// Compares addresses, not text. Two separate copies with equal contents would fail.
	EXPECT_EQ(text.ToString().GetValue().GetPointer(), text.ToString().GetValue().GetPointer());
}

TEST(PreferenceValueTest, Equality)
{
	const float one = 1.0f;
	// Above 1.0 floats are 2^-23 apart, so this value is the very next float and still counts as
	// equal. The next line is two steps away and does not. Code that needs exact comparison cannot
	// rely on this operator.
	EXPECT_TRUE(PreferenceValue(one) == PreferenceValue(one + ldexpf(1.0f, -23)));
	EXPECT_TRUE(PreferenceValue(one) != PreferenceValue(one + ldexpf(1.0f, -22)));
	// Values of different types are unequal even when the numbers agree.
	EXPECT_TRUE(PreferenceValue(int32_t(1)) != PreferenceValue(int64_t(1)));
	EXPECT_TRUE(PreferenceValue(std::nan("")) != PreferenceValue(std::nan("")));
	EXPECT_TRUE(Text(std::string("a\0b", 3)) == Text(std::string("a\0b", 3)));
	// The strings differ only after the NUL, so a comparison that stopped there would call them
	// equal.
	EXPECT_TRUE(Text(std::string("a\0b", 3)) != Text(std::string("a\0c", 3)));
	EXPECT_TRUE(PreferenceValue((const char*)nullptr) == PreferenceValue(""));
}

TEST(PreferenceValueTest, TypeSet)
{
	// The string type is added twice but counted once. The integer type comes out first although
	// it was added second, so the index does not follow the order of insertion.
	PreferenceValue::TypeSet types;
	types.Add(PreferenceValue::kTypeString);
	types.Add(PreferenceValue::kTypeSignedInteger16);
	types.Add(PreferenceValue::kTypeString);
	ASSERT_EQ(2, types.GetCount());
	EXPECT_EQ(PreferenceValue::kTypeSignedInteger16, types.GetByIndex(0).GetValue());
	EXPECT_EQ(PreferenceValue::kTypeString, types.GetByIndex(1).GetValue());
	EXPECT_STREQ("Index out of range.", types.GetByIndex(-1).GetMessage());
	EXPECT_TRUE(types.GetByIndex(2).HasFailed());
	EXPECT_TRUE(types.HasIntegerType());
	EXPECT_FALSE(types.HasFloatingPointType());

	// Leaves the string and the double type in the set, which turns both answers around. The
	// string type counts as neither integer nor floating point.
	types.Remove(PreferenceValue::kTypeSignedInteger16);
	types.Add(PreferenceValue::kTypeFloatDouble);
	EXPECT_FALSE(types.HasIntegerType());
	EXPECT_TRUE(types.HasFloatingPointType());
}

TEST(PreferenceValueTest, BestValueType)
{
	typedef PreferenceValue V;
	struct Case
	{
			const char* what;
			PreferenceValue source;
			std::vector<V::Type> accepted;
			bool succeeds;
			PreferenceValue expected;
	};
	// The order in which types are listed has no effect: true with int64 and uint16 accepted
	// becomes uint16. For 300, int8 ends at 127, so uint16 is taken. "2.6" goes through a double
	// and rounds to 3, whereas direct text conversion would cut it to 2. An int64 of 5 fits int8
	// and stays a number, but 500 does not and ends up as the string "500".
	const Case cases[] = {
		{ "'-5' skips unsigned types", V("-5"), { V::kTypeUnsignedInteger8, V::kTypeSignedInteger16 }, true, V(int16_t(-5)) },
		{ "'2.6' rounds through a double", V("2.6"), { V::kTypeSignedInteger8 }, true, V(int8_t(3)) },
		{ "int32 300 tries the integer order", V(int32_t(300)), { V::kTypeSignedInteger8, V::kTypeUnsignedInteger16 }, true, V(uint16_t(300)) },
		{ "own type is kept", V(int16_t(7)), { V::kTypeSignedInteger16, V::kTypeString }, true, V(int16_t(7)) },
		{ "boolean takes the first integer type", V(true), { V::kTypeSignedInteger64, V::kTypeUnsignedInteger16 }, true, V(uint16_t(1)) },
		{ "'yes' becomes a boolean", V("yes"), { V::kTypeBoolean, V::kTypeSignedInteger32 }, true, V(true) },
		{ "a double falls back to float", V(3.0), { V::kTypeFloatSingle }, true, V(3.0f) },
		{ "an integer falls back to string", V(int64_t(5)), { V::kTypeSignedInteger8, V::kTypeString }, true, V(int8_t(5)) },
		{ "too large falls back to string", V(int64_t(500)), { V::kTypeSignedInteger8, V::kTypeString }, true, V("500") },
		{ "nothing fits", V("abc"), { V::kTypeSignedInteger32 }, false, V() },
		{ "empty set", V(true), {}, false, V() },
	};

	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		PreferenceValue::TypeSet types;
		for (V::Type type : c.accepted) { types.Add(type); }
		ValueResult<PreferenceValue> result = c.source.ToBestValueType(types);
		// Rows that expect failure stop here. The two failure messages are checked separately
		// after the loop.
		ASSERT_EQ(c.succeeds, result.HasSucceeded()) << result.GetMessage();
		if (c.succeeds)
		{
			EXPECT_EQ(c.expected.GetType(), result.GetValue().GetType());
			EXPECT_TRUE(c.expected == result.GetValue());
		}
	}

	PreferenceValue::TypeSet none;
	EXPECT_STREQ("Given an empty type set.", V(true).ToBestValueType(none).GetMessage());
	PreferenceValue::TypeSet integers;
	integers.Add(V::kTypeSignedInteger32);
	EXPECT_STREQ("Failed to convert preference value to an accepted type.", V("abc").ToBestValueType(integers).GetMessage());
}

TEST(PreferenceValueTest, FromLuaValue)
{
	// The numbers beside the pushes are stack indexes, and the refused table and the reads below
	// use them. Adding or moving a push means renumbering all of these.
	lua_State* L = luaL_newstate();
	lua_pushnil(L); // 1
	lua_pushboolean(L, 1); // 2
	lua_pushnumber(L, 5); // 3
	lua_pushlstring(L, "a\0b", 3); // 4
	lua_newtable(L); // 5
	lua_pushcfunction(L, [](lua_State*)
		{ return 0; }); // 6
	lua_newuserdata(L, 4); // 7
	lua_pushlightuserdata(L, L); // 8
	lua_newthread(L); // 9
	// The top is 9, so 10 and -10 are the nearest indexes outside the stack on either side, and 0
	// is not a valid index at all.
	const int top = lua_gettop(L);

	struct Case
	{
			int index;
			const char* message;
	} refused[] = {
		{ 1, "You cannot store nil to a preference." },
		{ 5, "You cannot store a Lua table to a preference." },
		{ 6, "You cannot store a Lua function to a preference." },
		{ 7, "You cannot store Lua \"user data\" to a preference." },
		{ 8, "You cannot store Lua \"user data\" to a preference." },
		{ 9, "You cannot store a Lua thread to a preference." },
		{ 10, "Invalid Lua stack index." },
		{ -10, "Invalid Lua stack index." },
		{ 0, "Invalid Lua stack index." },
	};
	for (const Case& c : refused)
	{
		ValueResult<PreferenceValue> result = PreferenceValue::FromLuaValue(L, c.index);
		EXPECT_TRUE(result.HasFailed()) << c.index;
		EXPECT_STREQ(c.message, result.GetMessage()) << c.index;
	}

	EXPECT_TRUE(PreferenceValue(true) == PreferenceValue::FromLuaValue(L, 2).GetValue());
	// The pushed 5 comes back as a double, since Lua hands it over as a number and no integer type
	// is picked for whole values.
	PreferenceValue number = PreferenceValue::FromLuaValue(L, 3).GetValue();
	EXPECT_EQ(PreferenceValue::kTypeFloatDouble, number.GetType());
	EXPECT_EQ(5.0, number.ToDouble().GetValue());
	// Negative indexes count from the top: with nine slots, -6 is slot 4, the string with the NUL
	// in it.
	PreferenceValue bytes = PreferenceValue::FromLuaValue(L, -6).GetValue();
	EXPECT_EQ(std::string("a\0b", 3), *bytes.ToString().GetValue());
	// The calls must leave the Lua stack as they found it, or the indexes a caller holds would
	// shift.
	EXPECT_EQ(top, lua_gettop(L));

	EXPECT_STREQ("Lua state pointer is null.", PreferenceValue::FromLuaValue(nullptr, 1).GetMessage());
	lua_close(L);
}
