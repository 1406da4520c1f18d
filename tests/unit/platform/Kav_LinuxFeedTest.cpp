/*
 * Checks how a feed, a JSON list of entries with a frame and a kind, is parsed and refused. Bad
 * texts go through Parse one at a time, and part of the error is matched; a good list is then
 * asked which kinds it holds. The last test ties the table of kinds to the usage text of the host
 * options, so the two have to change together.
 */
#include "Kav_LinuxFeed.h"
#include "Kav_LinuxHostOptions.h"

#include <gtest/gtest.h>

#include <string.h>

using Kav::LinuxFeed;

TEST(LinuxFeed, RefusesWhatDoesNotHoldUp)
{
	struct Case
	{
			const char* text;
			// A part of the message, looked for anywhere in it, so a case can stop at the words
			// that matter to it.
			const char* error;
	};
	const Case cases[] = {
		{ "{}", "not a JSON list of entries" },
		{ "[1]", "entry 1 is not an object" },
		{ "[{\"kind\": \"heading\", \"geographic\": 1}]", "entry 1 needs \"frame\", a whole number from 1" },
		{ "[{\"frame\": 1.5, \"kind\": \"heading\", \"geographic\": 1}]", "entry 1 needs \"frame\"" },
		{ "[{\"frame\": 0, \"kind\": \"heading\", \"geographic\": 1}]", "entry 1 needs \"frame\"" },
		{ "[{\"frame\": 1}]", "entry 1 needs \"kind\", a string" },
		{ "[{\"frame\": 2, \"kind\": \"teleport\"}]", "entry 1 has an unknown kind \"teleport\"" },
		{ "[{\"frame\": 2, \"kind\": \"heading\", \"geographic\": 1, \"magnetc\": 2}]", "entry 1 (heading) has an unknown field \"magnetc\"" },
		{ "[{\"frame\": 2, \"kind\": \"heading\"}]", "entry 1 (heading): \"geographic\" is missing" },
		{ "[{\"frame\": 2, \"kind\": \"accelerometer\", \"x\": 1, \"y\": \"2\", \"z\": 3}]", "\"y\" must be a number" },
		{ "[{\"frame\": 2, \"kind\": \"controllerButton\", \"id\": 1, \"button\": \"buttonA\", \"pressed\": 1}]", "\"pressed\" must be true or false" },
		{ "[{\"frame\": 2, \"kind\": \"controllerButton\", \"id\": \"\", \"button\": \"buttonA\", \"pressed\": true}]", "\"id\" must be a name" },
		{ "[{\"frame\": 2, \"kind\": \"controllerButton\", \"id\": 1, \"button\": \"start\", \"pressed\": true}]", "unknown button \"start\"" },
		{ "[{\"frame\": 2, \"kind\": \"controllerAxis\", \"id\": 1, \"axis\": 7, \"value\": 0}]", "\"axis\" must be leftX" },
		{ "[{\"frame\": 2, \"kind\": \"controllerAxis\", \"id\": 1, \"axis\": \"leftX\", \"value\": 1.5}]", "\"value\" must lie within -1 and 1" },
		{ "[{\"frame\": 2, \"kind\": \"location\", \"latitude\": 91, \"longitude\": 0}]", "\"latitude\" must lie within" },
		{ "[{\"frame\": 2, \"kind\": \"locationError\", \"code\": 1.5}]", "\"code\" must be a whole number" },
		{ "[{\"frame\": 2, \"kind\": \"key\", \"name\": \"hyper\"}]", "unknown key name \"hyper\"" },
		{ "[{\"frame\": 2, \"kind\": \"key\", \"name\": \"a\", \"phase\": \"held\"}]", "\"phase\" must be press, down or up" },
		{ "[{\"frame\": 3, \"kind\": \"character\", \"text\": \"a\"}, {\"frame\": 1, \"kind\": \"character\"}]", "entry 2 (character): \"text\" is missing" },
		{ "[{\"frame\": 3, \"kind\": \"character\", \"text\": \"a\"},]", "at offset" },
		{ "[{\"frame\": 2, \"kind\": \"heading\", \"geographic\": 1, \"geographic\": 2}]", "entry 1 has the field \"geographic\" twice" },
		{ "[{\"frame\": 2, \"frame\": 9, \"kind\": \"heading\", \"geographic\": 1}]", "entry 1 has the field \"frame\" twice" },
		{ "[{\"frame\": 1, \"kind\": \"character\", \"text\": \"a\"}, {\"frame\": 2, \"kind\": \"character\", \"text\": \"\xff\"}]",
			"entry 2 (character): \"text\" is not valid UTF-8" },
		{ "[{\"frame\": 2, \"kind\": \"character\", \"text\": \"\xc0\xaf\"}]", "entry 1 (character): \"text\" is not valid UTF-8" },
		{ "[{\"frame\": 2, \"kind\": \"character\", \"text\": \"\xe2\x82\"}]", "entry 1 (character): \"text\" is not valid UTF-8" },
		{ "[{\"frame\": 2, \"kind\": \"character\", \"text\": \"\xed\xa0\x80\"}]", "entry 1 (character): \"text\" is not valid UTF-8" },
		{ "[{\"frame\": 2, \"kind\": \"character\", \"text\": \"\\ud800\"}]", "invalid surrogate pair" },
	};
	for (const Case& c : cases)
	{
		LinuxFeed feed;
		std::string error;
		EXPECT_FALSE(feed.Parse(c.text, error)) << c.text;
		EXPECT_NE(std::string::npos, error.find(c.error)) << c.text << " gave: " << error;
		// A refusal leaves nothing behind, even when entry 1 was good and entry 2 was at fault; a
		// feed loaded halfway would fail here.
		EXPECT_TRUE(feed.IsEmpty());
	}
}

TEST(LinuxFeed, ReadsEveryKind)
{
	// The list is out of frame order on purpose: the detach at frame 5 stands before the attach at
	// frame 2, and Parse takes it. An axis may be a number as well as a name; 6 is accepted here,
	// while 7 is refused above.
	const char* text =
		"[{\"frame\": 5, \"kind\": \"controllerDetach\", \"id\": 1},"
		" {\"frame\": 2, \"kind\": \"controllerAttach\", \"id\": 1, \"name\": \"Pad\"},"
		" {\"frame\": 3, \"kind\": \"controllerButton\", \"id\": 1, \"button\": \"leftShoulderButton2\", \"pressed\": true},"
		" {\"frame\": 3, \"kind\": \"controllerAxis\", \"id\": 1, \"axis\": 6, \"value\": 0.5},"
		" {\"frame\": 4, \"kind\": \"accelerometer\", \"x\": 0, \"y\": 0, \"z\": -1},"
		" {\"frame\": 4, \"kind\": \"gyroscope\", \"x\": 0.1, \"y\": 0, \"z\": 0},"
		" {\"frame\": 4, \"kind\": \"location\", \"latitude\": 48.85, \"longitude\": 2.35, \"accuracy\": 5, \"time\": 0},"
		" {\"frame\": 4, \"kind\": \"locationError\", \"code\": 1, \"message\": \"denied\"},"
		" {\"frame\": 4, \"kind\": \"heading\", \"geographic\": 90},"
		" {\"frame\": 4, \"kind\": \"key\", \"name\": \"a\", \"shift\": true},"
		" {\"frame\": 4, \"kind\": \"character\", \"text\": \"\xc3\xa9\"}]";
	LinuxFeed feed;
	std::string error;
	ASSERT_TRUE(feed.Parse(text, error)) << error;
	EXPECT_TRUE(feed.HasKind("heading"));
	// HasKind compares the whole name, so a longer word that begins with a kind does not match.
	EXPECT_FALSE(feed.HasKind("headings"));
	EXPECT_TRUE(feed.HasKindStartingWith("controller"));

	LinuxFeed empty;
	// An empty list is a valid feed, unlike the empty object refused above.
	ASSERT_TRUE(empty.Parse("[]", error));
	EXPECT_FALSE(empty.HasKindStartingWith("controller"));
}

TEST(LinuxFeed, EveryKindIsInTheHelp)
{
	const char* usage = Kav::LinuxHostOptions::Usage();
	EXPECT_NE(nullptr, strstr(usage, "--feed FILE"));
	// Walking the parser's own table makes a kind added there fail this test until the help
	// describes it.
	for (const LinuxFeed::Kind& kind : LinuxFeed::Kinds())
	{
		// The spaces before and the brace after pin the name to its own help entry: without the
		// brace, "location" would also be found in "locationError".
		EXPECT_NE(nullptr, strstr(usage, (std::string("    ") + kind.name + " {").c_str())) << kind.name;
	}
}
