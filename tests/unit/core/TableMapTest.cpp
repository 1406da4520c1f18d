/*
 * Exercises a map, reached through C functions, whose keys and values may be strings, numbers,
 * integers or pointers, with Lua's type constants naming the kinds. The fixture gives each test a
 * fresh map and closes it afterwards. The tests cover what happens when kinds mix, how iterators
 * behave while entries change or go away, and how a second map can share the first one's Lua state
 * without sharing its entries.
 */
#include "Kav_TableMap.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{

// Owns one map per test. A test that makes a sharing map has to release it itself, before TearDown
// closes this one.
class TableMapTest : public testing::Test
{
	protected:
		void SetUp() override
		{
			fMap = Kav_TableMapNew();
			ASSERT_NE(nullptr, fMap);
		}
		void TearDown() override { Kav_TableMapClose(fMap); }

		Kav_TableMap* fMap = nullptr;
};

// A key holds one value whatever its kind, so the pointer takes the string's place and the count
// stays 1. A read as another kind gives null, and a read of a removed key gives 0, so only the
// exists call can tell a missing key from a stored zero.
TEST_F(TableMapTest, AValueOfAnotherKindReplacesTheOldOne)
{
	int thing = 0;
	const char* key = Kav_TableMapSetStringForStringKey(fMap, "hello", "k");
	EXPECT_STREQ("k", key);
	EXPECT_STREQ("hello", Kav_TableMapGetStringForStringKey(fMap, "k"));
	Kav_TableMapSetPointerForStringKey(fMap, &thing, "k");
	EXPECT_EQ(&thing, Kav_TableMapGetPointerForStringKey(fMap, "k"));
	// A pointer is never read as a string, nor a string as a number.
	EXPECT_EQ(nullptr, Kav_TableMapGetStringForStringKey(fMap, "k"));
	EXPECT_TRUE(Kav_TableMapExistsStringKey(fMap, "k"));
	EXPECT_EQ(1u, Kav_TableMapCount(fMap));

	Kav_TableMapRemoveStringKey(fMap, "k");
	EXPECT_FALSE(Kav_TableMapExistsStringKey(fMap, "k"));
	EXPECT_EQ(0u, Kav_TableMapCount(fMap));
	EXPECT_TRUE(Kav_TableMapIsEmpty(fMap));
	EXPECT_EQ(0, Kav_TableMapGetIntegerForStringKey(fMap, "k"));
}

// 2.0 and 2 name the same entry, as they do in a Lua table, so the integer 7 replaces "two".
// Reading 2.75 as an integer cuts it to 2. The entries left are 2 and 3.5.
TEST_F(TableMapTest, NumberAndIntegerKeysOfOneValueAreOneKey)
{
	Kav_TableMapSetStringForNumberKey(fMap, "two", 2.0);
	EXPECT_STREQ("two", Kav_TableMapGetStringForIntegerKey(fMap, 2));
	Kav_TableMapSetIntegerForIntegerKey(fMap, 7, 2);
	EXPECT_EQ(7.0, Kav_TableMapGetNumberForNumberKey(fMap, 2.0));
	Kav_TableMapSetNumberForNumberKey(fMap, 2.75, 3.5);
	EXPECT_EQ(2, Kav_TableMapGetIntegerForNumberKey(fMap, 3.5));
	EXPECT_EQ(2u, Kav_TableMapCount(fMap));
}

// With an explicit length the key is all three bytes of "a\0b". Without one, reading stops at the
// first zero byte, which gives the separate key "a".
TEST_F(TableMapTest, StringKeysWithZeroBytesStayApartFromTheirPrefix)
{
	Kav_TableMapSetIntegerForStringKeyWithLength(fMap, 1, "a\0b", 3);
	Kav_TableMapSetIntegerForStringKey(fMap, 2, "a");
	EXPECT_EQ(1, Kav_TableMapGetIntegerForStringKeyWithLength(fMap, "a\0b", 3));
	EXPECT_EQ(2, Kav_TableMapGetIntegerForStringKey(fMap, "a"));
	EXPECT_EQ(2u, Kav_TableMapCount(fMap));

	size_t length = 0;
	Kav_TableMapSetStringWithLengthForIntegerKey(fMap, "x\0y", 3, 9);
	// The length has to come back with the text, since strlen would stop after "x".
	const char* value = Kav_TableMapGetStringWithLengthForIntegerKey(fMap, 9, &length);
	EXPECT_EQ(3u, length);
	EXPECT_EQ(std::string("x\0y", 3), std::string(value, length));
	// A null string is stored as "", so the entry exists and reads back as empty text.
	Kav_TableMapSetStringForPointerKey(fMap, nullptr, fMap);
	EXPECT_STREQ("", Kav_TableMapGetStringForPointerKey(fMap, fMap));
}

// The loop removes each entry while standing on it. Integer keys 0 to 49 and string keys "s0" to
// "s49" make 100 visits, and 100 distinct names prove that none was skipped or met twice.
TEST_F(TableMapTest, RemovingAtTheIteratorVisitsEveryEntryOnce)
{
	for (int i = 0; i < 50; ++i)
	{
		Kav_TableMapSetIntegerForIntegerKey(fMap, i * 10, i);
		Kav_TableMapSetIntegerForStringKey(fMap, i, ("s" + std::to_string(i)).c_str());
	}
	std::set<std::string> seen;
	Kav_TableMapIterator it = Kav_TableMapIteratorBegin(fMap);
	Kav_TableMapIterator end = Kav_TableMapIteratorEnd(fMap);
	int visits = 0;
	while (!Kav_TableMapIteratorIsEqual(&it, &end))
	{
		// The key must be read before the removal, because afterwards the iterator no longer gives
		// one.
		std::string name = Kav_TableMapIteratorGetKeyType(&it) == LUA_TSTRING
			? Kav_TableMapIteratorGetStringKey(&it)
			: std::to_string(Kav_TableMapIteratorGetIntegerKey(&it));
		seen.insert(name);
		++visits;
		Kav_TableMapIteratorRemove(&it);
		EXPECT_EQ(nullptr, Kav_TableMapIteratorGetStringKey(&it));
		// Stepping on from a removed entry must still work, so the iterator has to remember its
		// place without the entry.
		Kav_TableMapIteratorNext(&it);
	}
	EXPECT_EQ(100, visits);
	EXPECT_EQ(100u, seen.size());
	EXPECT_TRUE(Kav_TableMapIsEmpty(fMap));
}

// A failed search and the end position are different states: only the first, or a null iterator,
// counts as not found.
TEST_F(TableMapTest, FindAndIteratorValues)
{
	int a = 0;
	Kav_TableMapSetNumberForPointerKey(fMap, 1.5, &a);
	Kav_TableMapIterator missing = Kav_TableMapIteratorFindStringKey(fMap, "none");
	EXPECT_TRUE(Kav_TableMapIteratorIsNotFound(&missing));
	Kav_TableMapIterator end = Kav_TableMapIteratorEnd(fMap);
	EXPECT_FALSE(Kav_TableMapIteratorIsNotFound(&end));
	EXPECT_TRUE(Kav_TableMapIteratorIsNotFound(nullptr));

	Kav_TableMapIterator it = Kav_TableMapIteratorFindPointerKey(fMap, &a);
	ASSERT_FALSE(Kav_TableMapIteratorIsNotFound(&it));
	EXPECT_EQ(&a, Kav_TableMapIteratorGetPointerKey(&it));
	EXPECT_EQ(1.5, Kav_TableMapIteratorGetCachedNumberValue(&it));
	Kav_TableMapIteratorSetStringValue(&it, "now text");
	// The cached number is the one taken when the entry was found. Writing through the iterator
	// changes the map and what GetStringValue reads, but not this copy.
	EXPECT_EQ(1.5, Kav_TableMapIteratorGetCachedNumberValue(&it));
	EXPECT_STREQ("now text", Kav_TableMapIteratorGetStringValue(&it));
	EXPECT_EQ(LUA_TSTRING, Kav_TableMapIteratorGetValueType(&it));
	EXPECT_TRUE(Kav_TableMapIteratorExists(&it));
	// The map has a single entry, so Next returns false and leaves the iterator equal to the end.
	EXPECT_FALSE(Kav_TableMapIteratorNext(&it));
	EXPECT_TRUE(Kav_TableMapIteratorIsEqual(&it, &end));
}

// Both maps live in one Lua state, yet "x" set in one is not seen in the other. Purge and Clear
// both empty a map, and a purged map takes new entries.
TEST_F(TableMapTest, SharedMapsPurgeAndNullMaps)
{
	Kav_TableMap* other = Kav_TableMapNewSharing(fMap);
	ASSERT_NE(nullptr, other);
	EXPECT_EQ(Kav_TableMapGetLuaState(fMap), Kav_TableMapGetLuaState(other));
	Kav_TableMapSetIntegerForStringKey(other, 1, "x");
	EXPECT_FALSE(Kav_TableMapExistsStringKey(fMap, "x"));
	const char* keys[4] = {};
	EXPECT_EQ(1u, Kav_TableMapCopyStringKeys(other, keys, 4));
	EXPECT_STREQ("x", keys[0]);
	Kav_TableMapPurge(other);
	EXPECT_TRUE(Kav_TableMapIsEmpty(other));
	Kav_TableMapSetIntegerForStringKey(other, 2, "y");
	EXPECT_EQ(2, Kav_TableMapGetIntegerForStringKey(other, "y"));
	Kav_TableMapClear(other);
	EXPECT_EQ(0u, Kav_TableMapCount(other));
	Kav_TableMapReleaseSharing(other);

	// A null map or null key is refused with a null result instead of a stored key, and a null map
	// counts as empty.
	EXPECT_EQ(nullptr, Kav_TableMapSetIntegerForStringKey(nullptr, 1, "x"));
	EXPECT_EQ(nullptr, Kav_TableMapSetIntegerForStringKey(fMap, 1, nullptr));
	EXPECT_TRUE(Kav_TableMapIsEmpty(nullptr));
	EXPECT_EQ(nullptr, Kav_TableMapNewSharing(nullptr));
	Kav_TableMapIterator begin = Kav_TableMapIteratorBegin(nullptr);
	EXPECT_TRUE(Kav_TableMapIteratorIsNotFound(&begin));
}

} // namespace
