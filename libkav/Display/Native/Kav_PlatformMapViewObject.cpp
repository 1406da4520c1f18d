/*
 * Draws a map as a plain ground, grid lines and marker parts around a centre coordinate and two
 * spans in degrees, and turns taps, drags, pinches and wheel notches into changes of that region.
 * State changes go through MarkLookDirty; the next UpdateTransform rebuilds the parts in
 * UpdateLook, and Prepare and Draw then walk the same lists. CoordinateToPoint and
 * PointToCoordinate link the region to local space, and drawing, hit testing and gestures rely on
 * them being inverses. Until Preinitialize has run there is no display and no ground, and the
 * drawing methods do no map work.
 */
#include "Kav_PlatformMapViewObject.h"

#include "Kav_BitmapPaint.h"
#include "Kav_Display.h"
#include "Kav_LuaLibDisplay.h"
#include "Kav_LuaProxy.h"
#include "Kav_LuaProxyVTable.h"
#include "Kav_LuaResource.h"
#include "Kav_Log.h"
#include "Kav_RectObject.h"
#include "Kav_Scene.h"
#include "Kav_ServiceEvent.h"
#include "Kav_ShapeObject.h"
#include "Kav_ShapePath.h"
#include "Kav_StageObject.h"
#include "Kav_TextObject.h"
#include "Kav_TextureFactory.h"
#include "Kav_Time.h"

#include <ctype.h>
#include <math.h>
#include <string.h>

namespace Kav
{

const char PlatformMapViewObject::kGeocodingFile[] = "geocoding.lua";

namespace
{

// Packed colours: red in the lowest byte.
const uint32_t kGroundColors[] = { 0xffe9eff2, 0xff3a5a3a, 0xff3a5a3a };
// Indexed by fMapType like kGroundColors, so fMapType must stay within 0 to 2 or both lookups read
// past the end.
const uint32_t kLineColors[] = { 0xffa8a8a8, 0xff80a080, 0xff60d0e0 };
const uint32_t kPinColor = 0xff3030e0;
const uint32_t kPinRimColor = 0xffffffff;
const uint32_t kCalloutColor = 0xffffffff;
const uint32_t kCalloutRimColor = 0xff909090;
const uint32_t kCalloutTitleColor = 0xff000000;
const uint32_t kCalloutSubtitleColor = 0xff606060;
// From the low byte up this is red 0x00, green 0x7a, blue 0xff.
const uint32_t kUserLocationColor = 0xffff7a00;
// Of the standard text size.
const float kSubtitleScale = 0.8f;

} // namespace

PlatformMapViewObject::PlatformMapViewObject(const Rect& bounds) :
	fHalfWidth(0.5f * (bounds.xMax - bounds.xMin)),
	fHalfHeight(0.5f * (bounds.yMax - bounds.yMin)),
	fNextMarkerId(1),
	fMapType(0),
	fIsZoomEnabled(true),
	fIsScrollEnabled(true),
	// Shown once location use is authorized, as a new map would.
	fIsLocationUpdating(true),
	fLatitude(37.47f),
	fLongitude(122.12f),
	fLatitudeSpan(0.01f),
	fLongitudeSpan(0.01f),
	fPlacesLoaded(false),
	fDisplay(nullptr),
	fNumLines(0),
	fNumPins(0),
	fIsLookDirty(true),
	fHasDrawnLocation(false),
	fDrawnLatitude(0.0),
	fDrawnLongitude(0.0),
	fIsParticipating(false),
	fWasMultitouch(false),
	fSelectedMarker(0),
	fIsCalloutShown(false)
{
	// Local space has its origin in the middle of the map: bounds from 10 to 110 across give
	// fHalfWidth 50 and a shift of 60.
	Translate(0.5f * (bounds.xMin + bounds.xMax), 0.5f * (bounds.yMin + bounds.yMax));
	fValidity.Create();
}

// Once the source is gone GetLocationStatus answers kServicesDisabled, so UpdateObserving finds
// nothing to show and takes the map off the scene, which would otherwise keep a pointer to a
// destroyed object.
PlatformMapViewObject::~PlatformMapViewObject()
{
	// Also leaves the scene's participants.
	SetLocationSource(nullptr);
	fValidity.Invalidate();
	RemoveAllMarkers();
}

bool
PlatformMapViewObject::Initialize()
{
	return true;
}

void
PlatformMapViewObject::GetSelfBounds(Rect& out) const
{
	out.xMin = -fHalfWidth;
	out.yMin = -fHalfHeight;
	out.xMax = fHalfWidth;
	out.yMax = fHalfHeight;
}

void
PlatformMapViewObject::SetSelfBounds(float width, float height)
{
	// A negative size keeps that dimension: width 200 with height -1 sets fHalfWidth to 100 and
	// leaves fHalfHeight alone.
	if (width >= 0.0f)
	{
		fHalfWidth = 0.5f * width;
	}
	if (height >= 0.0f)
	{
		fHalfHeight = 0.5f * height;
	}
	// The spans are not touched, so the same region is stretched over the new size.
	MarkLookDirty();
	Invalidate(kGeometryFlag | kTransformFlag | kStageBoundsFlag);
	InvalidateAncestorBounds();
}

// Drawing ---------------------------------------------------------------------

void
PlatformMapViewObject::Preinitialize(const Display& display)
{
	PlatformDisplayObject::Preinitialize(display);
	fDisplay = const_cast<Display*>(&display);
	fGround.reset(RectObject::NewRect(display.GetAllocator(), 2.0f * fHalfWidth, 2.0f * fHalfHeight));
	fGround->SetFill(LuaLibDisplay::NewColorPaint(*fDisplay, kGroundColors[0]));
	// A location source set earlier could not bring the map into the scene, because
	// UpdateObserving skips that step while fDisplay is null; this call makes up for it.
	UpdateObserving();
	MarkLookDirty();
}

void
PlatformMapViewObject::MarkLookDirty()
{
	fIsLookDirty = true;
	// The rebuild hangs on UpdateTransform, so the transform is invalidated even when the map
	// itself has not moved.
	Invalidate(kTransformFlag);
}

RectObject&
PlatformMapViewObject::LineAt(size_t index)
{
	// The pool grows by one line at most, so index may not exceed fLines.size(); AddGridLine keeps
	// to that by counting fNumLines up from 0.
	if (index >= fLines.size())
	{
		fLines.emplace_back(RectObject::NewRect(fDisplay->GetAllocator(), kGridLineWidth, kGridLineWidth));
		fLines.back()->SetFill(LuaLibDisplay::NewColorPaint(*fDisplay, kLineColors[0]));
	}
	return *fLines[index];
}

ShapeObject&
PlatformMapViewObject::PinAt(size_t index)
{
	if (index >= fPins.size())
	{
		fPins.emplace_back(new ShapeObject(ShapePath::NewCircle(fDisplay->GetAllocator(), kPinRadius)));
		ShapeObject& pin = *fPins.back();
		// Pin colours do not depend on the map type, so setting them once at creation is enough,
		// unlike those of the lines.
		pin.SetFill(LuaLibDisplay::NewColorPaint(*fDisplay, kPinColor));
		pin.SetStroke(LuaLibDisplay::NewColorPaint(*fDisplay, kPinRimColor));
		pin.SetInnerStrokeWidth(1);
	}
	return *fPins[index];
}

namespace
{

// The spacing of 1, 2 or 5 times a power of ten that gives a few lines over
// the span.
double
GridStep(double span, int maxLines)
{
	// With 12 lines at most a span of 0.01 wants a step of about 0.00167; the power is 0.001,
	// factor 1 is too small and factor 2 gives 0.002. The step is at least a sixth of the span,
	// which leaves about seven lines at most.
	double wanted = span / (maxLines / 2);
	// Written as a negated comparison so that NaN is caught together with zero and negative spans;
	// AddGridLines draws nothing for a step of 0.
	if (!(wanted > 0.0) || !isfinite(wanted))
	{
		return 0.0;
	}
	double power = pow(10.0, floor(log10(wanted)));
	for (double factor : { 1.0, 2.0, 5.0, 10.0 })
	{
		if (factor * power >= wanted)
		{
			return factor * power;
		}
	}
	// Rounding in log10 and pow could leave even the last factor just below wanted, so the loop
	// needs this way out.
	return 10.0 * power;
}

} // namespace

void
PlatformMapViewObject::UpdateLook()
{
	// Without a ground the flag stays raised, so a change made before Preinitialize is not lost.
	if (!fIsLookDirty || !fGround)
	{
		return;
	}
	fIsLookDirty = false;
	fGround->SetSelfBounds(2.0f * fHalfWidth, 2.0f * fHalfHeight);
	fGround->SetFillColor(kGroundColors[fMapType]);
	UpdateGrid();
	UpdateMarkers();
}

// Meridians, then parallels, over the spans shown.
void
PlatformMapViewObject::UpdateGrid()
{
	fNumLines = 0;
	AddGridLines(fLongitude - 0.5 * fLongitudeSpan, fLongitude + 0.5 * fLongitudeSpan, GridStep(fLongitudeSpan, kMaxGridLines), true);
	AddGridLines(fLatitude - 0.5 * fLatitudeSpan, fLatitude + 0.5 * fLatitudeSpan, GridStep(fLatitudeSpan, kMaxGridLines), false);
}

// A line at each multiple of step from from to to, kMaxGridLines at most.
void
PlatformMapViewObject::AddGridLines(double from, double to, double step, bool isMeridian)
{
	if (!(step > 0.0))
	{
		return;
	}
	// Counting in whole multiples ties the lines to round coordinates, so they travel with the map
	// when it is dragged. From 37.465 to 37.475 with step 0.002, k runs from 18733 to 18737,
	// giving lines from 37.466 to 37.474.
	double first = ceil(from / step);
	double last = floor(to / step);
	for (double k = first; k <= last && k - first < kMaxGridLines; k += 1.0)
	{
		// Multiplying, instead of adding step again and again, keeps rounding errors from piling
		// up.
		AddGridLine(k * step, isMeridian);
	}
}

// The meridian of that longitude or the parallel of that latitude.
void
PlatformMapViewObject::AddGridLine(double value, bool isMeridian)
{
	float x = 0.0f;
	float y = 0.0f;
	// The other coordinate is filled with the region's centre, and its result goes unused because
	// the line spans the whole map that way.
	CoordinateToPoint(isMeridian ? fLatitude : value, isMeridian ? value : fLongitude, x, y);
	RectObject& line = LineAt(fNumLines++);
	if (isMeridian)
	{
		line.SetSelfBounds(kGridLineWidth, 2.0f * fHalfHeight);
		line.MoveTo(x, 0.0f);
	}
	else
	{
		line.SetSelfBounds(2.0f * fHalfWidth, kGridLineWidth);
		line.MoveTo(0.0f, y);
	}
	// A reused line may still have the colour of another map type.
	line.SetFillColor(kLineColors[fMapType]);
}

// The user's dot, the markers and the selected marker's callout, in drawing
// order. Markers whose coordinate lies outside the map are not drawn.
void
PlatformMapViewObject::UpdateMarkers()
{
	fNumPins = 0;
	// The list holds plain pointers into the pools and the markers' images, so it is rebuilt from
	// nothing and not patched.
	fMarkerParts.clear();
	UpdateUserDot();
	fIsCalloutShown = false;
	// The map is ordered by id, so a higher id is drawn over a lower one; MarkerAt walks it
	// backwards to match.
	for (const auto& entry : fMarkers)
	{
		float x = 0.0f;
		float y = 0.0f;
		CoordinateToPoint(entry.second.latitude, entry.second.longitude, x, y);
		if (!IsInside(x, y))
		{
			continue;
		}
		float top = PlaceMarker(entry.second, x, y);
		// A callout needs a title, as on a device.
		if (entry.first == fSelectedMarker && !entry.second.title.empty())
		{
			UpdateCallout(x, top);
		}
	}
	// The callout joins after the loop so that it covers markers with higher ids than the selected
	// one.
	if (fIsCalloutShown)
	{
		AddCalloutParts();
	}
}

// The marker's image, or a pin, standing on the point; returns the top of
// what stands there.
float
PlatformMapViewObject::PlaceMarker(const Marker& marker, float x, float y)
{
	RectObject* image = marker.image.get();
	if (!image)
	{
		ShapeObject& pin = PinAt(fNumPins++);
		// A pin is centred on the coordinate: at y = 100 its top is 94.
		pin.MoveTo(x, y);
		fMarkerParts.push_back(&pin);
		return y - kPinRadius;
	}
	Rect bounds;
	image->GetSelfBounds(bounds);
	// Y grows downwards, so an image 40 high at y = 100 gets its centre at 80, its bottom edge
	// touches the point, and 60 is returned as its top.
	image->MoveTo(x, y - 0.5f * bounds.Height());
	fMarkerParts.push_back(image);
	return y - bounds.Height();
}

void
PlatformMapViewObject::AddCalloutParts()
{
	fMarkerParts.push_back(fCallout.get());
	fMarkerParts.push_back(fCalloutTitle.get());
	// UpdateCallout prepares no bitmap for an empty subtitle, so that text must stay out of the
	// drawn parts.
	if (fCalloutSubtitle->GetText()[0])
	{
		fMarkerParts.push_back(fCalloutSubtitle.get());
	}
}

// A blue dot in a white rim under the markers, as a phone's map shows where
// its user is.
void
PlatformMapViewObject::UpdateUserDot()
{
	UserLocation location;
	float x = 0.0f;
	float y = 0.0f;
	fHasDrawnLocation = GetUserLocationPoint(location, x, y);
	if (!fHasDrawnLocation)
	{
		return;
	}
	// Remembered even if the dot falls outside the map; otherwise UpdateFrame would take the same
	// fix for a new one and ask for a rebuild each frame.
	fDrawnLatitude = location.latitude;
	fDrawnLongitude = location.longitude;
	if (!IsInside(x, y))
	{
		return;
	}
	if (!fUserDot)
	{
		fUserDot.reset(new ShapeObject(ShapePath::NewCircle(fDisplay->GetAllocator(), kUserLocationRadius)));
		fUserDot->SetFill(LuaLibDisplay::NewColorPaint(*fDisplay, kUserLocationColor));
		fUserDot->SetStroke(LuaLibDisplay::NewColorPaint(*fDisplay, kPinRimColor));
		fUserDot->SetInnerStrokeWidth((int)kUserLocationRimWidth);
	}
	fUserDot->MoveTo(x, y);
	fMarkerParts.push_back(fUserDot.get());
}

bool
PlatformMapViewObject::GetUserLocationPoint(UserLocation& location, float& x, float& y) const
{
	// The order matters: ShowsUserLocation is false without a source, which guards the pointer
	// used after it.
	if (!ShowsUserLocation() || !fLocationSource->GetLocation(location))
	{
		return false;
	}
	CoordinateToPoint(location.latitude, location.longitude, x, y);
	return true;
}

void
PlatformMapViewObject::UpdateFrame()
{
	UserLocation location;
	float x = 0.0f;
	float y = 0.0f;
	bool hasLocation = GetUserLocationPoint(location, x, y);
	// Redraws when a fix appears, goes away or changes its coordinate; a fix that differs only in
	// accuracy, speed or time leaves the look as it is.
	if (hasLocation != fHasDrawnLocation
		|| (hasLocation && (location.latitude != fDrawnLatitude || location.longitude != fDrawnLongitude)))
	{
		MarkLookDirty();
	}
}

// The bubble stands above the marker, its title over its subtitle.
void
PlatformMapViewObject::UpdateCallout(float x, float markerTop)
{
	// Indexing with an unknown id would insert an empty marker, so call this only while
	// fSelectedMarker is in fMarkers. UpdateMarkers does so from that marker's own entry.
	const Marker& marker = fMarkers[fSelectedMarker];
	// The parts are made at the first callout and then reused with new texts; the 1 by 1 size is
	// replaced below.
	if (!fCallout)
	{
		fCallout.reset(RectObject::NewRect(fDisplay->GetAllocator(), 1.0f, 1.0f));
		fCallout->SetFill(LuaLibDisplay::NewColorPaint(*fDisplay, kCalloutColor));
		fCallout->SetStroke(LuaLibDisplay::NewColorPaint(*fDisplay, kCalloutRimColor));
		fCallout->SetInnerStrokeWidth(1);
		fCalloutTitle.reset(new TextObject(*fDisplay, "", nullptr, "center", 0.0f, 0.0f));
		fCalloutTitle->SetFillColor(kCalloutTitleColor);
		fCalloutSubtitle.reset(new TextObject(*fDisplay, "", nullptr, "center", 0.0f, 0.0f));
		fCalloutSubtitle->SetSize(kSubtitleScale * fCalloutTitle->GetSize());
		fCalloutSubtitle->SetFillColor(kCalloutSubtitleColor);
	}
	fCalloutTitle->SetText(marker.title.c_str());
	fCalloutSubtitle->SetText(marker.subtitle.c_str());
	// The texts have no fixed width or height, so the bitmap is ensured before the bounds are
	// read.
	fCalloutTitle->EnsureBitmap();
	Rect titleBounds;
	fCalloutTitle->GetSelfBounds(titleBounds);
	Rect subtitleBounds;
	bool hasSubtitle = !marker.subtitle.empty();
	if (hasSubtitle)
	{
		fCalloutSubtitle->EnsureBitmap();
		fCalloutSubtitle->GetSelfBounds(subtitleBounds);
	}
	float titleHeight = titleBounds.Height();
	float subtitleHeight = hasSubtitle ? subtitleBounds.Height() : 0.0f;
	float width = fmaxf(titleBounds.Width(), hasSubtitle ? subtitleBounds.Width() : 0.0f) + 2.0f * kCalloutPadding;
	float height = titleHeight + subtitleHeight + 2.0f * kCalloutPadding;
	// For a marker top of 94, a title 16 high and a subtitle 12 high, the bubble is 40 high with
	// its bottom at 90 and its centre at 70; the title is centred at 64 and the subtitle at 78.
	float bottom = markerTop - kCalloutGap;
	fCallout->SetSelfBounds(width, height);
	fCallout->MoveTo(x, bottom - 0.5f * height);
	fCalloutTitle->MoveTo(x, bottom - height + kCalloutPadding + 0.5f * titleHeight);
	fCalloutSubtitle->MoveTo(x, bottom - kCalloutPadding - 0.5f * subtitleHeight);
	fIsCalloutShown = true;
}

bool
PlatformMapViewObject::UpdateTransform(const Matrix& parentContentMatrix)
{
	bool updated = PlatformDisplayObject::UpdateTransform(parentContentMatrix);
	if (!fGround)
	{
		return updated;
	}
	// Runs before the parts' transforms are computed, since it moves parts and fills the lists
	// walked below; later, the new positions would miss this pass.
	UpdateLook();
	UpdatePartTransform(*fGround, updated);
	// Lines beyond fNumLines are left in the pool from a denser grid and do not belong to the
	// current one.
	for (size_t i = 0; i < fNumLines; ++i)
	{
		UpdatePartTransform(*fLines[i], updated);
	}
	for (DisplayObject* part : fMarkerParts)
	{
		UpdatePartTransform(*part, updated);
	}
	return updated;
}

void
PlatformMapViewObject::Prepare(const Display& display)
{
	PlatformDisplayObject::Prepare(display);
	if (!fGround)
	{
		return;
	}
	fGround->Prepare(display);
	for (size_t i = 0; i < fNumLines; ++i)
	{
		fLines[i]->Prepare(display);
	}
	for (DisplayObject* part : fMarkerParts)
	{
		part->Prepare(display);
	}
}

// Being const, this rebuilds nothing and depends on the lists UpdateTransform left; later entries
// cover earlier ones.
void
PlatformMapViewObject::Draw(Renderer& renderer) const
{
	if (!fGround || !IsViewShown())
	{
		return;
	}
	fGround->Draw(renderer);
	for (size_t i = 0; i < fNumLines; ++i)
	{
		fLines[i]->Draw(renderer);
	}
	for (DisplayObject* part : fMarkerParts)
	{
		part->Draw(renderer);
	}
}

// With the centre at 37.47, a span of 0.01 and a half height of 100, latitude 37.4725 lands at y =
// -50, halfway to the top edge.
void
PlatformMapViewObject::CoordinateToPoint(double latitude, double longitude, float& x, float& y) const
{
	// North is up; a zero span puts everything on the centre line.
	x = fLongitudeSpan > 0.0f ? (float)((longitude - fLongitude) / fLongitudeSpan * 2.0 * fHalfWidth) : 0.0f;
	y = fLatitudeSpan > 0.0f ? (float)((fLatitude - latitude) / fLatitudeSpan * 2.0 * fHalfHeight) : 0.0f;
}

void
PlatformMapViewObject::PointToCoordinate(float x, float y, double& latitude, double& longitude) const
{
	// A map without width or height answers with its centre coordinate instead of dividing by
	// zero.
	longitude = fLongitude + (fHalfWidth > 0.0f ? x / (2.0 * fHalfWidth) * fLongitudeSpan : 0.0);
	latitude = fLatitude - (fHalfHeight > 0.0f ? y / (2.0 * fHalfHeight) * fLatitudeSpan : 0.0);
}

// Taps ------------------------------------------------------------------------

bool
PlatformMapViewObject::ContainsScreenPoint(float x, float y)
{
	if (!IsVisible() || !IsViewShown() || !GetStage())
	{
		return false;
	}
	Rect bounds;
	GetScreenBounds(bounds);
	return bounds.NotEmpty() && bounds.HitTest(x, y);
}

int
PlatformMapViewObject::MarkerAt(float x, float y) const
{
	// The latest marker is drawn on top, so it is found first.
	for (auto it = fMarkers.rbegin(); it != fMarkers.rend(); ++it)
	{
		// Skipping lets the tap reach a lower marker that takes taps, or else the map.
		if (!it->second.takesTaps)
		{
			continue;
		}
		float px = 0.0f;
		float py = 0.0f;
		CoordinateToPoint(it->second.latitude, it->second.longitude, px, py);
		// The same test as in UpdateMarkers, so a marker that is not drawn cannot be tapped.
		if (!IsInside(px, py))
		{
			continue;
		}
		// An image is hit anywhere in the rectangle PlaceMarker gives it, so the two must change
		// together. A pin is hit within 12 units though drawn with a radius of 6, which allows for
		// an inexact finger.
		if (const RectObject* image = it->second.image.get())
		{
			Rect bounds;
			image->GetSelfBounds(bounds);
			if (fabsf(x - px) <= 0.5f * bounds.Width() && y <= py && y >= py - bounds.Height())
			{
				return it->first;
			}
		}
		else if ((px - x) * (px - x) + (py - y) * (py - y) <= kPinTapRadius * kPinTapRadius)
		{
			return it->first;
		}
	}
	// Ids start at 1, which leaves 0 free to mean no marker here and in fSelectedMarker.
	return 0;
}

void
PlatformMapViewObject::Select(int id)
{
	if (id != fSelectedMarker)
	{
		fSelectedMarker = id;
		MarkLookDirty();
	}
}

void
PlatformMapViewObject::Tap(float x, float y)
{
	Vertex2 point;
	if (!ScreenToLocal(x, y, point))
	{
		return;
	}
	int id = MarkerAt(point.x, point.y);
	if (id > 0)
	{
		Select(id);
		// The listener may remove the marker or the map: nothing of either is
		// touched after the call.
		const Marker& marker = fMarkers[id];
		// Copying the pointer keeps the listener alive if the marker is erased during the event.
		// The event itself is built from the marker before dispatch begins.
		std::shared_ptr<LuaResource> listener = marker.listener;
		if (listener)
		{
			listener->DispatchEvent(MapMarkerEvent(id, marker.latitude, marker.longitude));
		}
		return;
	}
	// The selection is cleared before the event goes out, because the listener may remove the map.
	Select(0);
	double latitude = 0.0;
	double longitude = 0.0;
	PointToCoordinate(point.x, point.y, latitude, longitude);
	DispatchEventWithTarget(MapLocationEvent((float)latitude, (float)longitude));
}

// Gestures --------------------------------------------------------------------

void
PlatformMapViewObject::TouchBegan(int64_t finger, float x, float y)
{
	Vertex2 point;
	// A finger that cannot be placed in local space is not recorded, so its later moves and lift
	// are ignored.
	if (!ScreenToLocal(x, y, point))
	{
		return;
	}
	fFingers[finger] = Finger{ point, point, false };
	if (fFingers.size() > 1)
	{
		// Stays set until the last finger is up, so the finger left over from a pinch does not tap
		// when it lifts.
		fWasMultitouch = true;
	}
}

void
PlatformMapViewObject::TouchMoved(int64_t finger, float x, float y)
{
	auto it = fFingers.find(finger);
	Vertex2 point;
	if (it == fFingers.end() || !ScreenToLocal(x, y, point))
	{
		return;
	}
	Finger& moved = it->second;
	if (fFingers.size() == 2)
	{
		// Moves arrive for one finger at a time, so each is a small pinch in which the other
		// finger stands still at its last point.
		const Finger& other = fFingers.begin() == it ? std::next(it)->second : fFingers.begin()->second;
		// When the other finger lifts, this one goes on panning without having to pass the slop
		// again.
		moved.isDragging = true;
		Pinch(moved.last, other.last, point, other.last);
		moved.last = point;
		return;
	}
	if (fFingers.size() > 2)
	{
		// Three or more fingers move nothing, but the point is kept up to date so the map does not
		// jump when the count drops to two.
		moved.last = point;
		return;
	}
	if (!moved.isDragging)
	{
		// The slop is measured on the screen, whatever the map's scale.
		float sx = 1.0f;
		float sy = 1.0f;
		if (StageObject* stage = GetStage())
		{
			stage->GetDisplay().CalculateContentToScreenScale(sx, sy);
		}
		// Dividing by the scale turns local units into pixels: at a scale of 0.5, a move of 6
		// units counts as 12 pixels and passes the slop of 10.
		float dx = (point.x - moved.start.x) / (sx > 0.0f ? sx : 1.0f);
		float dy = (point.y - moved.start.y) / (sy > 0.0f ? sy : 1.0f);
		if (dx * dx + dy * dy <= kDragSlop * kDragSlop)
		{
			// The last point is not advanced here, so the first pan also covers the distance moved
			// within the slop.
			return;
		}
		// Set even with scrolling off, so a swipe over a fixed map does not end as a tap.
		moved.isDragging = true;
	}
	if (fIsScrollEnabled)
	{
		Pan(moved.last, point);
	}
	moved.last = point;
}

void
PlatformMapViewObject::TouchEnded(int64_t finger, float x, float y, bool isCancelled)
{
	auto it = fFingers.find(finger);
	if (it == fFingers.end())
	{
		return;
	}
	// Worked out before the finger is erased and fWasMultitouch is reset, as it needs both.
	bool isTap = !isCancelled && !it->second.isDragging && !fWasMultitouch;
	fFingers.erase(it);
	if (fFingers.empty())
	{
		fWasMultitouch = false;
	}
	// The tap comes last because its listener may remove the map.
	if (isTap)
	{
		Tap(x, y);
	}
}

void
PlatformMapViewObject::KeepUnder(double latitude, double longitude, const Vertex2& point)
{
	// Solves PointToCoordinate for the centre: in a map 200 wide with a span of 0.01, holding
	// longitude 122.12 at x = 50 puts the centre at 122.1175.
	fLongitude = (float)(longitude - (fHalfWidth > 0.0f ? point.x / (2.0 * fHalfWidth) * fLongitudeSpan : 0.0));
	fLatitude = (float)(latitude + (fHalfHeight > 0.0f ? point.y / (2.0 * fHalfHeight) * fLatitudeSpan : 0.0));
	MarkLookDirty();
}

// The coordinate under the finger stays under it.
void
PlatformMapViewObject::Pan(const Vertex2& from, const Vertex2& to)
{
	double latitude = 0.0;
	double longitude = 0.0;
	PointToCoordinate(from.x, from.y, latitude, longitude);
	KeepUnder(latitude, longitude, to);
}

// The spans follow the fingers' distance and the coordinate under their
// midpoint follows the midpoint.
void
PlatformMapViewObject::Pinch(const Vertex2& from0, const Vertex2& from1, const Vertex2& to0, const Vertex2& to1)
{
	Vertex2 fromMiddle = { 0.5f * (from0.x + from1.x), 0.5f * (from0.y + from1.y) };
	Vertex2 toMiddle = { 0.5f * (to0.x + to1.x), 0.5f * (to0.y + to1.y) };
	// Fingers going from 100 to 200 apart give a factor of 0.5 and halve the spans. If they
	// coincide before or after, the factor is 1 and only the midpoint counts.
	float before = hypotf(from0.x - from1.x, from0.y - from1.y);
	float after = hypotf(to0.x - to1.x, to0.y - to1.y);
	// Apart zooms in: the region shrinks.
	ZoomAbout(fromMiddle, toMiddle, before > 0.0f && after > 0.0f ? before / after : 1.0f);
}

void
PlatformMapViewObject::Wheel(float x, float y, float notches)
{
	Vertex2 point;
	if (!ScreenToLocal(x, y, point) || !isfinite(notches))
	{
		return;
	}
	// One notch up gives 0.5, one down gives 2, and half a notch up about 0.71.
	ZoomAbout(point, point, powf(kWheelZoom, -notches));
}

// With scrolling off the zoom keeps the map's centre instead.
void
PlatformMapViewObject::ZoomAbout(Vertex2 from, Vertex2 to, float factor)
{
	if (!fIsScrollEnabled)
	{
		from = to = kVertex2Zero;
	}
	double latitude = 0.0;
	double longitude = 0.0;
	// Read before the spans change, since afterwards the same point would stand for another
	// coordinate.
	PointToCoordinate(from.x, from.y, latitude, longitude);
	if (fIsZoomEnabled && factor > 0.0f)
	{
		// The spans are clamped separately, so their ratio can change at the limits: 100 by 300
		// with factor 2 becomes 180 by 360.
		fLatitudeSpan = fminf(fmaxf(fLatitudeSpan * factor, kMinSpan), kMaxLatitudeSpan);
		fLongitudeSpan = fminf(fmaxf(fLongitudeSpan * factor, kMinSpan), kMaxLongitudeSpan);
	}
	// Runs with zooming off as well, so two fingers can still move the region.
	KeepUnder(latitude, longitude, to);
}

const LuaProxyVTable&
PlatformMapViewObject::ProxyVTable() const
{
	return GetMapViewObjectProxyVTable();
}

bool
PlatformMapViewObject::RemoveMarker(int id)
{
	auto it = fMarkers.find(id);
	if (it == fMarkers.end())
	{
		return false;
	}
	// fMarkerParts may point at this image until the next rebuild, so it must outlive the marker.
	if (it->second.image)
	{
		fRetiredImages.push_back(it->second.image);
	}
	fMarkers.erase(it);
	if (id == fSelectedMarker)
	{
		fSelectedMarker = 0;
	}
	MarkLookDirty();
	return true;
}

void
PlatformMapViewObject::RemoveAllMarkers()
{
	for (const auto& entry : fMarkers)
	{
		if (entry.second.image)
		{
			fRetiredImages.push_back(entry.second.image);
		}
	}
	fMarkers.clear();
	// The selection must not outlast its marker; fNextMarkerId is left as it is.
	fSelectedMarker = 0;
	MarkLookDirty();
}

int
PlatformMapViewObject::GetLocationStatus() const
{
	return fLocationSource ? fLocationSource->GetStatus() : kServicesDisabled;
}

bool
PlatformMapViewObject::ShowsUserLocation() const
{
	return fIsLocationUpdating && GetLocationStatus() > kDenied;
}

void
PlatformMapViewObject::UpdateObserving()
{
	// Depends on the switch, the source's status and fDisplay, so this has to run again after a
	// change to them.
	bool shows = ShowsUserLocation();
	if (fLocationSource)
	{
		fLocationSource->SetObserving(this, shows);
	}
	// fIsParticipating remembers what the scene was told, so adding and removing stay paired
	// however often this is called.
	if (fDisplay && shows != fIsParticipating)
	{
		fIsParticipating = shows;
		if (shows)
		{
			fDisplay->GetScene().AddParticipant(this);
		}
		else
		{
			fDisplay->GetScene().RemoveParticipant(this);
		}
	}
}

void
PlatformMapViewObject::SetLocationSource(LocationSource* source)
{
	if (fLocationSource)
	{
		// The old source is told to stop before reset destroys it.
		fLocationSource->SetObserving(this, false);
	}
	fLocationSource.reset(source);
	UpdateObserving();
}

void
PlatformMapViewObject::SetRegion(double latitude, double longitude, double latitudeSpan, double longitudeSpan)
{
	fLatitude = (float)latitude;
	fLongitude = (float)longitude;
	// If either span is negative or NaN, both are kept and only the centre moves. Zero is
	// accepted, unlike in ZoomAbout, which raises it to kMinSpan.
	if (latitudeSpan >= 0.0 && longitudeSpan >= 0.0)
	{
		fLatitudeSpan = (float)latitudeSpan;
		fLongitudeSpan = (float)longitudeSpan;
	}
	MarkLookDirty();
}

// The original waited, running the run loop, until an answer came, which
// might be never; here the wait is cut off after timeout seconds and the call
// answers as for no result.
const PlatformMapViewObject::Place*
PlatformMapViewObject::WaitForAddress(lua_State* L, const char* address, double timeout)
{
	const Place* place = FindAddress(L, address);
	if (!place)
	{
		return nullptr;
	}
	const uint64_t kSliceTicks = (uint64_t)(kAddressWaitSlice * 1e9);
	double limit = timeout < place->delay ? timeout : place->delay;
	// A delay of 0.25 seconds takes 3 slices, 0 takes none, and an endless one with a timeout of
	// 30 takes 300. The small subtraction keeps a quotient that rounding left just above a whole
	// number from costing an extra slice.
	int slices = (int)ceil(limit / kAddressWaitSlice - 1e-9);
	for (int i = 0; i < slices; ++i)
	{
		Kav_SleepAbsolute(kSliceTicks);
	}
	// Checked after the sleep, so an answer that comes too late still costs the full timeout; a
	// delay equal to the timeout is in time.
	if (place->delay > timeout)
	{
		OrvaneLog("WARNING: getAddressLocation: no answer for \"%s\" within %g seconds.\n", address, timeout);
		return nullptr;
	}
	return place;
}

const PlatformMapViewObject::Place*
PlatformMapViewObject::FindNearest(lua_State* L, double latitude, double longitude)
{
	if (!fPlacesLoaded)
	{
		LoadPlaces(L);
	}
	const Place* nearest = nullptr;
	// Distances stay squared, and degrees of latitude and longitude count alike: offsets of 0.003
	// and 0.004 make 0.005, which is within reach.
	double best = kNearbyDegrees * kNearbyDegrees;
	for (const auto& entry : fPlaces)
	{
		double dy = entry.second.latitude - latitude;
		double dx = entry.second.longitude - longitude;
		double distance = dx * dx + dy * dy;
		// With equal distances the place later in key order wins.
		if (distance <= best)
		{
			best = distance;
			nearest = &entry.second;
		}
	}
	// Points into fPlaces, so it holds only as long as that entry does.
	return nearest;
}

} // namespace Kav
