#ifndef Kav_LinuxBrowserCore_H
#define Kav_LinuxBrowserCore_H

#include "Kav_LinuxHttpTransfer.h"
#include "Kav_LinuxRunLoop.h"
#include "Kav_MBrowserCore.h"

#include <memory>
#include <string>
#include <vector>

namespace Kav
{

// The stand-in browser core: pages come from files and http(s) through the
// platform's transfer session, history is kept and the client hears the same
// navigation steps as from a real engine, but nothing is drawn. A page's
// <meta http-equiv="refresh"> is followed as a navigation of type "other",
// the only way a page can move on by itself here.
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
		virtual const char* GetUrl() const override { return fIndex >= 0 ? fHistory[fIndex].c_str() : ""; }
		virtual void DeleteCookies() override {}

		// MHttpTransferClient
		virtual void DidReceiveResponse(LinuxHttpTransfer& transfer) override {}
		virtual void DidReceiveData(LinuxHttpTransfer& transfer, const char* bytes, size_t length) override;
		virtual void DidFinish(LinuxHttpTransfer& transfer) override;
		virtual void DidFail(LinuxHttpTransfer& transfer, int code, const char* description) override;

		// MRunLoopSource: starts what was asked since the last pump.
		virtual void Pump() override;

	public:
		// The page text kept to find a refresh; longer pages are cut.
		static const size_t kMaxKeptBody = 256 * 1024;
		static const int kUnsupportedUrlCode = -1002;
		static const int kFileNotFoundCode = -1100;

	private:
		enum State { kIdle, kToDecide, kFetching };

		// historyIndex -1 adds a page after the current one.
		void Navigate(const std::string& url, int type, int historyIndex, bool isHtml);
		void Start();
		void Commit();
		void Finish();
		void Fail(const char* message, int code);
		void FollowRefresh();

	private:
		LinuxHttpSession& fSession;
		MBrowserCoreClient* fClient;
		std::unique_ptr<LinuxHttpTransfer> fTransfer;
		std::vector<std::string> fHistory;
		int fIndex;

		State fState;
		std::string fUrl;
		int fType;
		int fHistoryIndex;
		bool fIsHtml;
		std::string fBody;
		// Cleared by the destructor, for a client that deletes the core from a
		// callback.
		std::shared_ptr<bool> fAlive;
};

} // namespace Kav

#endif
