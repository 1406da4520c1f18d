/*
 * Pins how StringHash turns a fixed list of names into a table and finds a name's index in it
 * again. A search starts at the seed index passed in and yields a skip, a table size and one slot
 * for each key. Lookup returns the key's position in the list, or -1. The exact numbers are part
 * of the contract here, so a change to the hash or the seeds shows up at once.
 */
#include "Kav_StringHash.h"

#include <gtest/gtest.h>

using namespace Kav;

// The seed index passed in, 2, is also the one reported, so no later seed was needed. With 11
// slots, 1409314218 leaves remainder 4, which is the slot expected for "insert". The four slots 4,
// 5, 3 and 7 differ, so no two keys collide.
TEST(StringHash, GroupKeysFirstTry)
{
	const char* keys[] = { "insert", "remove", "numChildren", "anchorChildren" };
	StringHash hash(NULL, keys, 4, 4, 2, 1, __FILE__, __LINE__);
	EXPECT_EQ(0u, hash.GetSkip());
	EXPECT_EQ(11u, hash.GetTableSize());
	EXPECT_EQ(2u, hash.GetSeedIndex());
	EXPECT_EQ(27541u, StringHash::kStringHashSeeds[hash.GetSeedIndex()]);
	EXPECT_EQ(1409314218u, StringHash::Hash("insert", 27541, 0, 1));
	EXPECT_EQ(4, hash.GetSlot(0));
	EXPECT_EQ(5, hash.GetSlot(1));
	EXPECT_EQ(3, hash.GetSlot(2));
	EXPECT_EQ(7, hash.GetSlot(3));

	for (int i = 0; i < 4; i++)
	{
		EXPECT_EQ(i, hash.Lookup(keys[i]));
	}
	EXPECT_EQ(-1, hash.Lookup("inserted")) << "same first character, same slot, different name";
	EXPECT_EQ(-1, hash.Lookup(NULL));
	EXPECT_EQ(-1, hash.Lookup(""));
}

// "blendMode" and "blendEquation" share five characters, hence the skip of 5. A key shorter than
// the skip is read again from its start: "r" read for three characters hashes like "rrr" without a
// skip.
TEST(StringHash, SkipsTheCommonPrefixAndRereadsShortKeys)
{
	const char* keys[] = { "r", "g", "b", "a", "effect", "blendMode", "blendEquation" };
	StringHash hash(NULL, keys, 7, 7, 0, 1, __FILE__, __LINE__);
	EXPECT_EQ(5u, hash.GetSkip());
	for (int i = 0; i < 7; i++)
	{
		EXPECT_EQ(i, hash.Lookup(keys[i])) << keys[i];
	}
	EXPECT_EQ(StringHash::Hash("r", 7, 5, 3), StringHash::Hash("rrr", 7, 0, 3));
	EXPECT_EQ(-1, hash.Lookup("blend"));
	EXPECT_EQ(-1, hash.Lookup(""));
}

// A final '#' in the list is not part of the name: "xOrigin" is found and "xOrigin#" is not.
TEST(StringHash, TrailingMarkerIsIgnored)
{
	const char* keys[] = { "x", "xOrigin#", "stageWidth#", "alpha" };
	StringHash hash(NULL, keys, 4, 4, 0, 1, __FILE__, __LINE__);
	EXPECT_EQ(1, hash.Lookup("xOrigin"));
	EXPECT_EQ(2, hash.Lookup("stageWidth"));
	EXPECT_EQ(-1, hash.Lookup("xOrigin#"));
}

// A lone key works even when empty, and its seed index is 0 although 5 was passed. With two keys,
// a seed index of 34, or three characters to hash where the keys have two, leaves a table that
// answers -1 even for its own keys.
TEST(StringHash, OneKeyAndFailedSearches)
{
	const char* empty[] = { "" };
	StringHash emptyKey(NULL, empty, 1, 1, 5, 3, __FILE__, __LINE__);
	EXPECT_EQ(0, emptyKey.Lookup(""));
	EXPECT_EQ(-1, emptyKey.Lookup("a"));
	EXPECT_EQ(0u, emptyKey.GetSeedIndex());

	const char* focus[] = { "setFocus" };
	StringHash one(NULL, focus, 1, 1, 0, 1, __FILE__, __LINE__);
	EXPECT_EQ(0, one.Lookup("setFocus"));
	EXPECT_EQ(-1, one.Lookup("setFocu"));

	const char* keys[] = { "ab", "cd" };
	StringHash badSeed(NULL, keys, 2, 2, 34, 1, __FILE__, __LINE__);
	EXPECT_EQ(-1, badSeed.Lookup("ab"));
	StringHash tooLong(NULL, keys, 2, 2, 0, 3, __FILE__, __LINE__);
	EXPECT_EQ(-1, tooLong.Lookup("cd"));
}

// "width" and "widen" share "wid", so the skip of 3 lies beyond the end of the empty key, which
// must still be found.
TEST(StringHash, EmptyNameWithASkipStaysInsideTheText)
{
	const char* keys[] = { "", "width", "widen" };
	StringHash hash(NULL, keys, 3, 3, 0, 1, __FILE__, __LINE__);
	EXPECT_EQ(3u, hash.GetSkip());
	EXPECT_EQ(0, hash.Lookup(""));
	EXPECT_EQ(1, hash.Lookup("width"));
	EXPECT_EQ(2, hash.Lookup("widen"));
}
