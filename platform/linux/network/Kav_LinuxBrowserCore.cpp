/*
 * Loads pages by URL or from given HTML and keeps their history, without drawing them. Requests
 * such as LoadUrl, GoBack or Reload just record a navigation through Navigate; the next Pump asks
 * the client and lets Start serve it from memory, a file or an HTTP transfer. A page that loads
 * goes through Commit, which updates the history, and then Finish, which tells the client and
 * looks for a meta refresh; a failure goes through Fail and leaves the history alone. Client
 * callbacks may start a navigation or delete the core, so the state is settled before them.
 */
#include "Kav_LinuxBrowserCore.h"

#include "Kav_BrowserUrl.h"
#include "Kav_LinuxHttpSession.h"
#include "Kav_RegularFile.h"
#include "Kav_ServiceEvent.h"

#include <ctype.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>

#include <algorithm>

namespace Kav
{

namespace
{

bool
StartsWithNoCase(const std::string& text, const char* prefix)
{
	return 0 == strncasecmp(text.c_str(), prefix, strlen(prefix));
}

// A percent sign is an escape when two hex digits follow: "a%20b" becomes "a b", while the sign in
// "100%" or "%zz" is copied as it stands.
std::string
DecodePercent(const std::string& text)
{
	std::string out;
	for (size_t i = 0; i < text.size(); ++i)
	{
		if ('%' == text[i] && i + 2 < text.size() + 0 && isxdigit((unsigned char)text[i + 1]) && isxdigit((unsigned char)text[i + 2]))
		{
			out += (char)strtol(text.substr(i + 1, 2).c_str(), nullptr, 16);
			i += 2;
		}
		else
		{
			out += text[i];
		}
	}
	return out;
}

// The target of <meta http-equiv="refresh" content="N;url=...">, or empty.
std::string
RefreshTarget(const std::string& page)
{
	// Lowercasing byte by byte keeps the length, so offsets found in the copy also fit the page,
	// and the target can be cut from the page with its case intact.
	std::string lower(page);
	for (char& c : lower)
	{
		c = (char)tolower((unsigned char)c);
	}
	size_t at = lower.find("http-equiv=\"refresh\"");
	if (std::string::npos == at)
	{
		return std::string();
	}
	size_t tagStart = lower.rfind('<', at);
	size_t tagEnd = lower.find('>', at);
	if (std::string::npos == tagStart || std::string::npos == tagEnd)
	{
		return std::string();
	}
	// The search starts at the opening of the tag, as content may stand before http-equiv. From
	// content="0;url=Next.html" the result is Next.html; the delay is not read.
	size_t url = lower.find("url=", tagStart);
	if (std::string::npos == url || url > tagEnd)
	{
		return std::string();
	}
	url += 4;
	size_t end = page.find_first_of("\"'>", url);
	if (std::string::npos == end || end > tagEnd)
	{
		return std::string();
	}
	return page.substr(url, end - url);
}

} // namespace

// The session is held by reference and must outlive the core, whose transfer deregisters from it
// when destroyed.
LinuxBrowserCore::LinuxBrowserCore(LinuxHttpSession& session) :
	fSession(session),
	fClient(nullptr),
	fIndex(-1),
	fState(kIdle),
	fType(UrlRequestEvent::kOther),
	fHistoryIndex(-1),
	fIsHtml(false),
	fMethod("GET"),
	fRedirects(0),
	fAlive(std::make_shared<bool>(true))
{
	LinuxRunLoop::Main().AddSource(this);
	fValidity.Create();
}

LinuxBrowserCore::~LinuxBrowserCore()
{
	fValidity.Invalidate();
	*fAlive = false;
	LinuxRunLoop::Main().RemoveSource(this);
}

// Replaces whatever was under way but loads nothing yet, so of two calls between pumps the last
// one wins. Method and body are reset here, so callers that repeat or send a POST set them after
// this call.
void
LinuxBrowserCore::Navigate(const std::string& url, int type, int historyIndex, bool isHtml)
{
	Stop();
	fUrl = url;
	fType = type;
	fHistoryIndex = historyIndex;
	fIsHtml = isHtml;
	fMethod = "GET";
	fRequestBody.clear();
	fRedirects = 0;
	fState = kToDecide;
}

// fIndex stays put until Commit, so a refused or failed move leaves the current page as it was.
// History holds no HTML: a page given through LoadHtml is loaded again by its URL.
void
LinuxBrowserCore::Revisit(int historyIndex, int type)
{
	const Page page = fHistory[historyIndex];
	bool isPost = "POST" == page.method;
	Navigate(page.url, isPost ? UrlRequestEvent::kFormResubmit : type, historyIndex, false);
	if (isPost)
	{
		fMethod = page.method;
		fRequestBody = page.body;
	}
}

bool
LinuxBrowserCore::FollowFromPage(int type, const std::string& url, const std::string& method, const std::string& body,
	std::string& error)
{
	if (UrlRequestEvent::kLink != type && UrlRequestEvent::kForm != type && UrlRequestEvent::kFormResubmit != type)
	{
		error = "a page starts only link, form and formResubmit navigations";
		return false;
	}
	if ("GET" != method && "POST" != method)
	{
		error = "a form's method is GET or POST";
		return false;
	}
	// A relative URL resolves against the page shown, or against the last requested URL while
	// nothing has been committed.
	std::string target = BrowserUrl::Resolve(fIndex >= 0 ? GetUrl() : fUrl, url);
	// With the body "q=1", "list#top" becomes "list?q=1" and "list?p=2" becomes "list?p=2&q=1".
	// The fragment goes first, since text added behind it would belong to it.
	if ("GET" == method && !body.empty())
	{
		// A GET form sends its fields in the query.
		target = BrowserUrl::WithoutFragment(target) + (std::string::npos == target.find('?') ? "?" : "&") + body;
	}
	Navigate(target, type, -1, false);
	if ("POST" == method)
	{
		fMethod = method;
		fRequestBody = body;
	}
	return true;
}

void
LinuxBrowserCore::LoadUrl(const char* url)
{
	Navigate(url ? url : "", UrlRequestEvent::kOther, -1, false);
	fBody.clear();
}

void
LinuxBrowserCore::LoadHtml(const char* html, const char* baseUrl)
{
	Navigate(baseUrl ? baseUrl : "about:blank", UrlRequestEvent::kOther, -1, true);
	fBody = html ? html : "";
}

void
LinuxBrowserCore::Stop()
{
	if (fTransfer)
	{
		fTransfer->Cancel();
		fTransfer.reset();
	}
	fState = kIdle;
}

void
LinuxBrowserCore::Reload()
{
	if (fIndex >= 0)
	{
		Revisit(fIndex, UrlRequestEvent::kReload);
	}
}

bool
LinuxBrowserCore::GoBack()
{
	if (!CanGoBack())
	{
		return false;
	}
	Revisit(fIndex - 1, UrlRequestEvent::kHistory);
	return true;
}

bool
LinuxBrowserCore::GoForward()
{
	if (!CanGoForward())
	{
		return false;
	}
	Revisit(fIndex + 1, UrlRequestEvent::kHistory);
	return true;
}

void
LinuxBrowserCore::Pump()
{
	if (kToDecide != fState)
	{
		return;
	}
	// Set before the client is asked, so that a navigation it starts from the callback shows up as
	// kToDecide afterwards and this one is dropped.
	fState = kIdle;
	std::string url = fUrl;
	int type = fType;
	// This copy keeps the shared flag readable even when the client deletes the core in the
	// callback.
	std::shared_ptr<bool> alive = fAlive;
	bool allowed = fClient ? fClient->DecideNavigation(url.c_str(), type) : true;
	if (!*alive)
	{
		return;
	}
	// The client may have started another navigation or stopped this one.
	if (!allowed || kIdle != fState || url != fUrl)
	{
		return;
	}
	Start();
}

void
LinuxBrowserCore::Start()
{
	std::string current = GetUrl();
	// A reload or a POST has to reach its source again, even when the URLs differ by no more than
	// a fragment.
	bool isResend = UrlRequestEvent::kReload == fType || "POST" == fMethod;
	if (!fIsHtml && !isResend && BrowserUrl::IsFragmentChange(current, fUrl))
	{
		// Same document: no load, no finish.
		Commit();
		return;
	}
	// The empty page every engine knows: it loads with nothing in it.
	if (fIsHtml || 0 == strcasecmp(BrowserUrl::WithoutFragment(fUrl).c_str(), "about:blank"))
	{
		if (!fIsHtml)
		{
			fBody.clear();
		}
		Commit();
		Finish();
		return;
	}
	if (StartsWithNoCase(fUrl, "file://"))
	{
		// The fragment is cut before decoding, so an encoded "%23" stays part of the file name.
		std::string path = DecodePercent(BrowserUrl::WithoutFragment(fUrl.substr(7)));
		size_t query = path.find('?');
		if (std::string::npos != query)
		{
			path.resize(query);
		}
		FILE* file = RegularFile::OpenStream(path.c_str());
		if (!file)
		{
			Fail("The requested file was not found.", kFileNotFoundCode);
			return;
		}
		fBody.clear();
		char buffer[8192];
		size_t n = 0;
		// The size is tested before the read: 32 full buffers of 8192 bytes reach the 262144 kept,
		// and no further one is read.
		while (fBody.size() < kMaxKeptBody && (n = fread(buffer, 1, sizeof(buffer), file)) > 0)
		{
			fBody.append(buffer, n);
		}
		fclose(file);
		Commit();
		Finish();
		return;
	}
	if (StartsWithNoCase(fUrl, "http://") || StartsWithNoCase(fUrl, "https://"))
	{
		HttpRequestOptions options;
		options.url = BrowserUrl::WithoutFragment(fUrl);
		options.method = fMethod;
		options.hasBody = "POST" == fMethod;
		options.body = fRequestBody;
		if (options.hasBody)
		{
			options.headers.push_back(std::make_pair(std::string("Content-Type"), std::string("application/x-www-form-urlencoded")));
		}
		// Redirects are navigations the client hears about.
		options.followRedirects = false;
		fBody.clear();
		fTransfer.reset(new LinuxHttpTransfer(fSession, *this));
		std::string error;
		// When Start returns false no callback will come, so the failure is reported here. A
		// request refused for its characters returns true and arrives through DidFail.
		if (!fTransfer->Start(options, error))
		{
			fTransfer.reset();
			Fail(error.c_str(), kUnsupportedUrlCode);
			return;
		}
		fState = kFetching;
		return;
	}
	Fail("unsupported URL", kUnsupportedUrlCode);
}

void
LinuxBrowserCore::Commit()
{
	Page page = { fUrl, fMethod, fRequestBody };
	// A reload or a move through history overwrites its own entry and keeps the pages after it.
	if (fHistoryIndex >= 0 && fHistoryIndex < (int)fHistory.size())
	{
		fIndex = fHistoryIndex;
		fHistory[fIndex] = page;
		return;
	}
	// A new page drops the pages ahead: with three pages and fIndex 1, two are kept, the new one
	// is added and fIndex becomes 2. With no history fIndex is -1 and the list starts from
	// nothing.
	fHistory.resize(fIndex + 1);
	fHistory.push_back(page);
	fIndex = (int)fHistory.size() - 1;
}

void
LinuxBrowserCore::Finish()
{
	fState = kIdle;
	std::string url = fUrl;
	if (fClient)
	{
		std::shared_ptr<bool> alive = fAlive;
		fClient->DidFinishNavigation(url.c_str());
		if (!*alive)
		{
			return;
		}
	}
	// Only when the client started nothing else.
	if (kIdle == fState && url == fUrl)
	{
		FollowRefresh();
	}
}

void
LinuxBrowserCore::Fail(const char* message, int code)
{
	fState = kIdle;
	if (fClient)
	{
		// The client gets copies, because a navigation it starts replaces fUrl. No member is used
		// after the call, so it needs no check of fAlive.
		std::string url = fUrl;
		std::string text = message ? message : "";
		fClient->DidFailNavigation(url.c_str(), text.c_str(), code);
	}
}

void
LinuxBrowserCore::FollowRefresh()
{
	std::string target = RefreshTarget(fBody);
	if (!target.empty())
	{
		Navigate(BrowserUrl::Resolve(fUrl, target), UrlRequestEvent::kOther, -1, false);
	}
}

void
LinuxBrowserCore::DidReceiveData(LinuxHttpTransfer& transfer, const char* bytes, size_t length)
{
	// Bytes over the limit are dropped while the transfer goes on: with 262000 kept, a chunk of
	// 1000 adds 144.
	if (fBody.size() < kMaxKeptBody)
	{
		fBody.append(bytes, std::min(length, kMaxKeptBody - fBody.size()));
	}
}

bool
LinuxBrowserCore::FollowRedirect(LinuxHttpTransfer& transfer)
{
	int status = transfer.GetStatus();
	const char* location = transfer.GetResponseHeader("Location");
	if (status < 300 || status > 399 || 304 == status || !location || !*location)
	{
		return false;
	}
	// Location points into the transfer, so the target is worked out before the transfer is
	// destroyed below.
	std::string target = BrowserUrl::Resolve(fUrl, location);
	// 307 and 308 send the same request on; the others fetch the new page.
	bool keepsRequest = 307 == status || 308 == status;
	std::string method = keepsRequest ? fMethod : "GET";
	std::string body = keepsRequest ? fRequestBody : std::string();
	// Navigate zeroes the count, so it is carried across in a local: ten redirects are followed
	// and the eleventh fails. The history index goes along too, so that a revisited page that
	// redirects still replaces its own entry.
	int redirects = fRedirects + 1;
	int historyIndex = fHistoryIndex;
	fTransfer.reset();
	if (redirects > kMaxRedirects)
	{
		Fail("too many HTTP redirects", kTooManyRedirectsCode);
		return true;
	}
	Navigate(target, UrlRequestEvent::kOther, historyIndex, false);
	fMethod = method;
	fRequestBody = body;
	fRedirects = redirects;
	return true;
}

void
LinuxBrowserCore::DidFinish(LinuxHttpTransfer& transfer)
{
	// An HTTP error status such as 404 is no failure here: its page is committed and finished like
	// another.
	if (FollowRedirect(transfer))
	{
		return;
	}
	// The transfer may be destroyed inside its own callback, because Deliver uses none of its
	// members after this call.
	fTransfer.reset();
	Commit();
	Finish();
}

void
LinuxBrowserCore::DidFail(LinuxHttpTransfer& transfer, int code, const char* description)
{
	std::string message = description ? description : "";
	fTransfer.reset();
	Fail(message.c_str(), code);
}

} // namespace Kav
