/*
 * Carries one network request from start to end and reports its phases to the listener. Start
 * builds and launches the transfer, whose callbacks then deliver headers, body data and the
 * result. The body gathers in memory or, for a 200 answer with a target file, in a temporary file
 * that is renamed at the finish. Success and failure both notify "ended" and then call End, which
 * releases the resources and leaves the manager, while Cancel goes to End without a notification.
 */
#include "Kav_NetworkConnection.h"

#include "Kav_NetworkConnectionManager.h"
#include "Kav_LuaNetworkRequestListener.h"
#include "Kav_NetworkCharset.h"
#include "Kav_NetworkLog.h"
#include "Kav_NetworkPartialDownloads.h"
#include "Kav_NetworkURLRequest.h"
#include "Kav_NetworkRequestCanceller.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/random.h>
#include <unistd.h>

namespace Kav
{

namespace
{

// Limits the search for a declared charset to the start of the body; a declaration further in is
// not seen.
const size_t kCharsetSniffLength = 1000;

std::string
NewUUIDString()
{
	unsigned char bytes[16];
	if (getrandom(bytes, sizeof(bytes), 0) != (ssize_t)sizeof(bytes))
	{
		for (unsigned char& b : bytes) { b = (unsigned char)rand(); }
	}
	// These two lines set the version 4 and variant bits of a random UUID: a byte 0xAB becomes
	// 0x4B in the first, 0xFF becomes 0xBF in the second.
	bytes[6] = (bytes[6] & 0x0f) | 0x40;
	bytes[8] = (bytes[8] & 0x3f) | 0x80;
	// 32 hex digits, 4 dashes and the final null.
	char text[37];
	snprintf(text, sizeof(text), "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X",
		bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7],
		bytes[8], bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
	return text;
}

std::string
FolderOf(const std::string& path)
{
	size_t slash = path.rfind('/');
	// "/a/b" gives "/a", "/b" gives "/" and a bare "b" gives the current directory.
	if (slash == std::string::npos) { return "."; }
	return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

NetworkConnection::NetworkConnection(std::unique_ptr<NetworkRequestParameters> parameters, NetworkConnectionManager& manager) :
	fRequestParameters(std::move(parameters)),
	fConnectionManager(manager),
	fCanceller(std::make_shared<NetworkRequestCanceller>(this)),
	fNetworkRequestState(fRequestParameters->fRequestURL, fRequestParameters->fIsDebug, fCanceller),
	fTempFile(nullptr),
	fTempFileSize(0),
	fIsEnded(false)
{
}

NetworkConnection::~NetworkConnection()
{
	// The canceller is shared and can outlive the connection, so its pointer back is cut here.
	fCanceller->ClearConnection();
	DiscardTemporaryFile();
}

std::string
NetworkConnection::TemporaryPath(const char* prefix, const std::string& folder)
{
	return folder + "/" + prefix + "-" + NewUUIDString();
}

bool
NetworkConnection::Start(std::string& error)
{
	// A refused request fails at the next pump as one that must not be sent
	// does: the listener hears of it, and nothing is sent, read or written.
	if (!fRequestParameters->fRefusal.empty())
	{
		fTransfer.reset(new LinuxHttpTransfer(fConnectionManager.GetSession(), *this));
		fTransfer->Refuse(fRequestParameters->fRefusal);
		fConnectionManager.AddConnection(this);
		return true;
	}

	HttpRequestOptions request;
	int64_t bodySize = 0;
	// Both failures return before the connection is registered, which leaves it to the caller to
	// delete.
	if (!NetworkURLRequest::Build(*fRequestParameters, request, bodySize, error)) { return false; }

	fTransfer.reset(new LinuxHttpTransfer(fConnectionManager.GetSession(), *this));
	if (!fTransfer->Start(request, error)) { return false; }
	fConnectionManager.AddConnection(this);

	if (fRequestParameters->fProgressDirection == NetworkRequestParameters::kUpload)
	{
		// An upload measures its progress against the request body, so "began" is sent now and not
		// when the response arrives.
		fNetworkRequestState.fBytesEstimated = bodySize;
		Notify("began");
	}
	return true;
}

void
NetworkConnection::Notify(const char* phase)
{
	fNetworkRequestState.fPhase = phase;
	LuaNetworkRequestListener* callback = fRequestParameters ? fRequestParameters->fListener : nullptr;
	if (callback) { callback->Notify(fNetworkRequestState); }
}

void
NetworkConnection::Invalidate()
{
	// Silences the listener but leaves the transfer running; stopping it is up to Cancel.
	LuaNetworkRequestListener* callback = fRequestParameters ? fRequestParameters->fListener : nullptr;
	if (callback) { callback->Invalidate(); }
}

void
NetworkConnection::Cancel()
{
	if (fIsEnded) { return; }
	if (fTransfer) { fTransfer->Cancel(); }
	End();
}

void
NetworkConnection::End()
{
	if (fIsEnded) { return; }
	// Set before the clean-up, so a nested or repeated call returns at once and the manager is
	// told a single time.
	fIsEnded = true;
	fCanceller->ClearConnection();
	if (fTransfer) { fTransfer->Cancel(); }
	DiscardTemporaryFile();
	fData.clear();
	fConnectionManager.RemoveConnection(this);
}

void
NetworkConnection::DiscardTemporaryFile()
{
	if (fTempFile)
	{
		fclose(fTempFile);
		fTempFile = nullptr;
	}
	// The path is empty after a successful rename, so the finished download is not deleted here.
	if (!fTempFilePath.empty())
	{
		unlink(fTempFilePath.c_str());
		fTempFilePath.clear();
	}
	fTempFileSize = 0;
}

void
NetworkConnection::DidReceiveResponse(LinuxHttpTransfer& transfer)
{
	NetworkRequestState& state = fNetworkRequestState;
	state.fHasResponseHeaders = true;
	state.fResponseHeaders = transfer.GetResponseHeaders();
	int direction = fRequestParameters->fProgressDirection;
	if (direction != NetworkRequestParameters::kUpload)
	{
		state.fBytesEstimated = transfer.GetExpectedLength();
		state.fBytesTransferred = 0;
	}

	// A response starts its body afresh, so bytes gathered before it are not mixed in.
	DiscardTemporaryFile();
	fData.clear();

	if (direction == NetworkRequestParameters::kDownload)
	{
		state.fStatus = transfer.GetStatus();
		Notify("began");
	}
}

bool
NetworkConnection::WriteToTemporaryFile(const char* bytes, size_t length, std::string& error)
{
	if (!fTempFile)
	{
		// The temporary file is put in the target's folder because rename cannot move a file
		// between file systems.
		fTempFilePath = TemporaryPath(NetworkPartialDownloads::kPrefix, FolderOf(fRequestParameters->fResponse.fFullPath));
		// O_EXCL makes the open fail if the name exists, so another file is not overwritten.
		int fd = open(fTempFilePath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
		// Held while it is written: the next start sweeps it only once
		// nobody holds it (this run ended before the body did).
		fTempFile = fd >= 0 && NetworkPartialDownloads::Hold(fd) ? fdopen(fd, "wb") : nullptr;
		if (!fTempFile)
		{
			error = std::string("The downloaded file could not be created: ") + strerror(errno);
			if (fd >= 0) { close(fd); }
			fTempFilePath.clear();
			return false;
		}
	}
	if (fwrite(bytes, 1, length, fTempFile) != length)
	{
		error = std::string("The downloaded file could not be written: ") + strerror(errno);
		return false;
	}
	fTempFileSize += (int64_t)length;
	return true;
}

void
NetworkConnection::DidReceiveData(LinuxHttpTransfer& transfer, const char* bytes, size_t length)
{
	// Bodies with another status, such as a 404 page, stay in memory and do not reach the target
	// file.
	bool toFile = fTempFile || (transfer.GetStatus() == 200 && fRequestParameters->fHasResponse);
	int64_t size = 0;
	if (toFile)
	{
		std::string error;
		if (!WriteToTemporaryFile(bytes, length, error))
		{
			// DidFinish will not run after this error, so the status is recorded here.
			fNetworkRequestState.fStatus = transfer.GetStatus();
			EndWithError(error);
			return;
		}
		size = fTempFileSize;
	}
	else
	{
		fData.append(bytes, length);
		size = (int64_t)fData.size();
	}

	int direction = fRequestParameters->fProgressDirection;
	if (direction != NetworkRequestParameters::kUpload) { fNetworkRequestState.fBytesTransferred = size; }
	if (direction == NetworkRequestParameters::kDownload) { Notify("progress"); }
}

void
NetworkConnection::DidSendBodyData(LinuxHttpTransfer& transfer, int64_t sent, int64_t expected)
{
	if (fRequestParameters->fProgressDirection != NetworkRequestParameters::kUpload) { return; }
	fNetworkRequestState.fBytesTransferred = sent;
	Notify("progress");
}

void
NetworkConnection::DecideText()
{
	NetworkRequestState& state = fNetworkRequestState;
	const char* contentType = fTransfer->GetResponseHeader("Content-Type");
	std::string mimeType = NetworkCharset::MimeType(contentType);
	std::string charset = NetworkCharset::CharsetParameter(contentType);
	std::string source = "protocol";
	// The header's charset wins, then one declared in the body, then UTF-8; the source is noted as
	// "protocol", "content" or "implicit". Without a header charset, a type that is not text is
	// passed on unconverted.
	if (charset.empty())
	{
		if (!NetworkCharset::IsTextType(mimeType))
		{
			state.SetTextResponse(std::move(fData), true);
			return;
		}
		charset = NetworkCharset::DeclaredCharset(mimeType, fData.substr(0, kCharsetSniffLength));
		source = "content";
		if (charset.empty())
		{
			charset = "UTF-8";
			source = "implicit";
		}
	}
	// The name is recorded before the fallback, so the debug values show an unknown charset as it
	// was given.
	state.SetDebugValue("charset", charset);
	state.SetDebugValue("charsetSource", source);
	if (!NetworkCharset::IsKnown(charset)) { charset = "UTF-8"; }

	std::string text;
	// For UTF-8 input this serves as a validity check: a body that does not convert is handed over
	// as its original bytes.
	if (NetworkCharset::Convert(charset, "UTF-8", fData, text))
	{
		state.SetTextResponse(std::move(text), false);
	}
	else
	{
		state.SetTextResponse(std::move(fData), true);
	}
}

void
NetworkConnection::DidFinish(LinuxHttpTransfer& transfer)
{
	NetworkRequestState& state = fNetworkRequestState;
	state.fStatus = transfer.GetStatus();
	if (fTempFile)
	{
		// The target is replaced in one step, only by a complete body.
		const NetworkFileLocation& target = fRequestParameters->fResponse;
		// Closing flushes the last buffered bytes, so its result counts as a write. The pointer is
		// cleared at once to prevent a second close, while the path stays set until the rename
		// succeeds, so that EndWithError can remove the file.
		bool isClosed = fclose(fTempFile) == 0;
		fTempFile = nullptr;
		if (!isClosed || rename(fTempFilePath.c_str(), target.fFullPath.c_str()) != 0)
		{
			EndWithError(std::string("The downloaded file could not be saved: ") + strerror(errno));
			return;
		}
		fTempFilePath.clear();
		state.SetFileResponse(target);
	}
	else
	{
		DecideText();
	}
	Notify("ended");
	// The listener may have cancelled the request during "ended"; End then finds it already ended
	// and does nothing.
	End();
}

void
NetworkConnection::EndWithError(const std::string& description)
{
	if (fTransfer) { fTransfer->Cancel(); }
	DiscardTemporaryFile();
	fNetworkRequestState.SetError(description);
	Notify("ended");
	End();
}

void
NetworkConnection::DidFail(LinuxHttpTransfer& transfer, int code, const char* description)
{
	DiscardTemporaryFile();
	NetworkLog::Error("network request failed: %s [%d: %s]", fRequestParameters->fRequestURL.c_str(), code, description);
	NetworkRequestState& state = fNetworkRequestState;
	state.SetError(description);
	// Replaces the status with -1, whereas EndWithError keeps the one that was received.
	state.fStatus = -1;
	Notify("ended");
	End();
}

} // namespace Kav
