#include "Kav_File.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <string>
#include <sys/wait.h>

namespace
{

// Runs build/orvane on a scene of tests/lua/services with the sandbox; its
// exit status, and its output in output.
int
RunScene(const char* scene, const std::string& sandbox, std::string& output)
{
	std::string command = std::string("'") + ORVANE_BUILD_DIR + "/orvane' --frames 1 --sandbox '"
		+ sandbox + "' '" + ORVANE_SOURCE_DIR + "/tests/lua/services/" + scene + "' 2>&1";
	FILE* pipe = popen(command.c_str(), "r");
	if (!pipe) { return -1; }

	char buffer[4096];
	size_t count = 0;
	output.clear();
	while ((count = fread(buffer, 1, sizeof(buffer), pipe)) > 0) { output.append(buffer, count); }
	int status = pclose(pipe);
	return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool
Contains(const std::string& text, const std::string& part)
{
	return text.find(part) != std::string::npos;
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
	EXPECT_TRUE(Contains(first, " passed, 0 failed")) << first;

	std::string second;
	EXPECT_EQ(0, RunScene("sqlite3", sandbox, second)) << second;
	EXPECT_TRUE(Contains(second, "second run")) << second;
	EXPECT_TRUE(Contains(second, " passed, 0 failed")) << second;

	Kav_DeleteDirectory(sandbox.c_str());
}
