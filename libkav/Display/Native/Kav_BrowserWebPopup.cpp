/*
 * Drives a browser core for one pop-up: Show resolves the requested address against a base and
 * loads it, and the core answers through the navigation callbacks, which let the page go on or
 * close it. fIsOpen decides whether Relayout places the page, and fLoadingUrl is the address that
 * passes without a question.
 */
#include "Kav_BrowserWebPopup.h"

#include "Kav_BrowserUrl.h"
#include "Kav_MPlatform.h"
#include "Kav_String.h"

#include <string.h>

namespace Kav
{

BrowserWebPopup::BrowserWebPopup(MBrowserCore* core) :
	fCore(core),
	fDisplay(nullptr),
	fBaseDirectory(-1),
	fIsOpen(false),
	fIsLoading(false),
	fHasBackground(true)
{
	fCore->SetClient(this);
}

BrowserWebPopup::~BrowserWebPopup()
{
	// The core loses its pointer to this object before it is deleted, so its teardown has no
	// client to call.
	fCore->SetClient(nullptr);
	delete fCore;
}

void
BrowserWebPopup::Show(const MPlatform& platform, const char* url)
{
	std::string base;
	if (fBaseDirectory >= 0)
	{
		String path;
		platform.PathForFile(nullptr, fBaseDirectory, MPlatform::kDefaultPathFlags, path);
		if (!path.IsEmpty())
		{
			base = BrowserUrl::FileUrlForDirectory(path.GetString());
		}
	}
	else
	{
		base = fBaseUrl;
	}
	fLoadingUrl = BrowserUrl::Resolve(base, url ? url : "");
	fCore->LoadUrl(fLoadingUrl.c_str());
	fIsLoading = true;
	fIsOpen = true;
	Place();
}

void
BrowserWebPopup::Place()
{
	// Empty bounds: the whole screen.
	Rect bounds = GetStageBounds();
	// Empty bounds skip the conversion and reach the core as they are.
	if (fDisplay && bounds.NotEmpty())
	{
		GetScreenBounds(*fDisplay, bounds);
	}
	fCore->SetScreenBounds(bounds, true);
}

void
BrowserWebPopup::Preinitialize(const Display& display)
{
	PlatformWebPopup::Preinitialize(display);
	fDisplay = &display;
}

void
BrowserWebPopup::Relayout()
{
	if (fIsOpen)
	{
		Place();
	}
}

bool
BrowserWebPopup::Close()
{
	// Taken before the flag is cleared, so a second Close returns false, though it still stops the
	// core.
	bool wasOpen = fIsOpen;
	fCore->Stop();
	fIsLoading = false;
	if (fIsOpen)
	{
		fIsOpen = false;
		fLoadingUrl.clear();
		fCore->SetScreenBounds(Rect(), false);
	}
	return wasOpen;
}

bool
BrowserWebPopup::DecideNavigation(const char* url, int type)
{
	if (fLoadingUrl == url)
	{
		return true;
	}
	if (ShouldLoadUrl(url))
	{
		return true;
	}
	// The callback is dropped before the close, and the false returned afterwards cancels the
	// navigation.
	SetCallback(nullptr);
	Close();
	return false;
}

void
BrowserWebPopup::DidFinishNavigation(const char* url)
{
	fIsLoading = false;
}

void
BrowserWebPopup::DidFailNavigation(const char* url, const char* errorMessage, int errorCode)
{
	fIsLoading = false;
	if (!DidFailLoadUrl(url, errorMessage, errorCode))
	{
		Close();
	}
}

} // namespace Kav
