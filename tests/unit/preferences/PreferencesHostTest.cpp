/*
 * This test starts the host program twice on the same Lua scene and shares one sandbox directory
 * between the runs, so the second process can find what the first one stored. It judges each run
 * by its exit status and by text in the captured output. The first run is also searched for the
 * errors and warnings that misuse of the preference calls must log.
 */
#include "HostRun.h"
#include "Kav_File.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// The macro must expand to a string literal, because the path is joined to it by literal
// concatenation.
const char kScene[] = ORVANE_SOURCE_DIR "/tests/lua/preferences/store";

// Runs build/orvane on the store scene with the sandbox; its exit status, and
// its output in output.
int
RunScene(const std::string& sandbox, std::string& output)
{
	// The single quotes keep a path with spaces together as one argument.
	return RunOrvane("--frames 1 --sandbox '" + sandbox + "' '" + kScene + "'", output);
}

} // namespace

TEST(PreferencesHostTest, ASecondRunReadsWhatTheFirstWrote)
{
	char name[] = "/tmp/orvane-sandbox-XXXXXX";
	ASSERT_NE(nullptr, Kav_MakeTempDirectory(name));
	const std::string sandbox = name;

	std::string first;
	EXPECT_EQ(0, RunScene(sandbox, first)) << first;
	EXPECT_TRUE(Contains(first, "first run")) << first;
	// The text starts with a blank so that any number of passes matches, while ", 0 failed" does
	// not match a count such as 10.
	EXPECT_TRUE(Contains(first, " passed, 0 failed")) << first;

	// Each entry is searched for on its own, so neither order nor repetition is checked. The two
	// level prefixes show that both kinds were logged, not which message carried which.
	const char* messages[] = {
		"ERROR: ", // every message below is logged with its level and Lua location
		"system.setPreferences() - Cannot write to category \"locale\". It is read-only.",
		"system.setPreferences() - Cannot write to category \"ui\". It is read-only.",
		"system.deletePreferences() - Cannot delete from category \"locale\". It is read-only.",
		"system.setPreferences() - Category name 'other' is not supported on this platform.",
		"system.getPreference() - Category name 'other' is not supported on this platform.",
		"system.setPreferences() was given an empty preference table",
		"system.setPreferences() - Cannot write to preference \"nested\". You cannot store a Lua table to a preference.",
		"system.setPreferences() argument 2 must be set to a preference table",
		"system.setPreferences() - category name argument must be set to a non-empty string",
		"system.getPreference() - Preference's string value cannot be converted to double precision float.",
		"system.getPreference() - Preference's string value cannot be converted to boolean.",
		"system.setPreference() function is not supported. Use the system.setPreferences() function instead.",
		"system.deletePreference() function is not supported. Use the system.deletePreferences() function instead.",
		"WARNING: ",
		"system.deletePreferences() was given an empty preference name array",
		"system.deletePreferences() - preference key[2] must be set to a non-empty string",
	};
	for (const char* message : messages)
	{
		EXPECT_TRUE(Contains(first, message)) << message;
	}
	// A missing key is silent.
	EXPECT_FALSE(Contains(first, "Preference not found.")) << first;

	// The same sandbox must be passed again and must not be cleared in between. The scene prints
	// "second run" this time, which is how the test sees that the data lasted.
	std::string second;
	EXPECT_EQ(0, RunScene(sandbox, second)) << second;
	EXPECT_TRUE(Contains(second, "second run")) << second;
	EXPECT_TRUE(Contains(second, " passed, 0 failed")) << second;

	// Reached even after failed checks, because everything since the directory was made uses
	// expectations that do not end the test.
	Kav_DeleteDirectory(sandbox.c_str());
}
