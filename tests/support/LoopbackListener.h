#ifndef LoopbackListener_H
#define LoopbackListener_H

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

// A listening TCP socket on 127.0.0.1 at a port the system picks, so tests
// running side by side never share one. Closed when it goes; Close ends an
// accept blocked on it.
class LoopbackListener
{
	public:
		explicit LoopbackListener(int backlog, int type = SOCK_STREAM)
		{
			fSocket = socket(AF_INET, type, 0);
			sockaddr_in address = {};
			address.sin_family = AF_INET;
			address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
			bind(fSocket, (sockaddr*)&address, sizeof(address));
			socklen_t length = sizeof(address);
			getsockname(fSocket, (sockaddr*)&address, &length);
			fPort = ntohs(address.sin_port);
			listen(fSocket, backlog);
		}

		~LoopbackListener() { Close(); }

		LoopbackListener(const LoopbackListener&) = delete;
		LoopbackListener& operator=(const LoopbackListener&) = delete;

		int Socket() const { return fSocket; }

		// scheme://127.0.0.1:port/path
		std::string Url(const char* scheme, const char* path = "/") const
		{
			return std::string(scheme) + "://127.0.0.1:" + std::to_string(fPort) + path;
		}

		void Close()
		{
			if (fSocket < 0) { return; }
			shutdown(fSocket, SHUT_RDWR);
			close(fSocket);
			fSocket = -1;
		}

	private:
		int fSocket;
		int fPort;
};

#endif
