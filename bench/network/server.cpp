// The network benchmark's server: answers every request on 127.0.0.1 with a
// 1 MB body, from one thread over non-blocking sockets. Prints its port, then
// serves until it is killed or the time limit passes.
//
//   orvane-bench-httpd [seconds]
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace
{

// One accepted connection, first reading its request, then writing the answer. The sent field is
// an offset into the answer string shared by all clients, and reaching that string's size is also
// the signal to close, whether or not everything went out.
struct Client
{
		int fd;
		std::string input;
		size_t sent;
		bool isAnswering;
};

const size_t kBodySize = 1024 * 1024;

void
SetNonBlocking(int fd)
{
	// Reads the current flags first so that setting this one keeps the others.
	fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

} // namespace

int
main(int argc, char** argv)
{
	int seconds = argc > 1 ? atoi(argv[1]) : 120;
	std::string answer = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: "
		+ std::to_string(kBodySize) + "\r\nConnection: close\r\n\r\n" + std::string(kBodySize, 'x');

	int listener = socket(AF_INET, SOCK_STREAM, 0);
	int on = 1;
	setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
	sockaddr_in address = {};
	address.sin_family = AF_INET;
	address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	if (bind(listener, (sockaddr*)&address, sizeof(address)) != 0 || listen(listener, 512) != 0)
	{
		perror("orvane-bench-httpd");
		return 1;
	}
	// The port was left at zero in the bind, so the kernel chose a free one, which is read back
	// here.
	socklen_t length = sizeof(address);
	getsockname(listener, (sockaddr*)&address, &length);
	printf("%d\n", ntohs(address.sin_port));
	// Output to a pipe is block-buffered, so without the flush a waiting script would not see the
	// port while the server runs.
	fflush(stdout);
	SetNonBlocking(listener);

	std::vector<Client> clients;
	time_t end = time(nullptr) + seconds;
	while (time(nullptr) < end)
	{
		std::vector<pollfd> fds;
		fds.push_back({ listener, POLLIN, 0 });
		for (const Client& c : clients) { fds.push_back({ c.fd, (short)(c.isAnswering ? POLLOUT : POLLIN), 0 }); }
		// The 500 ms timeout lets the loop recheck the time limit even when no socket is active.
		if (poll(fds.data(), fds.size(), 500) < 0) { break; }
		if (fds[0].revents)
		{
			int fd;
			while ((fd = accept(listener, nullptr, nullptr)) >= 0)
			{
				SetNonBlocking(fd);
				clients.push_back({ fd, "", 0, false });
			}
		}
		for (size_t i = 0; i < clients.size(); i++)
		{
			Client& c = clients[i];
			if (!(fds[i + 1].revents)) { continue; }
			if (!c.isAnswering)
			{
				char buffer[4096];
				ssize_t n = recv(c.fd, buffer, sizeof(buffer), 0);
				if (n > 0) { c.input.append(buffer, n); }
				// Searches all input so far, so a blank line split across two reads is still
				// found.
				if (c.input.find("\r\n\r\n") != std::string::npos) { c.isAnswering = true; }
				if (n == 0) { c.sent = answer.size(); }
			}
			if (c.isAnswering)
			{
				// A send may take only part of the answer; the rest goes out from the new offset
				// in later rounds.
				ssize_t n = send(c.fd, answer.data() + c.sent, answer.size() - c.sent, MSG_NOSIGNAL);
				if (n > 0) { c.sent += n; }
				if (n < 0) { c.sent = answer.size(); }
			}
		}
		// Runs backwards so an erase shifts only entries already checked.
		for (size_t i = clients.size(); i-- > 0;)
		{
			if (clients[i].sent >= answer.size())
			{
				close(clients[i].fd);
				clients.erase(clients.begin() + i);
			}
		}
	}
	return 0;
}
