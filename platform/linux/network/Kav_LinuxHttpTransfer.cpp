/*
 * Carries one HTTP request through curl and reports its course to a client. Start builds the easy
 * handle and hands it to the session; while the session pumps, curl's callbacks just gather
 * headers, body bytes and counts in members. DidComplete or Refuse records the outcome, and
 * Deliver turns what was gathered into client calls in a fixed order: body sent, response, data,
 * then finish or failure. The client may cancel or delete the transfer from such a call, which
 * fIsActive and fDeletedFlag reveal. The session must outlive the transfer, whose destructor
 * deregisters from it.
 */
#include "Kav_LinuxHttpTransfer.h"

#include "Kav_LinuxHttpSession.h"
#include "Kav_RegularFile.h"

#include <curl/curl.h>

#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Kav
{

namespace
{

const char kSystemCertificates[] = "/etc/ssl/certs/ca-certificates.crt";
const char kSystemCertificateFolder[] = "/etc/ssl/certs";

bool
HasHeader(const HttpHeaderList& headers, const char* name)
{
	for (const auto& header : headers)
	{
		if (strcasecmp(header.first.c_str(), name) == 0) { return true; }
	}
	return false;
}

// Text made of blanks alone gives an empty string, since the end never moves before the beginning.
// AddHeaderLine relies on this to recognise the empty line that closes a header block.
std::string
Trimmed(const char* text, size_t length)
{
	size_t begin = 0;
	while (begin < length && (text[begin] == ' ' || text[begin] == '\t')) { begin++; }
	while (length > begin && (text[length - 1] == ' ' || text[length - 1] == '\t' || text[length - 1] == '\r' || text[length - 1] == '\n')) { length--; }
	return std::string(text + begin, length - begin);
}

// What keeps a header or the method from being sent, null when nothing: a
// line break would let the text add headers (or whole requests) of its own,
// and a NUL would cut it short where the transfer library reads it.
const char*
UnsendableCharacter(const std::string& text)
{
	if (text.find_first_of("\r\n") != std::string::npos) { return "a line break (CR or LF)"; }
	if (text.find('\0') != std::string::npos) { return "a NUL character"; }
	return nullptr;
}

// Why the request cannot be sent as given; empty when it can.
std::string
UnsendableReason(const HttpRequestOptions& options)
{
	if (const char* what = UnsendableCharacter(options.method)) { return std::string("The request method holds ") + what + "."; }
	for (const auto& header : options.headers)
	{
		const char* what = UnsendableCharacter(header.first);
		if (!what) { what = UnsendableCharacter(header.second); }
		if (what)
		{
			// The name is cut at its first bad character, so the message itself stays on one line;
			// a clean name is used whole. The set is built with its length, 3, because the NUL in
			// it would otherwise end the literal.
			std::string name = header.first.substr(0, header.first.find_first_of(std::string("\r\n\0", 3)));
			return "The request header '" + name + "' holds " + what + ".";
		}
	}
	return std::string();
}

// The file opened for reading with its size; null (size 0) when it is no
// readable regular file.
FILE*
OpenBodyFile(const std::string& path, int64_t& size)
{
	size = 0;
	FILE* file = RegularFile::OpenStream(path.c_str());
	struct stat info;
	if (file && fstat(fileno(file), &info) == 0)
	{
		size = info.st_size;
		return file;
	}
	// A stream whose size cannot be read counts as unreadable, because the size becomes the
	// Content-Length.
	if (file) { fclose(file); }
	return nullptr;
}

// Whether a Content-Length value (decimal digits, of any length) announces
// more than received bytes.
bool
AnnouncesMore(const char* announced, int64_t received)
{
	std::string digits = Trimmed(announced, strlen(announced));
	if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) { return false; }
	// The numbers are compared as text, since the announced one may not fit 64 bits. Without
	// leading zeros the one with more digits is larger: "0100" against 99 is three digits to two,
	// so more is announced, while "100" against 100 is equal and gives false.
	size_t first = digits.find_first_not_of('0');
	if (first == std::string::npos) { return false; }
	digits.erase(0, first);
	std::string count = std::to_string(received);
	return digits.size() != count.size() ? digits.size() > count.size() : digits > count;
}

} // namespace

const char LinuxHttpTransfer::kTimedOutDescription[] = "The request timed out.";
const char LinuxHttpTransfer::kShortBodyDescription[] = "The response ended before the length it announced.";

LinuxHttpTransfer::LinuxHttpTransfer(LinuxHttpSession& session, MHttpTransferClient& client) :
	fSession(session),
	fClient(client),
	fEasy(nullptr),
	fHeaderList(nullptr),
	fFollowsRedirects(true),
	fIsActive(false),
	fTimeout(30),
	fBodyFile(nullptr),
	fBodyOffset(0),
	fBodySize(0),
	fSent(0),
	fSentReported(0),
	fStatus(-1),
	fIsResponseComplete(false),
	fIsResponseReported(false),
	fExpectsBody(true),
	fReceived(0),
	fIsPaused(false),
	fIsDone(false),
	fResult(CURLE_OK),
	fDeletedFlag(nullptr)
{
}

LinuxHttpTransfer::~LinuxHttpTransfer()
{
	// Deliver may be waiting on a client callback that led here; the flag is a local of Deliver
	// and tells it to leave this object alone.
	if (fDeletedFlag) { *fDeletedFlag = true; }
	Cancel();
}

bool
LinuxHttpTransfer::Start(const HttpRequestOptions& options, std::string& error)
{
	Release();
	fUrl = options.url;
	fFollowsRedirects = options.followRedirects;
	// Checked before a handle is made, so a refused transfer has a null fEasy, by which
	// CheckTimeout and Remove pass over the curl side.
	std::string reason = UnsendableReason(options);
	if (!reason.empty())
	{
		Refuse(reason);
		return true;
	}
	fEasy = curl_easy_init();
	if (!fEasy)
	{
		error = "The request could not be made.";
		return false;
	}

	SetTransport(options);
	SetMethodAndBody(options);
	SetHeaders(options);

	// Added once the options are in place. If that fails, Release frees the handle, the header
	// list and an opened body file.
	if (!fSession.Add(this))
	{
		error = "The request could not be started.";
		Release();
		return false;
	}
	fIsActive = true;
	return true;
}

void
LinuxHttpTransfer::SetTransport(const HttpRequestOptions& options)
{
	CURL* easy = fEasy;
	curl_easy_setopt(easy, CURLOPT_URL, options.url.c_str());
	curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
	curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
	// Keeps curl from using signals for its timeouts, which would affect the whole process.
	curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
	curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
	curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
	// Set just when the bundle is readable, as curl fails a TLS connection over a certificate file
	// it cannot load.
	if (access(kSystemCertificates, R_OK) == 0) { curl_easy_setopt(easy, CURLOPT_CAINFO, kSystemCertificates); }
	curl_easy_setopt(easy, CURLOPT_CAPATH, kSystemCertificateFolder);
	// With redirects off, a 3xx answer ends the transfer as an ordinary response and the client
	// decides what to do, as LinuxBrowserCore does.
	curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, options.followRedirects ? 1L : 0L);
	curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 16L);

	// The transfer library's low-speed check averages over several seconds,
	// so a request that sent a body times out late: the pump keeps the time
	// itself (CheckTimeout).
	fTimeout = std::chrono::seconds(options.timeoutSeconds > 0 ? options.timeoutSeconds : 30);
	// Setting up counts as a first movement, so waiting for the connection is timed from here.
	DidMove();

	curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &OnHeader);
	curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
	curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnWrite);
	curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
	curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &OnProgress);
	curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
	// Curl calls the progress function only while this option is 0.
	curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
}

void
LinuxHttpTransfer::SetMethodAndBody(const HttpRequestOptions& options)
{
	CURL* easy = fEasy;
	// The conditional yields a new string, whose life the const reference extends to the end of
	// the method.
	const std::string& method = options.method.empty() ? std::string("GET") : options.method;
	bool sendsBody = options.hasBody;
	if (sendsBody && !options.bodyPath.empty())
	{
		// A file that cannot be read is an empty body: the request still
		// goes out and ends as any other.
		fBodyFile = OpenBodyFile(options.bodyPath, fBodySize);
	}
	else if (sendsBody)
	{
		fBody = options.body;
		fBodySize = (int64_t)fBody.size();
	}

	// The order of the cases matters. A GET or DELETE with a body takes the POST branch and gets
	// its own name back through CUSTOMREQUEST; a DELETE without a body falls to the last branch; a
	// POST without one sends a length of 0.
	if (method == "HEAD")
	{
		curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
		sendsBody = false;
		// The answer to a HEAD may announce a length with no body behind it, so IsShortBody must
		// not compare the two.
		fExpectsBody = false;
	}
	else if (method == "GET" && !sendsBody)
	{
		curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
	}
	else if (method == "POST" || sendsBody)
	{
		// The transfer counts the body: Content-Length is its size.
		curl_easy_setopt(easy, CURLOPT_POST, 1L);
		curl_easy_setopt(easy, CURLOPT_READFUNCTION, &OnRead);
		curl_easy_setopt(easy, CURLOPT_READDATA, this);
		curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, (curl_off_t)(sendsBody ? fBodySize : 0));
		if (method != "POST") { curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str()); }
	}
	else
	{
		curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
	}
}

void
LinuxHttpTransfer::SetHeaders(const HttpRequestOptions& options)
{
	for (const auto& header : options.headers)
	{
		std::string line = header.first + ": " + header.second;
		// Curl takes "Name:" as an order to leave the header out; "Name;" sends it with an empty
		// value.
		if (header.second.empty()) { line = header.first + ";"; }
		fHeaderList = curl_slist_append(fHeaderList, line.c_str());
	}
	// No "Expect: 100-continue" round trip, and no form type made up for a
	// body the game did not type.
	fHeaderList = curl_slist_append(fHeaderList, "Expect:");
	if (!HasHeader(options.headers, "Content-Type"))
	{
		fHeaderList = curl_slist_append(fHeaderList, "Content-Type:");
	}
	// Curl keeps this pointer and makes no copy, so the list has to live as long as the handle;
	// Release frees it after the handle.
	curl_easy_setopt(fEasy, CURLOPT_HTTPHEADER, fHeaderList);
}

// Nothing is sent: the transfer fails at the next pump, as a transport
// failure would, so the client hears of it only after Start returned.
void
LinuxHttpTransfer::Refuse(const std::string& reason)
{
	fSession.AddRefused(this);
	fIsDone = true;
	fResult = CURLE_BAD_FUNCTION_ARGUMENT;
	fError = reason;
	fIsActive = true;
}

void
LinuxHttpTransfer::Cancel()
{
	// Release calls Remove just when there is a handle, so a refused transfer would stay listed
	// without this call. Cancelling twice is harmless, as Remove ignores a transfer it does not
	// find.
	fSession.Remove(this);
	fIsActive = false;
	Release();
}

void
LinuxHttpTransfer::Release()
{
	if (fEasy)
	{
		// The easy handle has to leave the multi handle before it is cleaned up.
		fSession.Remove(this);
		curl_easy_cleanup(fEasy);
		fEasy = nullptr;
	}
	curl_slist_free_all(fHeaderList);
	fHeaderList = nullptr;
	if (fBodyFile)
	{
		fclose(fBodyFile);
		fBodyFile = nullptr;
	}
}

const char*
LinuxHttpTransfer::GetResponseHeader(const char* name) const
{
	// Names compare without case and the first match wins. The pointer returned leads into
	// fResponseHeaders, so it does not outlast a change to that list, such as the start of a new
	// response block.
	for (const auto& header : fResponseHeaders)
	{
		if (strcasecmp(header.first.c_str(), name) == 0) { return header.second.c_str(); }
	}
	return nullptr;
}

int64_t
LinuxHttpTransfer::GetExpectedLength() const
{
	const char* length = GetResponseHeader("Content-Length");
	if (!length) { return -1; }
	char* end = nullptr;
	long long value = strtoll(length, &end, 10);
	// "512" gives 512; "abc", where no digit was read, and "-5" both give -1.
	return end != length && value >= 0 ? (int64_t)value : -1;
}

void
LinuxHttpTransfer::AddHeaderLine(const char* line, size_t length)
{
	if (length >= 5 && strncmp(line, "HTTP/", 5) == 0)
	{
		// A new response block: an interim, a redirect or the final one.
		fResponseHeaders.clear();
		fIsResponseComplete = false;
		// Bytes are counted per response block, so that IsShortBody compares the last block's
		// length with its own body.
		fReceived = 0;
		const char* space = (const char*)memchr(line, ' ', length);
		// "HTTP/1.1 404 Not Found" gives 404, the number after the first space.
		fStatus = space ? atoi(space + 1) : -1;
		return;
	}

	std::string text = Trimmed(line, length);
	if (!text.empty())
	{
		size_t colon = text.find(':');
		if (colon != std::string::npos)
		{
			// The split is at the first colon, so a value may hold colons of its own.
			fResponseHeaders.emplace_back(Trimmed(text.c_str(), colon), Trimmed(text.c_str() + colon + 1, text.size() - colon - 1));
		}
		return;
	}

	// The end of a block. Interim answers and redirects being followed are
	// not the response.
	if (fStatus >= 100 && fStatus < 200) { return; }
	// A 3xx without a Location, or one met with redirects off, is itself the response.
	bool isFollowed = fFollowsRedirects && fStatus >= 300 && fStatus < 400 && GetResponseHeader("Location");
	if (!isFollowed) { fIsResponseComplete = true; }
}

size_t
LinuxHttpTransfer::OnHeader(char* buffer, size_t size, size_t count, void* context)
{
	LinuxHttpTransfer* transfer = static_cast<LinuxHttpTransfer*>(context);
	transfer->DidMove();
	transfer->AddHeaderLine(buffer, size * count);
	return size * count;
}

size_t
LinuxHttpTransfer::OnWrite(char* buffer, size_t size, size_t count, void* context)
{
	LinuxHttpTransfer* transfer = static_cast<LinuxHttpTransfer*>(context);
	// Noted before the budget is asked, so a transfer held back by the budget is not taken for a
	// stalled one.
	transfer->DidMove();
	if (!transfer->fSession.Spend(size * count))
	{
		// Nothing of the chunk is taken: curl keeps it and offers it again after the session's
		// Pump resumes the transfer.
		transfer->fIsPaused = true;
		return CURL_WRITEFUNC_PAUSE;
	}
	transfer->fIsResponseComplete = true;
	transfer->fPending.append(buffer, size * count);
	transfer->fReceived += (int64_t)(size * count);
	return size * count;
}

size_t
LinuxHttpTransfer::OnRead(char* buffer, size_t size, size_t count, void* context)
{
	LinuxHttpTransfer* transfer = static_cast<LinuxHttpTransfer*>(context);
	transfer->DidMove();
	size_t room = size * count;
	if (transfer->fBodyFile)
	{
		size_t n = fread(buffer, 1, room, transfer->fBodyFile);
		// A read error has to abort, because a return of 0 would tell curl that the body ended.
		return ferror(transfer->fBodyFile) ? CURL_READFUNC_ABORT : n;
	}
	// Once the body is used up this is 0, so 0 is returned and curl sees the end.
	size_t left = transfer->fBody.size() - transfer->fBodyOffset;
	size_t n = left < room ? left : room;
	memcpy(buffer, transfer->fBody.data() + transfer->fBodyOffset, n);
	transfer->fBodyOffset += n;
	return n;
}

int
LinuxHttpTransfer::OnProgress(void* context, int64_t, int64_t, int64_t, int64_t uploadNow)
{
	// The count is just stored and Deliver reports it later, outside curl. Returning a value other
	// than 0 would abort the transfer.
	static_cast<LinuxHttpTransfer*>(context)->fSent = uploadNow;
	return 0;
}

void
LinuxHttpTransfer::DidComplete(int result)
{
	fIsDone = true;
	fResult = result;
	// The length is checked after a success alone; a failure found by curl keeps its own code and
	// text.
	if (result == CURLE_OK && IsShortBody())
	{
		fResult = CURLE_PARTIAL_FILE;
		fError = kShortBodyDescription;
		return;
	}
	if (result == CURLE_OK) { return; }
	if (result == CURLE_OPERATION_TIMEDOUT)
	{
		fError = kTimedOutDescription;
		return;
	}
	fError = curl_easy_strerror((CURLcode)result);
}

void
LinuxHttpTransfer::CheckTimeout(std::chrono::steady_clock::time_point now)
{
	// A transfer that is done is skipped, so a result already recorded is not replaced by a
	// timeout.
	if (!fEasy || fIsDone || now - fLastMoved < fTimeout) { return; }
	// This records the outcome without stopping curl; Deliver cancels the transfer later in the
	// same pump.
	DidComplete(CURLE_OPERATION_TIMEDOUT);
}

// The transfer library reads a body whose announced length it cannot hold
// (10^20 bytes) until the connection closes, and calls that a success.
bool
LinuxHttpTransfer::IsShortBody() const
{
	// These answers have no body, whatever length they announce.
	if (!fExpectsBody || fStatus == 204 || fStatus == 304 || (fStatus >= 100 && fStatus < 200)) { return false; }
	// With a transfer encoding, the encoding marks the end of the body and Content-Length does not
	// count.
	if (GetResponseHeader("Transfer-Encoding")) { return false; }
	const char* length = GetResponseHeader("Content-Length");
	return length && AnnouncesMore(length, fReceived);
}

// After each call to the client that may be followed by another, gone() decides whether to go on.
// fDeletedFlag points to a local here, so it is set back to null on the ways out where the object
// still exists.
void
LinuxHttpTransfer::Deliver()
{
	bool isDeleted = false;
	fDeletedFlag = &isDeleted;
	auto gone = [this, &isDeleted]
	{
		// Tested first, because fIsActive cannot be read once the object is deleted.
		if (isDeleted) { return true; }
		if (!fIsActive)
		{
			fDeletedFlag = nullptr;
			return true;
		}
		return false;
	};

	if (fSent != fSentReported)
	{
		fSentReported = fSent;
		fClient.DidSendBodyData(*this, fSent, fBodySize);
		if (gone()) { return; }
	}
	// A success counts as a response even if no header block was marked complete. A failure before
	// the headers skips this and goes straight to DidFail.
	bool hasResponse = fIsResponseComplete || (fIsDone && fResult == CURLE_OK);
	if (hasResponse && !fIsResponseReported)
	{
		fIsResponseReported = true;
		fClient.DidReceiveResponse(*this);
		if (gone()) { return; }
	}
	if (!fPending.empty())
	{
		std::string data;
		// The bytes move to a local, so they stay valid if the client deletes the transfer during
		// the call, and fPending is empty for the next pump.
		data.swap(fPending);
		fClient.DidReceiveData(*this, data.data(), data.size());
		if (gone()) { return; }
	}
	if (fIsDone)
	{
		// Result and text are copied and the transfer is taken off the session before the last
		// call. The client may then delete it there, as no member is used afterwards.
		int result = fResult;
		std::string error = fError;
		Cancel();
		fDeletedFlag = nullptr;
		if (result == CURLE_OK)
		{
			fClient.DidFinish(*this);
		}
		else
		{
			// Curl's codes are passed on negated, so CURLE_PARTIAL_FILE, 18, arrives as -18; a
			// timeout has a code of its own.
			fClient.DidFail(*this, result == CURLE_OPERATION_TIMEDOUT ? kTimedOutCode : -result, error.c_str());
		}
		return;
	}
	fDeletedFlag = nullptr;
}

} // namespace Kav
