/*
 * Runs the built host as a separate process on a throwaway game folder and checks its exit status
 * and printed text when a Lua frame listener raises an error. RunHost writes the two Lua files,
 * runs the host for a fixed number of frames and deletes the folder again. The fixture skips a
 * test when the host binary is not there to run.
 */
#include "HostRun.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

struct HostRun
{
		int status;
		std::string output;
};

// Runs the host on a game folder made of the given main.lua and config.lua.
HostRun
RunHost(const std::string& config, const std::string& main, int frames)
{
	// A status of -1 with no output means the folder could not be made; it matches neither the 0
	// nor the 1 that the tests expect.
	HostRun run = { -1, "" };
	char name[] = "/tmp/orvane-exit-test-XXXXXX";
	if (!mkdtemp(name)) { return run; }
	std::string directory = name;
	std::ofstream(directory + "/config.lua") << config;
	std::ofstream(directory + "/main.lua") << main;

	run.status = RunOrvane("--frames " + std::to_string(frames) + " '" + directory + "'", run.output);
	std::string remove = "rm -rf '" + directory + "'";
	EXPECT_EQ(0, system(remove.c_str()));
	return run;
}

class RuntimeExitTest : public ::testing::Test
{
	protected:
		void SetUp() override
		{
			if (access((std::string(ORVANE_BUILD_DIR) + "/orvane").c_str(), X_OK) != 0)
			{
				GTEST_SKIP() << "the orvane host is not built";
			}
		}
};

TEST_F(RuntimeExitTest, TrappedErrorEndsTheProcessWithAFailureStatus)
{
	HostRun run = RunHost(
		"application = { content = { exitOnError = true } }",
		"Runtime:addEventListener('enterFrame', function(e)\n"
		"  if e.frame == 2 then error('trapped') end\n"
		"  print('frame ' .. e.frame)\n"
		"end)\n",
		5);
	EXPECT_EQ(1, run.status) << run.output;
	EXPECT_NE(std::string::npos, run.output.find("trapped")) << run.output;
	EXPECT_NE(std::string::npos, run.output.find("Exiting Application due to trapped Lua script error.")) << run.output;
	EXPECT_EQ(std::string::npos, run.output.find("frame 3")) << run.output;
}

TEST_F(RuntimeExitTest, ErrorsWithoutExitOnErrorLetTheGameRunOn)
{
	// exitOnError stands directly under application here, not in content, so it has no effect:
	// frame 2 raises before its print, frame 3 still prints and the status is 0.
	HostRun run = RunHost(
		"application = { exitOnError = true }",
		"Runtime:addEventListener('enterFrame', function(e)\n"
		"  if e.frame == 2 then error('reported') end\n"
		"  print('frame ' .. e.frame)\n"
		"end)\n",
		3);
	EXPECT_EQ(0, run.status) << run.output;
	EXPECT_NE(std::string::npos, run.output.find("ERROR: Runtime error")) << run.output;
	EXPECT_NE(std::string::npos, run.output.find("frame 3")) << run.output;
	EXPECT_EQ(std::string::npos, run.output.find("Exiting Application")) << run.output;
}

} // namespace
