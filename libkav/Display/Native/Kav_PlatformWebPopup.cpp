/*
 * Holds the listener and content rectangle of a web pop-up and turns the rectangle into screen
 * points. Both URL questions go through AskListener with fInCallback raised during the call, so
 * that code reached from the listener can tell where it runs. They differ in the fallback: a load
 * goes ahead unless the listener refuses it, while a failure is answered false unless the listener
 * says otherwise.
 */
#include "Kav_PlatformWebPopup.h"

#include "Kav_Display.h"
#include "Kav_LuaResource.h"
#include "Kav_PlatformDisplayObject.h"
#include "Kav_PlatformWebPopupAdapter.h"
#include "Kav_ServiceEvent.h"

namespace Kav
{

PlatformWebPopup::PlatformWebPopup() :
	fCallback(nullptr),
	fInCallback(false),
	fInverseScaleX(1.0f),
	fInverseScaleY(1.0f)
{
}

PlatformWebPopup::~PlatformWebPopup()
{
	delete fCallback;
}

void
PlatformWebPopup::SetStageBounds(const Rect& bounds)
{
	fStageBounds = bounds;
}

const Rect&
PlatformWebPopup::GetStageBounds() const
{
	return fStageBounds;
}

void
PlatformWebPopup::Preinitialize(const Display& display)
{
	PlatformDisplayObject::CalculateInverseScale(display, fInverseScaleX, fInverseScaleY);
}

void
PlatformWebPopup::GetScreenBounds(const Display& display, Rect& out)
{
	// Computed again on each call, because the display's scale may have changed since
	// Preinitialize.
	PlatformDisplayObject::CalculateInverseScale(display, fInverseScaleX, fInverseScaleY);
	out = GetStageBounds();
	PlatformDisplayObject::CalculateScreenBounds(display, out, fInverseScaleX, fInverseScaleY);
}

bool
PlatformWebPopup::ShouldLoadUrl(const char* url)
{
	if (!fCallback)
	{
		return true;
	}
	fInCallback = true;
	bool answer = PlatformWebPopupAdapter::AskListener(*fCallback, UrlRequestEvent(url, UrlRequestEvent::kUnknown), true);
	fInCallback = false;
	return answer;
}

bool
PlatformWebPopup::DidFailLoadUrl(const char* url, const char* errorMessage, int errorCode)
{
	if (!fCallback)
	{
		return false;
	}
	// Its listener may not reopen or close the pop-up either.
	fInCallback = true;
	bool answer = PlatformWebPopupAdapter::AskListener(*fCallback, UrlRequestEvent(url, errorMessage, errorCode), false);
	fInCallback = false;
	return answer;
}

void
PlatformWebPopup::SetCallback(LuaResource* callback)
{
	// Setting the same listener again must not delete it, or fCallback would dangle.
	if (callback == fCallback)
	{
		return;
	}
	delete fCallback;
	fCallback = callback;
}

} // namespace Kav
