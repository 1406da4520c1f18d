#ifndef Kav_NetworkConnection_H
#define Kav_NetworkConnection_H

#include "Kav_LinuxHttpTransfer.h"
#include "Kav_NetworkRequestParameters.h"
#include "Kav_NetworkRequestState.h"

#include <memory>
#include <stdio.h>
#include <string>

namespace Kav
{

class LinuxHttpSession;
class NetworkConnectionManager;
class NetworkRequestCanceller;

// One request of the network library, from start to its end (finished,
// failed or cancelled), reporting its phases to the listener. A download
// answered 200 streams into a temporary file beside its target, which
// replaces the target only when the whole body arrived.
class NetworkConnection : public MHttpTransferClient
{
	public:
		// Starts the request; the manager owns the connection.
		NetworkConnection(std::unique_ptr<NetworkRequestParameters> parameters, NetworkConnectionManager& manager);
		virtual ~NetworkConnection();

		NetworkConnection(const NetworkConnection&) = delete;
		NetworkConnection& operator=(const NetworkConnection&) = delete;

	public:
		// False with the reason when the request cannot be built.
		bool Start(std::string& error);
		// No further event; nothing once ended.
		void Cancel();
		// The listener forgets its Lua state.
		void Invalidate();
		bool IsEnded() const { return fIsEnded; }
		const std::shared_ptr<NetworkRequestCanceller>& GetCanceller() const { return fCanceller; }

	public:
		virtual void DidReceiveResponse(LinuxHttpTransfer& transfer) override;
		virtual void DidReceiveData(LinuxHttpTransfer& transfer, const char* bytes, size_t length) override;
		virtual void DidSendBodyData(LinuxHttpTransfer& transfer, int64_t sent, int64_t expected) override;
		virtual void DidFinish(LinuxHttpTransfer& transfer) override;
		virtual void DidFail(LinuxHttpTransfer& transfer, int code, const char* description) override;

	public:
		// "prefix-UUID" inside the folder.
		static std::string TemporaryPath(const char* prefix, const std::string& folder);

	private:
		void Notify(const char* phase);
		void DiscardTemporaryFile();
		bool WriteToTemporaryFile(const char* bytes, size_t length, std::string& error);
		void DecideText();
		// Ends the request with isError and the description, keeping the status.
		void EndWithError(const std::string& description);
		void End();

	private:
		std::unique_ptr<NetworkRequestParameters> fRequestParameters;
		NetworkConnectionManager& fConnectionManager;
		std::shared_ptr<NetworkRequestCanceller> fCanceller;
		NetworkRequestState fNetworkRequestState;
		std::unique_ptr<LinuxHttpTransfer> fTransfer;
		std::string fTempFilePath;
		FILE* fTempFile;
		int64_t fTempFileSize;
		std::string fData;
		bool fIsEnded;
};

} // namespace Kav

#endif
