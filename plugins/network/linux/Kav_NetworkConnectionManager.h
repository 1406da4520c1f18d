#ifndef Kav_NetworkConnectionManager_H
#define Kav_NetworkConnectionManager_H

#include "Kav_LinuxHttpSession.h"
#include "Kav_LinuxRunLoop.h"

#include <vector>

namespace Kav
{

class NetworkConnection;

// The live connections of one network library and their transfers. Ended
// connections are deleted by the next pump, never inside their own calls.
class NetworkConnectionManager : public MRunLoopSource
{
	public:
		NetworkConnectionManager();
		virtual ~NetworkConnectionManager();

	public:
		LinuxHttpSession& GetSession() { return fSession; }
		void AddConnection(NetworkConnection* connection);
		// An ended connection leaves the live ones; the next pump deletes it.
		void RemoveConnection(NetworkConnection* connection);
		// Silently: no listener hears anything more.
		void CancelAll();
		virtual void Pump() override;

	private:
		LinuxHttpSession fSession;
		std::vector<NetworkConnection*> fConnections;
		std::vector<NetworkConnection*> fEnded;
};

} // namespace Kav

#endif
