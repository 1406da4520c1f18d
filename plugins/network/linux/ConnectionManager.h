#ifndef Orvane_ConnectionManager_H
#define Orvane_ConnectionManager_H

#include "Kav_LinuxHttpSession.h"
#include "Kav_LinuxRunLoop.h"

#include <memory>
#include <vector>

namespace Orvane
{

class NetworkConnection;

// The live connections of one network library and their transfers. Ended
// connections are deleted by the next pump, never inside their own calls.
class ConnectionManager : public Kav::MRunLoopSource
{
	public:
		ConnectionManager();
		virtual ~ConnectionManager();

	public:
		Kav::LinuxHttpSession& GetSession() { return fSession; }
		void onStartConnection(NetworkConnection* connection);
		void onEndConnection(NetworkConnection* connection);
		// Silently: no listener hears anything more.
		void cancelAllConnections();
		size_t GetConnectionCount() const { return fConnectionList.size(); }
		virtual void Pump() override;

	private:
		Kav::LinuxHttpSession fSession;
		std::vector<NetworkConnection*> fConnectionList;
		std::vector<NetworkConnection*> fEnded;
};

} // namespace Orvane

#endif
