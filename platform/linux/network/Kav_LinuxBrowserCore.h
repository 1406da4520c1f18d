#ifndef Kav_LinuxBrowserCore_H
#define Kav_LinuxBrowserCore_H

#include "Kav_LinuxHttpTransfer.h"
#include "Kav_LinuxRunLoop.h"
#include "Kav_MBrowserCore.h"
#include "Kav_ValidityHandle.h"

#include <memory>
#include <string>
#include <vector>

namespace Kav
{

// The stand-in browser core: pages come from files and http(s) through the
// platform's transfer session, history is kept and the client hears the same
// navigation steps as from a real engine, but nothing is drawn. A page's
// <meta http-equiv="refresh"> and an HTTP redirect are followed as
// navigations of type "other", the ways a page moves on by itself here; what a
// person would do in the page (follow a link, submit a form) comes from
// FollowFromPage, which the host's feed drives. Pages reached by a POSTed form
// are sent again by a reload or a move through history, as "formResubmit".
class LinuxBrowserCore : public MBrowserCore, public MHttpTransferClient, public MRunLoopSource
{
	public:
		LinuxBrowserCore(LinuxHttpSession& session);
		virtual ~LinuxBrowserCore();

	public:
		// MBrowserCore
		virtual void SetClient(MBrowserCoreClient* client) override { fClient = client; }
		virtual void LoadUrl(const char* url) override;
		virtual void LoadHtml(const char* html, const char* baseUrl) override;
		virtual void Stop() override;
		virtual void Reload() override;
		virtual bool CanGoBack() const override { return fIndex > 0; }
		virtual bool CanGoForward() const override { return fIndex + 1 < (int)fHistory.size(); }
		virtual bool GoBack() override;
		virtual bool GoForward() override;
		virtual const char* GetUrl() const override { return fIndex >= 0 ? fHistory[fIndex].url.c_str() : ""; }
		virtual void DeleteCookies() override {}

		// MHttpTransferClient
		virtual void DidReceiveResponse(LinuxHttpTransfer& transfer) override {}
		virtual void DidReceiveData(LinuxHttpTransfer& transfer, const char* bytes, size_t length) override;
		virtual void DidFinish(LinuxHttpTransfer& transfer) override;
		virtual void DidFail(LinuxHttpTransfer& transfer, int code, const char* description) override;

		// MRunLoopSource: starts what was asked since the last pump.
		virtual void Pump() override;

		// A navigation the page itself starts: type is kLink, kForm or
		// kFormResubmit; url is relative to the page shown; a form's method is
		// "GET" or "POST" (with its body). False, with a message, when the
		// type or method is not one a page starts.
		bool FollowFromPage(int type, const std::string& url, const std::string& method, const std::string& body,
			std::string& error);
		// Invalid once the core is gone, for holders of a plain pointer.
		const ValidityHandle& GetValidity() const { return fValidity; }

	public:
		// The page text kept to find a refresh; longer pages are cut.
		static const size_t kMaxKeptBody = 256 * 1024;
		static const int kUnsupportedUrlCode = -1002;
		static const int kFileNotFoundCode = -1100;
		static const int kTooManyRedirectsCode = -1007;
		static const int kMaxRedirects = 10;

	private:
		enum State
		{
			kIdle,
			kToDecide,
			kFetching
		};

		// A page of the history, with the form data it was POSTed with.
		struct Page
		{
				std::string url;
				std::string method;
				std::string body;
		};

		// historyIndex -1 adds a page after the current one.
		void Navigate(const std::string& url, int type, int historyIndex, bool isHtml);
		// To a page of the history: a POSTed one is sent again.
		void Revisit(int historyIndex, int type);
		// A 3xx answer with a Location moves on; false for any other answer.
		bool FollowRedirect(LinuxHttpTransfer& transfer);
		void Start();
		void Commit();
		void Finish();
		void Fail(const char* message, int code);
		void FollowRefresh();

	private:
		LinuxHttpSession& fSession;
		MBrowserCoreClient* fClient;
		std::unique_ptr<LinuxHttpTransfer> fTransfer;
		std::vector<Page> fHistory;
		int fIndex;

		State fState;
		std::string fUrl;
		int fType;
		int fHistoryIndex;
		bool fIsHtml;
		// The request of the navigation under way.
		std::string fMethod;
		std::string fRequestBody;
		int fRedirects;
		std::string fBody;
		// Cleared by the destructor, for a client that deletes the core from a
		// callback.
		std::shared_ptr<bool> fAlive;
		ValidityHandle fValidity;
};

} // namespace Kav

#endif
