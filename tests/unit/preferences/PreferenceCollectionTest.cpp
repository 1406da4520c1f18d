/*
 * These tests pin down how a collection of named preferences treats duplicates, order, removal and
 * copying, and what the read result type reports. Most checks compare the key names joined in
 * order, so one string shows both which records are left and where they stand. Lookups by name or
 * index return a pointer that is null when nothing matches.
 */
#include "Kav_PreferenceCollection.h"

#include <gtest/gtest.h>

using Kav::Preference;
using Kav::PreferenceCollection;
using Kav::PreferenceValue;

namespace
{

// The key names in insertion order, joined by commas.
std::string
Names(const PreferenceCollection& collection)
{
	std::string names;
	for (int i = 0; i < collection.GetCount(); i++)
	{
		names += (i ? "," : "") + std::string(collection.GetByIndex(i)->GetKeyName());
	}
	return names;
}

// The lookup result is dereferenced without a check, so the name must be present in the
// collection.
int32_t
IntOf(const PreferenceCollection& collection, const char* name)
{
	return collection.GetByName(name)->GetValue().ToInt32().GetValue();
}

} // namespace

TEST(PreferenceCollectionTest, AddKeepsTheFirstValueAndAddAllTheIncoming)
{
	PreferenceCollection collection;
	EXPECT_TRUE(collection.Add("volume", PreferenceValue(int32_t(1))));
	// A duplicate is refused and 1 stays in place, while "Volume" below counts as a separate key
	// because names are case-sensitive.
	EXPECT_FALSE(collection.Add("volume", PreferenceValue(int32_t(2))));
	EXPECT_TRUE(collection.Add("Volume", PreferenceValue(int32_t(3))));
	EXPECT_TRUE(collection.Add("music", PreferenceValue(int32_t(4))));
	EXPECT_EQ("volume,Volume,music", Names(collection));
	EXPECT_EQ(1, IntOf(collection, "volume"));

	PreferenceCollection other;
	other.Add("speed", PreferenceValue(int32_t(5)));
	other.Add("volume", PreferenceValue(int32_t(9)));
	other.Add("level", PreferenceValue(int32_t(6)));
	// Unlike Add, AddAll lets the incoming value win: "volume" changes from 1 to 9 but keeps its
	// first position, and the new keys follow in their own order.
	collection.AddAll(other);
	EXPECT_EQ("volume,Volume,music,speed,level", Names(collection));
	EXPECT_EQ(9, IntOf(collection, "volume"));
}

TEST(PreferenceCollectionTest, Removal)
{
	PreferenceCollection collection;
	collection.Add("a", PreferenceValue(true));
	collection.Add("b", PreferenceValue(true));
	collection.Add("c", PreferenceValue(true));

	// With three records the valid indexes are 0 to 2, so -1 and 3 are the nearest ones outside.
	// Failed removals leave the count at 3.
	EXPECT_FALSE(collection.RemoveAt(-1));
	EXPECT_FALSE(collection.RemoveAt(3));
	EXPECT_FALSE(collection.Remove("z"));
	EXPECT_FALSE(collection.Remove(nullptr));
	EXPECT_EQ(3, collection.GetCount());

	// Removal closes the gap: once "a" is gone "b" moves to index 0. After "c" goes too, index 1
	// is out of range and gives null. A key added again goes to the end, not to its old place.
	EXPECT_TRUE(collection.RemoveAt(0));
	EXPECT_STREQ("b", collection.GetByIndex(0)->GetKeyName());
	EXPECT_EQ(nullptr, collection.GetByName("a"));
	EXPECT_TRUE(collection.Remove("c"));
	EXPECT_EQ("b", Names(collection));
	EXPECT_EQ(nullptr, collection.GetByIndex(1));
	EXPECT_TRUE(collection.Add("a", PreferenceValue(true)));
	EXPECT_EQ("b,a", Names(collection));
}

TEST(PreferenceCollectionTest, CopiesAreIndependentAndSelfAssignmentKeepsTheRecords)
{
	PreferenceCollection source;
	source.Add("a", PreferenceValue(int32_t(1)));
	source.Add("b", PreferenceValue("two"));

	PreferenceCollection copy(source);
	copy.Remove("a");
	EXPECT_EQ("a,b", Names(source));
	EXPECT_EQ("b", Names(copy));

	copy = source;
	EXPECT_EQ("a,b", Names(copy));

	// Through the reference, both sides of the assignment are the same object. An assignment that
	// cleared its target before copying would lose both records here.
	PreferenceCollection& alias = source;
	source = alias;
	ASSERT_EQ("a,b", Names(source));
	EXPECT_EQ(1, IntOf(source, "a"));
	EXPECT_STREQ("two", source.GetByName("b")->GetValue().ToString().GetValue()->c_str());
}

TEST(PreferenceCollectionTest, PreferencesAndReadResults)
{
	// The cast selects the constructor taking a char pointer. A null name reads back as an empty
	// string, and the value defaults to boolean false.
	Preference unnamed((const char*)nullptr);
	EXPECT_STREQ("", unnamed.GetKeyName());
	EXPECT_TRUE(PreferenceValue(false) == unnamed.GetValue());

	Preference::ReadValueResult notFound = Preference::ReadValueResult::kPreferenceNotFound;
	EXPECT_TRUE(notFound.HasFailed());
	EXPECT_TRUE(notFound.WasNotFound());
	EXPECT_STREQ("Preference not found.", notFound.GetMessage());

	// A failure with its own message must not count as not found, so callers can tell a broken
	// read from an absent key.
	Preference::ReadValueResult failed = Preference::ReadValueResult::FailedWith("broken");
	EXPECT_TRUE(failed.HasFailed());
	EXPECT_FALSE(failed.WasNotFound());
	EXPECT_STREQ("broken", failed.GetMessage());

	Preference::ReadValueResult read = Preference::ReadValueResult::SucceededWith(PreferenceValue(int16_t(3)));
	EXPECT_TRUE(read.HasSucceeded());
	EXPECT_FALSE(read.WasNotFound());
	EXPECT_TRUE(PreferenceValue(int16_t(3)) == read.GetValue());
}
