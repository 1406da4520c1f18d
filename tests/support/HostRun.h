#ifndef HostRun_H
#define HostRun_H

#include <stdio.h>
#include <string>
#include <sys/wait.h>

// Tests that drive a built program (orvane, kob) as a child process, the way a
// user runs it, and read what it printed.

// Runs a shell command; its exit status (-1 when it could not start or did not
// exit normally), with everything it wrote to standard output in output.
inline int
RunCommand(const std::string& command, std::string& output)
{
	output.clear();
	FILE* pipe = popen(command.c_str(), "r");
	if (!pipe) { return -1; }
	char buffer[4096];
	size_t count = 0;
	while ((count = fread(buffer, 1, sizeof(buffer), pipe)) > 0) { output.append(buffer, count); }
	int status = pclose(pipe);
	return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs build/orvane with the arguments (quoted by the caller as the shell
// needs) and shell assignments to its environment before them; its exit
// status, with its standard output and error in output.
inline int
RunOrvane(const std::string& arguments, std::string& output, const std::string& environment = "")
{
	return RunCommand(environment + " '" + ORVANE_BUILD_DIR + "/orvane' " + arguments + " 2>&1", output);
}

inline bool
Contains(const std::string& text, const std::string& part)
{
	return text.find(part) != std::string::npos;
}

#endif
