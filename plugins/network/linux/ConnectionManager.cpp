/*
 * Tracks the live connections of a network library and deletes them in two steps. A connection
 * that ends moves from the live list to the ended list, and the next Pump deletes it.
 */
#include "ConnectionManager.h"

#include "NetworkConnection.h"

#include <algorithm>

namespace Orvane
{

ConnectionManager::ConnectionManager()
{
	Kav::LinuxRunLoop::Main().AddSource(this);
}

ConnectionManager::~ConnectionManager()
{
	// Cancelling only queues the connections, so the last Pump is made by hand.
	Kav::LinuxRunLoop::Main().RemoveSource(this);
	cancelAllConnections();
	Pump();
}

void
ConnectionManager::onStartConnection(NetworkConnection* connection)
{
	fConnectionList.push_back(connection);
}

void
ConnectionManager::onEndConnection(NetworkConnection* connection)
{
	auto it = std::find(fConnectionList.begin(), fConnectionList.end(), connection);
	// A second end finds nothing here, which keeps a connection from being queued and deleted
	// twice.
	if (it == fConnectionList.end()) { return; }
	fConnectionList.erase(it);
	fEnded.push_back(connection);
}

void
ConnectionManager::cancelAllConnections()
{
	while (!fConnectionList.empty())
	{
		NetworkConnection* connection = fConnectionList.back();
		connection->invalidate();
		connection->cancel();
		// A connection that could not end is dropped all the same.
		if (!fConnectionList.empty() && fConnectionList.back() == connection)
		{
			fConnectionList.pop_back();
			fEnded.push_back(connection);
		}
	}
}

void
ConnectionManager::Pump()
{
	std::vector<NetworkConnection*> ended;
	// Swapped out first, so the vector being walked cannot change during the deletes.
	ended.swap(fEnded);
	for (NetworkConnection* connection : ended) { delete connection; }
}

} // namespace Orvane
