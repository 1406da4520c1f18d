#ifndef VirtualDisplay_H
#define VirtualDisplay_H

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// A private virtual X server for the window's runs; no name when Xvfb is
// missing or does not start.
class VirtualDisplay
{
	public:
		VirtualDisplay() :
			fPid(-1)
		{
			int ends[2];
			if (pipe(ends) != 0) { return; }
			fPid = fork();
			if (fPid == 0)
			{
				close(ends[0]);
				int null = open("/dev/null", O_WRONLY);
				dup2(null, 1);
				dup2(null, 2);
				std::string fd = std::to_string(ends[1]);
				execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "320x240x24", "-nolisten", "tcp",
					(char*)nullptr);
				_exit(127);
			}
			close(ends[1]);
			ReadName(ends[0]);
			close(ends[0]);
		}

		~VirtualDisplay()
		{
			if (fPid > 0)
			{
				kill(fPid, SIGTERM);
				waitpid(fPid, nullptr, 0);
			}
		}

		const std::string& Name() const { return fName; }

	private:
		// Xvfb writes its display number once it accepts clients.
		void ReadName(int fd)
		{
			std::string number;
			struct pollfd ready = { fd, POLLIN, 0 };
			char c = 0;
			// A loaded machine can take long to start it: a minute before
			// giving up (which skips the test).
			while (poll(&ready, 1, 60000) == 1 && read(fd, &c, 1) == 1 && c != '\n') { number += c; }
			if (!number.empty() && c == '\n') { fName = ":" + number; }
		}

	private:
		pid_t fPid;
		std::string fName;
};

#endif
