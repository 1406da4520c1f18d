/*
 * Runs the host program twice on the same SQLite scene and sandbox, and tells from its printed
 * text whether data outlived the first process.
 */
#include "HostRun.h"
#include "Kav_File.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Runs build/orvane on a scene of tests/lua/services with the sandbox; its
// exit status, and its output in output.
int
RunScene(const char* scene, const std::string& sandbox, std::string& output)
{
	return RunOrvane("--frames 1 --sandbox '" + sandbox + "' '" + ORVANE_SOURCE_DIR + "/tests/lua/services/"
			+ scene + "'",
		output);
}

} // namespace

TEST(ServicesHostTest, ASecondRunReadsTheDatabaseTheFirstWrote)
{
	char name[] = "/tmp/orvane-sandbox-XXXXXX";
	ASSERT_NE(nullptr, Kav_MakeTempDirectory(name));
	const std::string sandbox = name;

	std::string first;
	EXPECT_EQ(0, RunScene("sqlite3", sandbox, first)) << first;
	EXPECT_TRUE(Contains(first, "first run")) << first;
	// The comma and space before the 0 keep a count such as "10 failed" from matching.
	EXPECT_TRUE(Contains(first, " passed, 0 failed")) << first;

	std::string second;
	// The sandbox must be the one from the first run, since the scene reports "second run" from
	// what it finds there.
	EXPECT_EQ(0, RunScene("sqlite3", sandbox, second)) << second;
	EXPECT_TRUE(Contains(second, "second run")) << second;
	EXPECT_TRUE(Contains(second, " passed, 0 failed")) << second;

	Kav_DeleteDirectory(sandbox.c_str());
}
