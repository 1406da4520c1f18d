#ifndef Orvane_NetworkConnection_H
#define Orvane_NetworkConnection_H

#include "Kav_LinuxHttpTransfer.h"
#include "NetworkRequestParameters.h"
#include "NetworkRequestState.h"

#include <memory>
#include <stdio.h>
#include <string>

namespace Kav
{
class LinuxHttpSession;
}

namespace Orvane
{

class ConnectionManager;
class RequestCanceller;

// One request of the network library, from start to its end (finished,
// failed or cancelled), reporting its phases to the listener. A download
// answered 200 streams into a temporary file beside its target, which
// replaces the target only when the whole body arrived.
class NetworkConnection : public Kav::MHttpTransferClient
{
	public:
		// Starts the request; the manager owns the connection.
		NetworkConnection(std::unique_ptr<NetworkRequestParameters> parameters, ConnectionManager& manager);
		virtual ~NetworkConnection();

		NetworkConnection(const NetworkConnection&) = delete;
		NetworkConnection& operator=(const NetworkConnection&) = delete;

	public:
		// False with the reason when the request cannot be built.
		bool start(std::string& error);
		// No further event; nothing once ended.
		void cancel();
		// The listener forgets its Lua state.
		void invalidate();
		bool IsEnded() const { return fIsEnded; }
		const std::shared_ptr<RequestCanceller>& GetCanceller() const { return fCanceller; }
		bool reportErrors() const { return true; }

	public:
		virtual void DidReceiveResponse(Kav::LinuxHttpTransfer& transfer) override;
		virtual void DidReceiveData(Kav::LinuxHttpTransfer& transfer, const char* bytes, size_t length) override;
		virtual void DidSendBodyData(Kav::LinuxHttpTransfer& transfer, int64_t sent, int64_t expected) override;
		virtual void DidFinish(Kav::LinuxHttpTransfer& transfer) override;
		virtual void DidFail(Kav::LinuxHttpTransfer& transfer, int code, const char* description) override;

	public:
		// "prefix-UUID" inside the folder.
		static std::string pathForTemporaryFileWithPrefix(const char* prefix, const std::string& folder);

	private:
		void Notify(const char* phase);
		void DiscardTemporaryFile();
		bool WriteToTemporaryFile(const char* bytes, size_t length, std::string& error);
		void DecideText();
		// Ends the request with isError and the description, keeping the status.
		void EndWithError(const std::string& description);
		void end();

	private:
		std::unique_ptr<NetworkRequestParameters> fRequestParameters;
		ConnectionManager& fConnectionManager;
		std::shared_ptr<RequestCanceller> fCanceller;
		NetworkRequestState fNetworkRequestState;
		std::unique_ptr<Kav::LinuxHttpTransfer> fTransfer;
		std::string fTempFilePath;
		FILE* fTempFile;
		int64_t fTempFileSize;
		std::string fData;
		bool fIsEnded;
};

} // namespace Orvane

#endif
