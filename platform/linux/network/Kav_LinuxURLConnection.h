#ifndef Kav_LinuxURLConnection_H
#define Kav_LinuxURLConnection_H

#include "Kav_LinuxHttpTransfer.h"

#include <memory>
#include <set>
#include <string>

struct lua_State;

namespace Kav
{

class LinuxHttpSession;
class LuaResource;

// The platform's own HTTP request: the body is kept in memory (or written to
// a file at the end) and the listener hears one networkRequest event, the
// engine's short form, when it ends. It deletes itself then.
class LinuxURLConnection : public MHttpTransferClient
{
	public:
		// Reads headers, body and timeout from the table at paramsIndex (> 0).
		// filePath may be empty. Takes the listener (may be null). Null when
		// the request cannot be made (the listener hears the error). A live
		// connection is in live until it ends.
		typedef std::set<LinuxURLConnection*> Set;
		static LinuxURLConnection* Start(LinuxHttpSession& session, Set& live, lua_State* L, const char* url,
			const char* method, LuaResource* listener, int paramsIndex, const std::string& filePath);
		// The same for a request already read.
		static LinuxURLConnection* Start(LinuxHttpSession& session, Set& live, const HttpRequestOptions& request,
			LuaResource* listener, const std::string& filePath);

		// A request waits this long unless its params say otherwise.
		static constexpr long kDefaultTimeoutSeconds = 30;

		// Tells the listener (taken, may be null) that the request was not
		// made; always null.
		static LinuxURLConnection* Refuse(const char* url, LuaResource* listener, const char* description);

		virtual ~LinuxURLConnection();

	public:
		virtual void DidReceiveResponse(LinuxHttpTransfer& transfer) override;
		virtual void DidReceiveData(LinuxHttpTransfer& transfer, const char* bytes, size_t length) override;
		virtual void DidFinish(LinuxHttpTransfer& transfer) override;
		virtual void DidFail(LinuxHttpTransfer& transfer, int code, const char* description) override;

	private:
		LinuxURLConnection(LinuxHttpSession& session, Set& live, const char* url, LuaResource* listener, const std::string& filePath);
		void DispatchError(const char* description);

	private:
		Set& fLive;
		std::string fUrl;
		std::unique_ptr<LuaResource> fResource;
		std::string fFilePath;
		std::string fData;
		LinuxHttpTransfer fTransfer;
};

} // namespace Kav

#endif
