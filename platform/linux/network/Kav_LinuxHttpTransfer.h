#ifndef Kav_LinuxHttpTransfer_H
#define Kav_LinuxHttpTransfer_H

#include <stdint.h>
#include <stdio.h>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

typedef void CURL;
struct curl_slist;

namespace Kav
{

class LinuxHttpSession;
class LinuxHttpTransfer;

typedef std::vector<std::pair<std::string, std::string>> HttpHeaderList;

// What to send. The body goes only when hasBody is set: from bodyPath when
// it is not empty, else from body.
struct HttpRequestOptions
{
		HttpRequestOptions() :
			hasBody(false), timeoutSeconds(30), followRedirects(true) {}

		std::string url;
		std::string method;
		HttpHeaderList headers;
		bool hasBody;
		std::string body;
		std::string bodyPath;
		// Seconds of silence (nothing sent or received, from the start or
		// since the last byte moved) before the request times out.
		long timeoutSeconds;
		bool followRedirects;
};

// Told about a transfer on the main thread, from the run loop, never from
// inside the transfer library: a client may cancel or delete any transfer
// from these calls.
class MHttpTransferClient
{
	public:
		virtual ~MHttpTransferClient() {}
		virtual void DidReceiveResponse(LinuxHttpTransfer& transfer) = 0;
		virtual void DidReceiveData(LinuxHttpTransfer& transfer, const char* bytes, size_t length) = 0;
		virtual void DidSendBodyData(LinuxHttpTransfer& transfer, int64_t sent, int64_t expected) {}
		virtual void DidFinish(LinuxHttpTransfer& transfer) = 0;
		virtual void DidFail(LinuxHttpTransfer& transfer, int code, const char* description) = 0;
};

// One HTTP or HTTPS request over the session's transfers. HTTPS is verified
// against the system's certificate store; only http and https URLs, also on
// redirects.
class LinuxHttpTransfer
{
	public:
		// The description of a time-out, and its code.
		static const char kTimedOutDescription[];
		static const int kTimedOutCode = -1001;
		// The description of a body shorter than its Content-Length.
		static const char kShortBodyDescription[];

	public:
		LinuxHttpTransfer(LinuxHttpSession& session, MHttpTransferClient& client);
		~LinuxHttpTransfer();

		LinuxHttpTransfer(const LinuxHttpTransfer&) = delete;
		LinuxHttpTransfer& operator=(const LinuxHttpTransfer&) = delete;

	public:
		// False with a reason when the request cannot be made. A request that
		// must not be sent (a line break or a NUL in a header or the method)
		// starts and fails at the next pump, without a byte sent.
		bool Start(const HttpRequestOptions& options, std::string& error);
		// Starts a request that sends nothing and fails with the reason at the
		// next pump, as a request that must not be sent does.
		void Refuse(const std::string& reason);
		// No call reaches the client afterwards.
		void Cancel();
		bool IsActive() const { return fIsActive; }

	public:
		// The final response (after followed redirects): status, headers
		// in arrival order, Content-Type, Content-Length (-1 when not given).
		int GetStatus() const { return fStatus; }
		const HttpHeaderList& GetResponseHeaders() const { return fResponseHeaders; }
		const char* GetResponseHeader(const char* name) const;
		int64_t GetExpectedLength() const;
		const std::string& GetUrl() const { return fUrl; }

	private:
		friend class LinuxHttpSession;
		// Ends the transfer as timed out once it has been silent for its
		// time-out, whatever the method.
		void CheckTimeout(std::chrono::steady_clock::time_point now);
		void DidMove() { fLastMoved = std::chrono::steady_clock::now(); }
		// Hands what arrived since the last pump to the client.
		void Deliver();
		void DidComplete(int result);
		// The phases of Start: where and how the transfer goes, then the method
		// with its body, then the headers.
		void SetTransport(const HttpRequestOptions& options);
		void SetMethodAndBody(const HttpRequestOptions& options);
		void SetHeaders(const HttpRequestOptions& options);
		bool IsShortBody() const;

		void AddHeaderLine(const char* line, size_t length);
		static size_t OnHeader(char* buffer, size_t size, size_t count, void* context);
		static size_t OnWrite(char* buffer, size_t size, size_t count, void* context);
		static size_t OnRead(char* buffer, size_t size, size_t count, void* context);
		static int OnProgress(void* context, int64_t downloadTotal, int64_t downloadNow, int64_t uploadTotal, int64_t uploadNow);
		void Release();

	private:
		LinuxHttpSession& fSession;
		MHttpTransferClient& fClient;
		CURL* fEasy;
		curl_slist* fHeaderList;
		std::string fUrl;
		bool fFollowsRedirects;
		bool fIsActive;
		// The real clock, never the game's: a peer's silence takes real time.
		std::chrono::seconds fTimeout;
		std::chrono::steady_clock::time_point fLastMoved;

		// The body sent: from a file, else from memory.
		FILE* fBodyFile;
		std::string fBody;
		size_t fBodyOffset;
		int64_t fBodySize;
		int64_t fSent;
		int64_t fSentReported;

		// The response block being read, then the final one.
		int fStatus;
		HttpHeaderList fResponseHeaders;
		bool fIsResponseComplete;
		bool fIsResponseReported;
		bool fExpectsBody;
		// Body bytes of the current response block.
		int64_t fReceived;
		std::string fPending;

		// Waits for the next pump's budget.
		bool fIsPaused;
		bool fIsDone;
		int fResult;
		std::string fError;
		// Set when the transfer is deleted while it reports.
		bool* fDeletedFlag;
};

} // namespace Kav

#endif
