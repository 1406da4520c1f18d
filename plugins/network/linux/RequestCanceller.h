#ifndef Orvane_RequestCanceller_H
#define Orvane_RequestCanceller_H

#include "OrvaneNative.h"

#include <memory>

namespace Orvane
{

class NetworkConnection;

// The request id Lua holds: every userdata of one request shares this
// object, which outlives the connection.
class RequestCanceller
{
	public:
		static const char kMetatableName[];

	public:
		explicit RequestCanceller(NetworkConnection* connection) :
			fConnection(connection), fIsCancelled(false) {}

	public:
		static void registerClassWithLuaState(lua_State* L);
		// The canceller of the request id at index, else null.
		static std::shared_ptr<RequestCanceller> checkWithLuaState(lua_State* L, int index);
		static void pushToLuaState(lua_State* L, const std::shared_ptr<RequestCanceller>& canceller);

	public:
		// Cancels the connection once.
		void cancel();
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

} // namespace Orvane

#endif
