#ifndef HostRun_H
#define HostRun_H

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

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

// Runs a shell command with a pseudo-terminal as its standard output, as a
// user at a terminal runs it; its exit status (-1 as RunCommand), with what
// the terminal showed in output (each newline as CR LF).
inline int
RunCommandOnTerminal(const std::string& command, std::string& output)
{
	output.clear();
	int master = posix_openpt(O_RDWR | O_NOCTTY);
	if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) { return -1; }
	std::string slaveName = ptsname(master);
	fflush(NULL);
	pid_t child = fork();
	if (child == 0)
	{
		int slave = open(slaveName.c_str(), O_RDWR | O_NOCTTY);
		dup2(slave, 1);
		execl("/bin/sh", "sh", "-c", command.c_str(), (char*)nullptr);
		_exit(127);
	}
	// The terminal reports an error once the child and its children closed it.
	char buffer[4096];
	ssize_t count = 0;
	while (child > 0 && ((count = read(master, buffer, sizeof(buffer))) > 0 || (count < 0 && errno == EINTR)))
	{
		if (count > 0) { output.append(buffer, count); }
	}
	close(master);
	int status = 0;
	if (child < 0 || waitpid(child, &status, 0) != child) { return -1; }
	return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline bool
Contains(const std::string& text, const std::string& part)
{
	return text.find(part) != std::string::npos;
}

#endif
