/*
 * Checks the string helpers, the String class and the two small array types, mostly at their
 * edges: null, empty text, repeated separators and indexes out of range. Null and empty text are
 * different states throughout, and the Value helper keeps them apart in the comparisons. String
 * may also borrow a caller's text, which it has to copy before it changes anything.
 */
#include "Kav_FixedArray.h"
#include "Kav_String.h"
#include "Kav_StringArray.h"

#include <gtest/gtest.h>

#include <string>

using namespace Kav;

namespace
{

// A std::string cannot be built from a null pointer, so null text is shown as "(null)" and stays
// distinct from "".
std::string
Value(const String& s)
{
	return s.GetString() ? s.GetString() : "(null)";
}

} // namespace

// Null sorts before any text and equals only null. In the prefix and suffix checks null matches
// nothing, not even "", while real text starts with "".
TEST(StringFunctions, NullSafeComparisons)
{
	EXPECT_EQ(-1, Kav_StringCompare(NULL, "a"));
	EXPECT_EQ(1, Kav_StringCompare("a", NULL));
	EXPECT_EQ(0, Kav_StringCompare(NULL, NULL));
	EXPECT_GT(0, Kav_StringCompare("a", "b"));
	EXPECT_EQ(0, Kav_StringCompareNoCase("ABC", "abc"));
	EXPECT_EQ(-1, Kav_StringCompareNoCase(NULL, "a"));

	EXPECT_FALSE(Kav_StringEndsWith("png", ".png"));
	EXPECT_TRUE(Kav_StringEndsWith("a.png", ".png"));
	EXPECT_FALSE(Kav_StringEndsWith("a.PNG", ".png"));
	EXPECT_TRUE(Kav_StringEndsWithNoCase("IMAGE.PNG", ".png"));
	EXPECT_FALSE(Kav_StringEndsWith(NULL, ""));

	EXPECT_TRUE(Kav_StringStartsWith("abc", ""));
	EXPECT_FALSE(Kav_StringStartsWith(NULL, ""));
	EXPECT_TRUE(Kav_StringStartsWith("abc", "ab"));
	EXPECT_FALSE(Kav_StringStartsWith("a", "ab"));

	EXPECT_TRUE(Kav_StringIsEmpty(NULL));
	EXPECT_TRUE(Kav_StringIsEmpty(""));
	EXPECT_FALSE(Kav_StringIsEmpty(" "));
}

// Separators on both sides of the joint collapse into one: "a//" and "/b" give "a/b". An empty
// component still adds the separator, a null one changes nothing, and an empty or null path gets
// none in front.
TEST(String, AppendPathComponentJoinsWithOneSeparator)
{
	struct Case
	{
			const char* path;
			const char* component;
			const char* expected;
	};
	const Case cases[] = {
		{ "a", "b", "a/b" },
		{ "a/", "b", "a/b" },
		{ "a", "/b", "a/b" },
		{ "a//", "/b", "a/b" },
		{ "", "b", "b" },
		{ NULL, "b", "b" },
		{ "a", "", "a/" },
		{ "a/", "", "a/" },
		{ "a", NULL, "a" },
	};
	for (const Case& c : cases)
	{
		String s(c.path);
		s.AppendPathComponent(c.component);
		EXPECT_EQ(c.expected, Value(s)) << "'" << (c.path ? c.path : "null") << "' + '" << (c.component ? c.component : "null") << "'";
	}

	String separator("a");
	separator.AppendSeparator();
	separator.AppendSeparator();
	EXPECT_EQ("a/", Value(separator));
}

// Removing works on the text before the last separator, so "/a" becomes "" and "a", which has
// none, stays. Asking for the last component changes the string too: a trailing separator is cut
// off, so "a/b/c/" is "a/b/c" afterwards.
TEST(String, RemoveAndGetLastPathComponent)
{
	struct Case
	{
			const char* path;
			const char* removed;
			const char* last;
			const char* after;
	};
	const Case cases[] = {
		{ "a/b/c/", "a/b", "c", "a/b/c" },
		{ "/a", "", "a", "/a" },
		{ "a", "a", "a", "a" },
		{ "a/b/", "a", "b", "a/b" },
		{ "", "", NULL, "" },
	};
	for (const Case& c : cases)
	{
		String removed(c.path);
		removed.RemoveLastPathComponent();
		EXPECT_EQ(c.removed, Value(removed)) << c.path;

		String s(c.path);
		const char* last = s.GetLastPathComponent();
		EXPECT_EQ(c.last ? c.last : "(null)", std::string(last ? last : "(null)")) << c.path;
		EXPECT_EQ(c.after, Value(s)) << c.path;
	}
	String null;
	EXPECT_EQ(nullptr, null.GetLastPathComponent());
	null.RemoveLastPathComponent();
	EXPECT_EQ(nullptr, null.GetString());
}

// Text made up only of trimmed characters ends as "", not null. Characters inside stay: "xxaxbxx"
// gives "axb". An empty or null set trims nothing.
TEST(String, Trim)
{
	String spaces("   ");
	spaces.TrimTrailing(" ");
	EXPECT_EQ("", Value(spaces));

	String trailing("a  ");
	trailing.TrimTrailing(" ");
	EXPECT_EQ("a", Value(trailing));

	String both("xxaxbxx");
	both.Trim("x");
	EXPECT_EQ("axb", Value(both));

	String leading("  ");
	leading.TrimLeading(" ");
	EXPECT_EQ("", Value(leading));

	String untouched(" a ");
	untouched.Trim("");
	untouched.Trim(NULL);
	EXPECT_EQ(" a ", Value(untouched));
}

// SetReference keeps the caller's pointer, so the caller's buffer must outlive that use. Append
// moves the text to a block of its own first and leaves the buffer as it was.
TEST(String, BorrowedTextIsCopiedBeforeAnyChange)
{
	char borrowed[] = "dir";
	String s;
	s.SetReference(borrowed);
	EXPECT_EQ(borrowed, s.GetString());
	s.Append("/file");
	EXPECT_EQ("dir/file", Value(s));
	EXPECT_STREQ("dir", borrowed);
	EXPECT_NE(borrowed, s.GetString());

	s.SetReference(borrowed);
	s.Set(NULL);
	EXPECT_EQ(nullptr, s.GetString());
	s.Set("x");
	// The argument is the string's own text, so it must not be released before it has been copied.
	s.Set(s.GetString());
	EXPECT_EQ("x", Value(s));
}

// The size leaves out the terminator: Reserve(5) has room for the six bytes copied here.
TEST(String, ReserveGivesAFreshBlock)
{
	String s("abc");
	char* block = s.Reserve(5);
	memcpy(block, "hello", 6);
	EXPECT_EQ("hello", Value(s));
}

// Slots start out null, and a write to index 2 or -1 of a two-slot array is dropped.
TEST(StringArray, IndexesOutsideTheRangeAreIgnored)
{
	StringArray array(NULL);
	ASSERT_NE(nullptr, array.Allocate(2));
	array.SetString(1, "b");
	array.SetString(2, "c");
	array.SetString(-1, "c");
	EXPECT_EQ(nullptr, array.GetString(0));
	EXPECT_STREQ("b", array.GetString(1));
	EXPECT_EQ(nullptr, array.GetString(2));
	EXPECT_EQ(nullptr, array.GetString(-1));
}

// The fill value is cut to the element's width: 0x12345 in 16 bits is 0x2345. Compared as
// unsigned, -1 becomes a huge index, so one upper bound check rejects it as well.
TEST(FixedArray, FillsAndChecksIndexesUnsigned)
{
	FixedShortArray shorts(NULL);
	ASSERT_NE(nullptr, shorts.Allocate(3, 0x12345));
	EXPECT_EQ(0x2345, *shorts.ValueAt(2));

	FixedIntArray ints(NULL);
	ints.Allocate(2, -7);
	EXPECT_EQ(-7, *ints.ValueAt(1));
	EXPECT_TRUE(ints.IsValidIndex(1));
	EXPECT_FALSE(ints.IsValidIndex(2));
	EXPECT_FALSE(ints.IsValidIndex(-1));
}
