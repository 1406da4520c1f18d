#ifndef Kav_LinuxWebKitBrowserCore_H
#define Kav_LinuxWebKitBrowserCore_H

#include "Kav_LinuxRunLoop.h"
#include "Kav_MBrowserCore.h"

#include <deque>
#include <memory>
#include <string>

struct SDL_Window;
typedef struct _GtkWidget GtkWidget;
typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitPolicyDecision WebKitPolicyDecision;

namespace Kav
{

// The browser core of a windowed run: a WebKitGTK view in an undecorated GTK
// window of its own that follows the object's rectangle over the host's
// window. The GTK loop is pumped from the host loop; WebKit's navigation
// steps are queued there and handed to the client afterwards, outside GTK's
// signal handlers, so a client may delete the core from any call.
class LinuxWebKitBrowserCore : public MBrowserCore, public MRunLoopSource
{
	public:
		// Whether GTK starts beside the host's window (asked once).
		static bool CanStart();

	public:
		LinuxWebKitBrowserCore(SDL_Window* host);
		virtual ~LinuxWebKitBrowserCore();

		LinuxWebKitBrowserCore(const LinuxWebKitBrowserCore&) = delete;
		LinuxWebKitBrowserCore& operator=(const LinuxWebKitBrowserCore&) = delete;

	public:
		// MBrowserCore
		virtual void SetClient(MBrowserCoreClient* client) override { fClient = client; }
		virtual void LoadUrl(const char* url) override;
		virtual void LoadHtml(const char* html, const char* baseUrl) override;
		virtual void Stop() override;
		virtual void Reload() override;
		virtual bool CanGoBack() const override;
		virtual bool CanGoForward() const override;
		virtual bool GoBack() override;
		virtual bool GoForward() override;
		virtual const char* GetUrl() const override;
		virtual void DeleteCookies() override;
		virtual void SetScreenBounds(const Rect& bounds, bool visible) override;
		// The configuration is the view's WebKitSettings, the page view the
		// WebKitWebView: their GObject properties by name.
		virtual bool GetSetting(SettingScope scope, const char* key, BrowserSetting& out) const override;
		virtual bool SetSetting(SettingScope scope, const char* key, const BrowserSetting& value) override;

		// MRunLoopSource: runs GTK's pending work, then tells the client.
		virtual void Pump() override;

	private:
		struct Step
		{
				enum Kind
				{
					kDecide,
					kFinish,
					kFail
				} kind;
				std::string url;
				int type;
				// Referenced until answered.
				WebKitPolicyDecision* decision;
				std::string message;
				int code;
		};

		// WebKit's signal handlers, which only queue steps.
		friend struct WebKitSignals;

		void Deliver();
		void Place();

	private:
		MBrowserCoreClient* fClient;
		SDL_Window* fHost;
		GtkWidget* fWindow;
		WebKitWebView* fView;
		std::deque<Step> fSteps;
		mutable std::string fUrl;
		// A failed load also ends with "finished", which is not a finish.
		bool fDidFail;
		Rect fBounds;
		bool fIsVisible;
		int fHostX;
		int fHostY;
		std::shared_ptr<bool> fAlive;
};

} // namespace Kav

#endif
