#ifndef Kav_NetworkRequestCanceller_H
#define Kav_NetworkRequestCanceller_H

#include "OrvaneNative.h"

#include <memory>

namespace Kav
{

class NetworkConnection;

// The request id Lua holds: every userdata of one request shares this
// object, which outlives the connection.
class NetworkRequestCanceller
{
	public:
		static const char kMetatableName[];

	public:
		explicit NetworkRequestCanceller(NetworkConnection* connection) :
			fConnection(connection), fIsCancelled(false) {}

	public:
		static void Register(lua_State* L);
		// The canceller of the request id at index, else null.
		static std::shared_ptr<NetworkRequestCanceller> ToCanceller(lua_State* L, int index);
		static void Push(lua_State* L, const std::shared_ptr<NetworkRequestCanceller>& canceller);

	public:
		// Cancels the connection once.
		void Cancel();
		bool IsCancelled() const { return fIsCancelled; }
		// The connection ended.
		void ClearConnection() { fConnection = nullptr; }

	private:
		static int Equal(lua_State* L);
		static int Collect(lua_State* L);

	private:
		NetworkConnection* fConnection;
		bool fIsCancelled;
};

} // namespace Kav

#endif
