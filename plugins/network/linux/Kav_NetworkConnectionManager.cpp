/*
 * Tracks connections in two lists of raw pointers, live and ended, and deletes only from the ended
 * one. The constructor registers the object with the main run loop. RemoveConnection and CancelAll
 * move pointers across, and Pump frees them, so a connection can be removed while one of its own
 * methods is still running.
 */
#include "Kav_NetworkConnectionManager.h"

#include "Kav_NetworkConnection.h"

#include <algorithm>

namespace Kav
{

NetworkConnectionManager::NetworkConnectionManager()
{
	LinuxRunLoop::Main().AddSource(this);
}

NetworkConnectionManager::~NetworkConnectionManager()
{
	LinuxRunLoop::Main().RemoveSource(this);
	// CancelAll fills the ended list and Pump then deletes it; the other way round the connections
	// would leak.
	CancelAll();
	Pump();
}

void
NetworkConnectionManager::AddConnection(NetworkConnection* connection)
{
	fConnections.push_back(connection);
}

void
NetworkConnectionManager::RemoveConnection(NetworkConnection* connection)
{
	auto it = std::find(fConnections.begin(), fConnections.end(), connection);
	// A second removal finds nothing and returns, so a connection is not queued for deletion
	// twice.
	if (it == fConnections.end()) { return; }
	fConnections.erase(it);
	fEnded.push_back(connection);
}

void
NetworkConnectionManager::CancelAll()
{
	while (!fConnections.empty())
	{
		NetworkConnection* connection = fConnections.back();
		connection->Invalidate();
		connection->Cancel();
		// A connection that could not end is dropped all the same.
		if (!fConnections.empty() && fConnections.back() == connection)
		{
			fConnections.pop_back();
			fEnded.push_back(connection);
		}
	}
}

void
NetworkConnectionManager::Pump()
{
	std::vector<NetworkConnection*> ended;
	// The swap empties fEnded first, so a destructor that appends to it cannot disturb this loop.
	ended.swap(fEnded);
	for (NetworkConnection* connection : ended) { delete connection; }
}

} // namespace Kav
