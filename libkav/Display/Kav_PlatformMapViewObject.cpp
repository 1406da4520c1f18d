/*
 * Emulates a native map: draws a ground, a grid of latitudes and longitudes, markers and a
 * callout, and answers address lookups from a Lua list of places. Changes of region, type, size or
 * markers mark the look dirty; UpdateTransform rebuilds the parts, and Prepare and Draw then walk
 * the same parts. Touches come in screen points and turn into pans, pinches or taps in the map's
 * own coordinates. Lookups with a listener are answered through a scheduler task. Parts need the
 * display that Preinitialize stores, so nothing is built before it.
 */
#include "Kav_PlatformMapViewObject.h"

#include "Kav_BitmapPaint.h"
#include "Kav_Display.h"
#include "Kav_HitEvent.h"
#include "Kav_Lua.h"
#include "Kav_LuaContext.h"
#include "Kav_LuaLibDisplay.h"
#include "Kav_LuaLibSystem.h"
#include "Kav_LuaProxy.h"
#include "Kav_LuaProxyVTable.h"
#include "Kav_LuaResource.h"
#include "Kav_Log.h"
#include "Kav_MPlatform.h"
#include "Kav_RectObject.h"
#include "Kav_Runtime.h"
#include "Kav_Scheduler.h"
#include "Kav_ServiceEvent.h"
#include "Kav_ShapeObject.h"
#include "Kav_ShapePath.h"
#include "Kav_StageObject.h"
#include "Kav_String.h"
#include "Kav_Task.h"
#include "Kav_TextObject.h"
#include "Kav_TextureFactory.h"
#include "Kav_Time.h"

#include "lua.h"
#include "lauxlib.h"

#include <ctype.h>
#include <math.h>
#include <string.h>

namespace Kav
{

// Looked for in the resource directory. The script returns a list such as { { address = "Main
// Street", latitude = 1, longitude = 2, delay = 0.5 } }, with the delay in seconds and the names
// of kAddressFields as further optional keys.
const char PlatformMapViewObject::kGeocodingFile[] = "geocoding.lua";

namespace
{

const char kInvalidImage[] = "The image file specified was not valid.";
const char kNoLocation[] = "No location was found for the address.";
const char kNoAddress[] = "No address was found for the location.";
// Packed colours: red in the lowest byte.
const uint32_t kGroundColors[] = { 0xffe9eff2, 0xff3a5a3a, 0xff3a5a3a };
// Indexed by fMapType, as kGroundColors is: 0 standard, 1 satellite, 2 hybrid. A new type needs an
// entry in both tables and in the names ValueForKey answers with.
const uint32_t kLineColors[] = { 0xffa8a8a8, 0xff80a080, 0xff60d0e0 };
const uint32_t kPinColor = 0xff3030e0;
const uint32_t kPinRimColor = 0xffffffff;
const uint32_t kCalloutColor = 0xffffffff;
const uint32_t kCalloutRimColor = 0xff909090;
const uint32_t kCalloutTitleColor = 0xff000000;
const uint32_t kCalloutSubtitleColor = 0xff606060;
// Of the standard text size.
const float kSubtitleScale = 0.8f;

// These are the keys read from the places file, and their order is the argument order of
// MapAddressEvent in GeocodeTask::Dispatch, which also repeats the count of 9.
const char* const kAddressFields[] =
{
	"street", "streetDetail", "city", "cityDetail", "region", "regionDetail", "postalCode", "country", "countryCode"
};

// Stored addresses and looked-up ones both pass through here, so "Main ST" finds "main st". Null
// gives an empty string. The cast is needed because tolower is undefined for negative char values.
std::string Lowered(const char* text)
{
	std::string out(text ? text : "");
	for (char& c : out)
	{
		c = (char)tolower((unsigned char)c);
	}
	return out;
}

// A geocoding answer, given to its listener at a later frame as the real
// services answer later: the next one, or the first after the place's delay.
// The task owns the listener.
class GeocodeTask : public Task
{
	public:
		GeocodeTask(LuaResource* listener, bool isAddress, const PlatformMapViewObject::Place* place, const char* request)
		:	fListener(listener),
			fIsAddress(isAddress),
			fFound(place != nullptr),
			fRequest(request ? request : ""),
			fRuntime(nullptr),
			fDueTime(0.0)
		{
			if (place)
			{
				// The place is copied, as is the request text, so the answer does not depend on
				// the map or the Lua string still being there when it is due.
				fPlace = *place;
			}
			// The task has to outlast a single run, since operator() may return several times
			// before the answer is due; it removes itself when it is.
			SetKeep(true);
		}
		virtual ~GeocodeTask() { delete fListener; }

		void SetDue(const Runtime& runtime)
		{
			fRuntime = &runtime;
			// A place with a delay of 1.5 asked for at 2000 ms is due at 3500 ms. A failed lookup
			// is due at once, so it is answered the first time the scheduler runs the task.
			fDueTime = runtime.GetElapsedMS() + (fFound ? 1000.0 * fPlace.delay : 0.0);
		}

		virtual void operator()(Scheduler& sender) override
		{
			if (fRuntime && fRuntime->GetElapsedMS() < fDueTime)
			{
				return;
			}
			// Dispatch still reads the members after this, so the code relies on Remove leaving
			// the task alive until operator() returns.
			sender.Remove(this);
			Dispatch();
		}

		void Dispatch() const
		{
			if (fIsAddress && fFound)
			{
				const char* f[9];
				for (int i = 0; i < 9; ++i)
				{
					auto it = fPlace.fields.find(kAddressFields[i]);
					// A field the place does not have goes to the event as null; the others point
					// into fPlace, which lasts as long as the task.
					f[i] = it == fPlace.fields.end() ? nullptr : it->second.c_str();
				}
				fListener->DispatchEvent(MapAddressEvent(f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8]));
			}
			else if (fIsAddress)
			{
				fListener->DispatchEvent(MapAddressEvent(kNoAddress, PlatformMapViewObject::kNoResultCode));
			}
			else if (fFound)
			{
				fListener->DispatchEvent(MapLocationEvent(fRequest.c_str(), fPlace.latitude, fPlace.longitude));
			}
			else
			{
				fListener->DispatchEvent(MapLocationEvent(kNoLocation, PlatformMapViewObject::kNoResultCode, fRequest.c_str()));
			}
		}

	private:
		LuaResource* fListener;
		bool fIsAddress;
		bool fFound;
		std::string fRequest;
		PlatformMapViewObject::Place fPlace;
		const Runtime* fRuntime;
		double fDueTime;
};

// Takes over the task. With a runtime the scheduler gets it and the place's delay counts; without
// one the listener is called before this returns and the task is deleted here.
void Answer(lua_State* L, GeocodeTask* task)
{
	if (LuaContext::HasRuntime(L))
	{
		Runtime* runtime = LuaContext::GetRuntime(L);
		task->SetDue(*runtime);
		runtime->GetScheduler().Append(task);
		return;
	}
	task->Dispatch();
	delete task;
}

PlatformMapViewObject* ToMap(lua_State* L)
{
	// The cast relies on the lookup having matched the map's proxy table. The Lua functions below
	// test the result for null before using it.
	return static_cast<PlatformMapViewObject*>(
		LuaProxy::GetDisplayObjectOfClass(L, 1, PlatformDisplayObject::GetMapViewObjectProxyVTable()));
}

int getUserLocation(lua_State* L)
{
	PlatformMapViewObject* map = ToMap(L);
	return map ? map->PushUserLocation(L) : 0;
}

int setRegion(lua_State* L)
{
	if (PlatformMapViewObject* map = ToMap(L))
	{
		map->SetRegion(lua_tonumber(L, 2), lua_tonumber(L, 3), lua_tonumber(L, 4), lua_tonumber(L, 5));
	}
	return 0;
}

int setCenter(lua_State* L)
{
	if (PlatformMapViewObject* map = ToMap(L))
	{
		// Negative spans tell SetRegion to keep the present ones, so the map moves without
		// zooming.
		map->SetRegion(lua_tonumber(L, 2), lua_tonumber(L, 3), -1.0, -1.0);
	}
	return 0;
}

int requestLocation(lua_State* L)
{
	PlatformMapViewObject* map = ToMap(L);
	if (!map)
	{
		return 0;
	}
	const char* address = luaL_checkstring(L, 2);
	// Checked before the listener is allocated: luaL_argerror does not return, so a resource made
	// earlier would never be freed.
	if (!Lua::IsListener(L, 3, "mapLocation"))
	{
		char message[128];
		snprintf(message, sizeof(message), "A function, or an object able to respond to %s, is expected", "mapLocation");
		luaL_argerror(L, 3, message);
	}
	LuaResource* listener = new LuaResource(LuaContext::GetContext(L)->GetHandle(), 3);
	Answer(L, new GeocodeTask(listener, false, map->FindAddress(L, address), address));
	return 0;
}

int getAddressLocation(lua_State* L)
{
	OrvaneLog("WARNING: getAddressLocation is deprecated. Use requestLocation instead.\n");
	PlatformMapViewObject* map = ToMap(L);
	if (!map)
	{
		return 0;
	}
	const char* address = luaL_checkstring(L, 2);
	// The calling script is held up here for the place's delay, up to kAddressTimeout seconds. No
	// answer gives 0 for both numbers.
	const PlatformMapViewObject::Place* place = map->WaitForAddress(L, address, PlatformMapViewObject::kAddressTimeout);
	lua_pushnumber(L, place ? (float)place->latitude : 0.0);
	lua_pushnumber(L, place ? (float)place->longitude : 0.0);
	return 2;
}

int addMarker(lua_State* L)
{
	PlatformMapViewObject* map = ToMap(L);
	if (!map)
	{
		return 0;
	}
	const char* error = nullptr;
	// Index 0 stands for no options. Failure is told by the error text and not by the id, and
	// reaches Lua as nil plus the message.
	int id = map->AddMarker(L, lua_tonumber(L, 2), lua_tonumber(L, 3), lua_istable(L, 4) ? 4 : 0, error);
	if (error)
	{
		OrvaneLog("%s\n", error);
		lua_pushnil(L);
		lua_pushstring(L, error);
		return 2;
	}
	lua_pushinteger(L, id);
	return 1;
}

int removeMarker(lua_State* L)
{
	PlatformMapViewObject* map = ToMap(L);
	int last = lua_gettop(L);
	// The id is taken from the last argument and must be a real number; a string such as "3" is
	// ignored.
	if (map && LUA_TNUMBER == lua_type(L, last))
	{
		map->RemoveMarker((int)lua_tointeger(L, last));
	}
	return 0;
}

int removeAllMarkers(lua_State* L)
{
	if (PlatformMapViewObject* map = ToMap(L))
	{
		map->RemoveAllMarkers();
	}
	return 0;
}

int nearestAddress(lua_State* L)
{
	PlatformMapViewObject* map = ToMap(L);
	if (!map)
	{
		return 0;
	}
	LuaResource* listener = new LuaResource(LuaContext::GetContext(L)->GetHandle(), 4);
	Answer(L, new GeocodeTask(listener, true, map->FindNearest(L, lua_tonumber(L, 2), lua_tonumber(L, 3)), nullptr));
	return 0;
}

} // namespace

PlatformMapViewObject::PlatformMapViewObject(const Rect& bounds)
:	fHalfWidth(0.5f * (bounds.xMax - bounds.xMin)),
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
	fWasMultitouch(false),
	fSelectedMarker(0),
	fIsCalloutShown(false)
{
	// The origin sits at the map's centre, so the half sizes serve as its bounds. Bounds of 10 to
	// 110 by 20 to 80 give half sizes 50 and 30 and an origin at 60, 50.
	Translate(0.5f * (bounds.xMin + bounds.xMax), 0.5f * (bounds.yMin + bounds.yMax));
	fValidity.Create();
}

PlatformMapViewObject::~PlatformMapViewObject()
{
	// Done first, so that the source is told to stop observing this map while the map is still
	// whole.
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
	// A negative size keeps that dimension: a width of -1 with a height of 80 changes just the
	// half height, to 40.
	if (width >= 0.0f)
	{
		fHalfWidth = 0.5f * width;
	}
	if (height >= 0.0f)
	{
		fHalfHeight = 0.5f * height;
	}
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
	// The ground doubles as the sign that a display is known: while it is null, UpdateLook,
	// Prepare and Draw return at once and UpdateTransform stops after the base class.
	fGround.reset(RectObject::NewRect(display.GetAllocator(), 2.0f * fHalfWidth, 2.0f * fHalfHeight));
	fGround->SetFill(LuaLibDisplay::NewColorPaint(*fDisplay, kGroundColors[0]));
	MarkLookDirty();
}

// The transform flag is raised even when the map has not moved, because the parts are rebuilt
// during UpdateTransform and that pass has to come round again.
void
PlatformMapViewObject::MarkLookDirty()
{
	fIsLookDirty = true;
	Invalidate(kTransformFlag);
}

// Lines are pooled: those past fNumLines stay for a later rebuild. The pool grows by one line per
// call, so index may be at most its present size, which holds because UpdateLook counts up from 0.
RectObject&
PlatformMapViewObject::LineAt(size_t index)
{
	if (index >= fLines.size())
	{
		fLines.emplace_back(RectObject::NewRect(fDisplay->GetAllocator(), kGridLineWidth, kGridLineWidth));
		fLines.back()->SetFill(LuaLibDisplay::NewColorPaint(*fDisplay, kLineColors[0]));
	}
	return *fLines[index];
}

// Pooled in the same way as the lines, with fNumPins as the count in use. The colours are set once
// here, as they do not depend on the map type.
ShapeObject&
PlatformMapViewObject::PinAt(size_t index)
{
	if (index >= fPins.size())
	{
		fPins.emplace_back(new ShapeObject(ShapePath::NewCircle(fDisplay->GetAllocator(), kPinRadius)));
		ShapeObject& pin = *fPins.back();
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
double GridStep(double span, int maxLines)
{
	double wanted = span / (maxLines / 2);
	// Written as a negation so that NaN is caught along with zero and negative spans. The 0
	// returned makes UpdateLook skip that direction.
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
	// Reached if rounding in log10 and pow leaves ten times the power just short of the wanted
	// spacing.
	return 10.0 * power;
}

void MoveTo(DisplayObject& object, float x, float y)
{
	// Translate moves by a distance, so the present position is taken off to arrive at x, y.
	object.Translate(x - object.GetTransform().GetX(), y - object.GetTransform().GetY());
}

} // namespace

// Works in the map's own coordinates, with 0, 0 at the centre. The pools are refilled from index
// 0, and fMarkerParts collects plain pointers to the marker parts in drawing order, owned
// elsewhere and replaced at the next rebuild.
void
PlatformMapViewObject::UpdateLook()
{
	if (!fIsLookDirty || !fGround)
	{
		return;
	}
	fIsLookDirty = false;
	fGround->SetSelfBounds(2.0f * fHalfWidth, 2.0f * fHalfHeight);
	fGround->SetFillColor(kGroundColors[fMapType]);

	fNumLines = 0;
	double west = fLongitude - 0.5 * fLongitudeSpan;
	double east = fLongitude + 0.5 * fLongitudeSpan;
	double south = fLatitude - 0.5 * fLatitudeSpan;
	double north = fLatitude + 0.5 * fLatitudeSpan;
	const struct { double from, to, step; bool isMeridian; } kDirections[] =
	{
		{ west, east, GridStep(fLongitudeSpan, kMaxGridLines), true },
		{ south, north, GridStep(fLatitudeSpan, kMaxGridLines), false },
	};
	for (const auto& direction : kDirections)
	{
		if (!(direction.step > 0.0))
		{
			continue;
		}
		// Lines fall on whole multiples of the step: from 12.3 to 27.9 with step 5, k runs from 3
		// to 5 and gives 15, 20 and 25.
		double first = ceil(direction.from / direction.step);
		double last = floor(direction.to / direction.step);
		// The value is worked out from k each time, so rounding does not add up along the grid.
		// The second test caps the lines in each direction.
		for (double k = first; k <= last && k - first < kMaxGridLines; k += 1.0)
		{
			double value = k * direction.step;
			float x = 0.0f;
			float y = 0.0f;
			// The centre is passed for the other coordinate, so just x matters for a meridian and
			// just y for a parallel.
			CoordinateToPoint(direction.isMeridian ? fLatitude : value, direction.isMeridian ? value : fLongitude, x, y);
			RectObject& line = LineAt(fNumLines++);
			if (direction.isMeridian)
			{
				line.SetSelfBounds(kGridLineWidth, 2.0f * fHalfHeight);
				MoveTo(line, x, 0.0f);
			}
			else
			{
				line.SetSelfBounds(2.0f * fHalfWidth, kGridLineWidth);
				MoveTo(line, 0.0f, y);
			}
			line.SetFillColor(kLineColors[fMapType]);
		}
	}

	// Markers whose coordinate lies outside the map are not drawn.
	fNumPins = 0;
	fMarkerParts.clear();
	fIsCalloutShown = false;
	for (const auto& entry : fMarkers)
	{
		float x = 0.0f;
		float y = 0.0f;
		CoordinateToPoint(entry.second.latitude, entry.second.longitude, x, y);
		if (fabsf(x) > fHalfWidth || fabsf(y) > fHalfHeight)
		{
			continue;
		}
		float top = y - kPinRadius;
		if (RectObject* image = entry.second.image.get())
		{
			Rect bounds;
			image->GetSelfBounds(bounds);
			// An image stands with its bottom edge on the coordinate, whereas a pin is centred on
			// it. At y 10 and height 40 the image's centre goes to -10 and its top to -30.
			MoveTo(*image, x, y - 0.5f * bounds.Height());
			fMarkerParts.push_back(image);
			top = y - bounds.Height();
		}
		else
		{
			ShapeObject& pin = PinAt(fNumPins++);
			MoveTo(pin, x, y);
			fMarkerParts.push_back(&pin);
		}
		// A callout needs a title, as on a device.
		if (entry.first == fSelectedMarker && !entry.second.title.empty())
		{
			UpdateCallout(x, top);
		}
	}
	// Added after the markers, so the bubble covers them, and its texts come after the bubble.
	if (fIsCalloutShown)
	{
		fMarkerParts.push_back(fCallout.get());
		fMarkerParts.push_back(fCalloutTitle.get());
		if (fCalloutSubtitle->GetText()[0])
		{
			fMarkerParts.push_back(fCalloutSubtitle.get());
		}
	}
}

// The bubble stands above the marker, its title over its subtitle.
void
PlatformMapViewObject::UpdateCallout(float x, float markerTop)
{
	// The caller has just met this id while walking fMarkers, so the subscript finds the marker
	// and does not insert one.
	const Marker& marker = fMarkers[fSelectedMarker];
	// Built at the first callout and reused for later ones; just the texts, size and position
	// change below.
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
	// The bitmap is made for the new text before its bounds are read, as the bubble is sized from
	// them.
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
	// Y grows downwards, so the bubble is laid out upwards from here. Say marker top -20, gap 4,
	// padding 5, title 10 and subtitle 8 high: the bottom is -24 and the height 28, which puts the
	// centres of bubble, title and subtitle at -38, -42 and -33.
	float bottom = markerTop - kCalloutGap;
	fCallout->SetSelfBounds(width, height);
	MoveTo(*fCallout, x, bottom - 0.5f * height);
	MoveTo(*fCalloutTitle, x, bottom - height + kCalloutPadding + 0.5f * titleHeight);
	MoveTo(*fCalloutSubtitle, x, bottom - kCalloutPadding - 0.5f * subtitleHeight);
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
	// Has to come before the parts follow, as it decides which parts are in use and where they
	// sit.
	UpdateLook();
	auto follow = [&](DisplayObject& part)
	{
		// The map holds its parts itself, so a change of its own matrix is passed on to them by
		// hand.
		if (updated)
		{
			part.Invalidate(kGeometryFlag | kTransformFlag);
		}
		part.UpdateTransform(GetContentMatrix());
	};
	follow(*fGround);
	for (size_t i = 0; i < fNumLines; ++i)
	{
		follow(*fLines[i]);
	}
	for (DisplayObject* part : fMarkerParts)
	{
		follow(*part);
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

// The order sets what covers what: ground, grid, then the markers with the callout on top. The
// counts and the list are those left by the last UpdateLook.
void
PlatformMapViewObject::Draw(Renderer& renderer) const
{
	if (!fGround)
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

// With the centre at longitude 10, a span of 4 and a half width of 100, longitude 11 lies at x 50.
// The result is not clipped; callers compare it with the half sizes to see whether it is on the
// map.
void
PlatformMapViewObject::CoordinateToPoint(double latitude, double longitude, float& x, float& y) const
{
	// North is up; a zero span puts everything on the centre line.
	x = fLongitudeSpan > 0.0f ? (float)((longitude - fLongitude) / fLongitudeSpan * 2.0 * fHalfWidth) : 0.0f;
	y = fLatitudeSpan > 0.0f ? (float)((fLatitude - latitude) / fLatitudeSpan * 2.0 * fHalfHeight) : 0.0f;
}

// Reverses CoordinateToPoint, so latitude falls as y grows. A map without width or height gives
// its centre for that direction instead of dividing by zero.
void
PlatformMapViewObject::PointToCoordinate(float x, float y, double& latitude, double& longitude) const
{
	longitude = fLongitude + (fHalfWidth > 0.0f ? x / (2.0 * fHalfWidth) * fLongitudeSpan : 0.0);
	latitude = fLatitude - (fHalfHeight > 0.0f ? y / (2.0 * fHalfHeight) * fLatitudeSpan : 0.0);
}

// Taps ------------------------------------------------------------------------

bool
PlatformMapViewObject::ContainsScreenPoint(float x, float y)
{
	if (!IsVisible() || !GetStage())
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
		// Set by AddMarker when an options table was given. A tap on a marker without one goes
		// through to a marker below it or to the map.
		if (!it->second.takesTaps)
		{
			continue;
		}
		float px = 0.0f;
		float py = 0.0f;
		CoordinateToPoint(it->second.latitude, it->second.longitude, px, py);
		// The same test as in UpdateLook, so a marker that is not drawn cannot be tapped.
		if (fabsf(px) > fHalfWidth || fabsf(py) > fHalfHeight)
		{
			continue;
		}
		if (const RectObject* image = it->second.image.get())
		{
			Rect bounds;
			image->GetSelfBounds(bounds);
			// The tap box matches how UpdateLook places the image: centred in x, reaching from the
			// coordinate up by its height.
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
	// Ids start at 1, which leaves 0 to mean that no marker was hit or selected.
	return 0;
}

bool
PlatformMapViewObject::ScreenToLocal(float x, float y, Vertex2& out) const
{
	StageObject* stage = GetStage();
	if (!stage)
	{
		return false;
	}
	// Goes from screen to content units first, then through the inverse of the map's matrix, so
	// the point is right for a moved, scaled or turned map too. Without a stage there is no
	// display to convert with.
	HitEvent::ScreenToContent(stage->GetDisplay(), x, y);
	Matrix inverse;
	GetContentMatrix().Invert(inverse);
	out = { x, y };
	inverse.Apply(out);
	return true;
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
		// The shared copy keeps the listener alive through its own call, even when that call
		// removes the marker.
		std::shared_ptr<LuaResource> listener = marker.listener;
		if (listener)
		{
			listener->DispatchEvent(MapMarkerEvent(id, marker.latitude, marker.longitude));
		}
		// A marker uses up the tap with or without a listener, so the map sends no location event
		// for it.
		return;
	}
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
	if (!ScreenToLocal(x, y, point))
	{
		return;
	}
	// The start point is kept for the slop test, while the last point moves along with the finger.
	// An id that is already known starts afresh.
	fFingers[finger] = Finger { point, point, false };
	if (fFingers.size() > 1)
	{
		// Stays set until the last finger is up, so neither finger of a pinch ends as a tap.
		fWasMultitouch = true;
	}
}

void
PlatformMapViewObject::TouchMoved(int64_t finger, float x, float y)
{
	auto it = fFingers.find(finger);
	Vertex2 point;
	// A finger whose start was not recorded, for instance because the map had no stage then, is
	// ignored.
	if (it == fFingers.end() || !ScreenToLocal(x, y, point))
	{
		return;
	}
	Finger& moved = it->second;
	if (fFingers.size() == 2)
	{
		const Finger& other = fFingers.begin() == it ? std::next(it)->second : fFingers.begin()->second;
		moved.isDragging = true;
		// Each event moves one finger, so the other one's last point serves as both its old and
		// its new position.
		Pinch(moved.last, other.last, point, other.last);
		moved.last = point;
		return;
	}
	if (fFingers.size() > 2)
	{
		// With three or more fingers the map stays still, but positions are tracked, so a pinch
		// that resumes when one lifts does not jump.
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
		float dx = (point.x - moved.start.x) / (sx > 0.0f ? sx : 1.0f);
		float dy = (point.y - moved.start.y) / (sy > 0.0f ? sy : 1.0f);
		if (dx * dx + dy * dy <= kDragSlop * kDragSlop)
		{
			// The last point is left where it was, so the first pan also covers the distance moved
			// within the slop.
			return;
		}
		moved.isDragging = true;
	}
	// The finger counts as dragging even with scrolling off, so such a move does not end as a tap.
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
	bool isTap = !isCancelled && !it->second.isDragging && !fWasMultitouch;
	fFingers.erase(it);
	if (fFingers.empty())
	{
		fWasMultitouch = false;
	}
	if (isTap)
	{
		// Comes last, with the finger already forgotten, because the listener it calls may remove
		// the map.
		Tap(x, y);
	}
}

// Solves PointToCoordinate for the centre, using the present spans. With a half width of 100 and a
// span of 4, keeping longitude 11 at x 50 puts the centre at 10.
void
PlatformMapViewObject::KeepUnder(double latitude, double longitude, const Vertex2& point)
{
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
	// Read before the centre moves. In a map centred on longitude 10 with span 4 and half width
	// 100, a drag from x 0 to 50 moves the centre to 9.
	PointToCoordinate(from.x, from.y, latitude, longitude);
	KeepUnder(latitude, longitude, to);
}

// The spans follow the fingers' distance and the coordinate under their
// midpoint follows the midpoint; with scrolling off the pinch zooms about
// the map's centre instead.
void
PlatformMapViewObject::Pinch(const Vertex2& from0, const Vertex2& from1, const Vertex2& to0, const Vertex2& to1)
{
	Vertex2 fromMiddle = { 0.5f * (from0.x + from1.x), 0.5f * (from0.y + from1.y) };
	Vertex2 toMiddle = { 0.5f * (to0.x + to1.x), 0.5f * (to0.y + to1.y) };
	if (!fIsScrollEnabled)
	{
		fromMiddle = toMiddle = kVertex2Zero;
	}
	double latitude = 0.0;
	double longitude = 0.0;
	// Has to be read while the old spans are in force, as the zoom below changes what lies under
	// the midpoint.
	PointToCoordinate(fromMiddle.x, fromMiddle.y, latitude, longitude);
	float before = hypotf(from0.x - from1.x, from0.y - from1.y);
	float after = hypotf(to0.x - to1.x, to0.y - to1.y);
	if (fIsZoomEnabled && before > 0.0f && after > 0.0f)
	{
		// Apart zooms in: the region shrinks.
		float factor = before / after;
		// Fingers going from 100 to 200 apart give a factor of 0.5, so a span of 4 becomes 2. Each
		// span is clamped by itself, so their ratio can change at the limits.
		fLatitudeSpan = fminf(fmaxf(fLatitudeSpan * factor, kMinSpan), kMaxLatitudeSpan);
		fLongitudeSpan = fminf(fmaxf(fLongitudeSpan * factor, kMinSpan), kMaxLongitudeSpan);
	}
	KeepUnder(latitude, longitude, toMiddle);
}

const LuaProxyVTable&
PlatformMapViewObject::ProxyVTable() const
{
	return GetMapViewObjectProxyVTable();
}

// Returns how many values were pushed; 0 means the key is not one of the map's own. The key is
// compared with strcmp and so must not be null.
int
PlatformMapViewObject::ValueForKey(lua_State* L, const char* key) const
{
	static const struct { const char* name; lua_CFunction function; } kMethods[] =
	{
		{ "getUserLocation", getUserLocation }, { "setRegion", setRegion }, { "setCenter", setCenter },
		{ "requestLocation", requestLocation }, { "getAddressLocation", getAddressLocation },
		{ "addMarker", addMarker }, { "removeMarker", removeMarker }, { "removeAllMarkers", removeAllMarkers },
		{ "nearestAddress", nearestAddress },
	};
	for (const auto& method : kMethods)
	{
		if (0 == strcmp(key, method.name))
		{
			lua_pushcfunction(L, method.function);
			return 1;
		}
	}
	static const char* const kTypes[] = { "standard", "satellite", "hybrid" };
	if (0 == strcmp(key, "mapType"))
	{
		lua_pushstring(L, kTypes[fMapType]);
	}
	else if (0 == strcmp(key, "isZoomEnabled"))
	{
		lua_pushboolean(L, fIsZoomEnabled);
	}
	else if (0 == strcmp(key, "isScrollEnabled"))
	{
		lua_pushboolean(L, fIsScrollEnabled);
	}
	else if (0 == strcmp(key, "isLocationUpdating"))
	{
		lua_pushboolean(L, ShowsUserLocation());
	}
	else if (0 == strcmp(key, "isLocationVisible"))
	{
		UserLocation location;
		bool isVisible = false;
		if (ShowsUserLocation() && fLocationSource->GetLocation(location))
		{
			float x = 0.0f;
			float y = 0.0f;
			CoordinateToPoint(location.latitude, location.longitude, x, y);
			isVisible = fabsf(x) <= fHalfWidth && fabsf(y) <= fHalfHeight;
		}
		lua_pushboolean(L, isVisible);
	}
	else
	{
		return 0;
	}
	return 1;
}

bool
PlatformMapViewObject::SetValueForKey(lua_State* L, const char* key, int valueIndex)
{
	if (0 == strcmp(key, "mapType"))
	{
		if (LUA_TSTRING == lua_type(L, valueIndex))
		{
			const char* name = lua_tostring(L, valueIndex);
			// A name that is not known selects the standard map, as a number does below. Values of
			// other types keep the present type.
			fMapType = 0 == strcmp(name, "satellite") ? 1 : (0 == strcmp(name, "hybrid") ? 2 : 0);
		}
		else if (LUA_TNUMBER == lua_type(L, valueIndex))
		{
			fMapType = 0;
		}
		MarkLookDirty();
		return true;
	}
	if (0 == strcmp(key, "isZoomEnabled"))
	{
		fIsZoomEnabled = lua_toboolean(L, valueIndex) != 0;
		return true;
	}
	if (0 == strcmp(key, "isScrollEnabled"))
	{
		fIsScrollEnabled = lua_toboolean(L, valueIndex) != 0;
		return true;
	}
	if (0 == strcmp(key, "isLocationUpdating"))
	{
		fIsLocationUpdating = lua_toboolean(L, valueIndex) != 0;
		// The switch alone does not reach the source, so it is told here whether to go on
		// observing.
		UpdateObserving();
		return true;
	}
	return false;
}

// The image at its natural size in screen points (the image-suffixed file
// when there is one); null, so a pin, for a file that is no image.
std::shared_ptr<RectObject>
PlatformMapViewObject::NewMarkerImage(lua_State* L, const char* name, int directory) const
{
	if (!fDisplay || !LuaContext::HasRuntime(L))
	{
		return nullptr;
	}
	BitmapPaint* paint = BitmapPaint::NewBitmap(*LuaContext::GetRuntime(L), name, directory, TextureFactory::kSuffixVariantFlag);
	if (!paint || 0 == paint->GetWidth() || 0 == paint->GetHeight())
	{
		// The paint belongs to this function until SetFill hands it to the image, so it is deleted
		// on this way out; deleting null does nothing.
		delete paint;
		return nullptr;
	}
	// Dividing by the inverse scale turns screen points into content units: a width of 64 with an
	// inverse scale of 2 gives 32 units, which cover 64 points again.
	float width = paint->GetWidth() / GetInverseScaleX();
	float height = paint->GetHeight() / GetInverseScaleY();
	std::shared_ptr<RectObject> image(RectObject::NewRect(fDisplay->GetAllocator(), width, height));
	image->SetFill(paint);
	return image;
}

int
PlatformMapViewObject::AddMarker(lua_State* L, double latitude, double longitude, int optionsIndex, const char*& error)
{
	// An id is used up even when the marker cannot be added.
	int id = fNextMarkerId++;
	Marker marker = { (float)latitude, (float)longitude, std::string(), std::string(), std::string(), nullptr, nullptr,
		optionsIndex > 0 };
	if (optionsIndex > 0)
	{
		lua_getfield(L, optionsIndex, "imageFile");
		if (lua_isstring(L, -1) || lua_istable(L, -1))
		{
			std::string name;
			int directory = MPlatform::ResourceDirectory;
			if (lua_istable(L, -1))
			{
				lua_getfield(L, -1, "filename");
				name = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
				// The filename still lies on top of the stack, so the image table is now at -2.
				// Both values are popped together once the directory is known.
				lua_getfield(L, -2, "baseDir");
				directory = LuaLibSystem::ToDirectoryOrDefault(L, -1, MPlatform::ResourceDirectory);
				lua_pop(L, 2);
			}
			else
			{
				name = lua_tostring(L, -1);
			}
			String path(LuaContext::GetAllocator(L));
			LuaLibSystem::PathForFile(L, nullptr, name.c_str(), directory, MPlatform::kTestFileExists, path);
			// A path that names no existing file fails the call and adds no marker. The 0 returned
			// does not matter, as addMarker looks at the error first.
			if (path.IsEmpty())
			{
				lua_pop(L, 1);
				error = kInvalidImage;
				return 0;
			}
			marker.imagePath = path.GetString();
			marker.image = NewMarkerImage(L, name.c_str(), directory);
		}
		lua_pop(L, 1);
		lua_getfield(L, optionsIndex, "title");
		marker.title = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
		lua_getfield(L, optionsIndex, "subtitle");
		marker.subtitle = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
		lua_getfield(L, optionsIndex, "listener");
		if (Lua::IsListener(L, -1, "mapMarker"))
		{
			marker.listener = std::make_shared<LuaResource>(LuaContext::GetContext(L)->GetHandle(), -1);
		}
		// Takes off title, subtitle and listener together; the texts have been copied and the
		// listener wrapped by now.
		lua_pop(L, 3);
	}
	fMarkers[id] = marker;
	MarkLookDirty();
	return id;
}

bool
PlatformMapViewObject::RemoveMarker(int id)
{
	auto it = fMarkers.find(id);
	if (it == fMarkers.end())
	{
		return false;
	}
	if (it->second.image)
	{
		// fMarkerParts may point at this image until the next UpdateLook, so a reference is held
		// here to keep it from going away with the marker.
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
	// The images are kept before the map of markers is cleared, for the same reason as in
	// RemoveMarker.
	for (const auto& entry : fMarkers)
	{
		if (entry.second.image)
		{
			fRetiredImages.push_back(entry.second.image);
		}
	}
	fMarkers.clear();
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
	// True implies that there is a source, since without one the status is kServicesDisabled,
	// which is not above kDenied. ValueForKey relies on this when it asks for the location.
	return fIsLocationUpdating && GetLocationStatus() > kDenied;
}

void
PlatformMapViewObject::UpdateObserving()
{
	if (fLocationSource)
	{
		fLocationSource->SetObserving(this, ShowsUserLocation());
	}
}

void
PlatformMapViewObject::SetLocationSource(LocationSource* source)
{
	if (fLocationSource)
	{
		// The old source is told to stop before the reset below lets go of it; the map owns the
		// new one, which may be null.
		fLocationSource->SetObserving(this, false);
	}
	fLocationSource.reset(source);
	UpdateObserving();
}

int
PlatformMapViewObject::PushUserLocation(lua_State* L) const
{
	int status = GetLocationStatus();
	// Before the first fix the map's user location is all zeros.
	UserLocation location = {};
	if (status > kDenied)
	{
		fLocationSource->GetLocation(location);
		// Set after GetLocation, so the map's own answer replaces whatever the source wrote in
		// this field.
		location.isUpdating = ShowsUserLocation();
	}
	return PushUserLocationTable(L, status, location);
}

// The table holds either the location fields or errorCode and errorMessage, never both, so a
// script can test errorCode. A status that is neither disabled nor denied keeps the pending
// message.
int
PlatformMapViewObject::PushUserLocationTable(lua_State* L, int status, const UserLocation& location)
{
	lua_newtable(L);
	if (status > kDenied)
	{
		const struct { const char* name; double value; } kFields[] =
		{
			{ "latitude", location.latitude }, { "longitude", location.longitude }, { "altitude", location.altitude },
			{ "accuracy", location.accuracy }, { "speed", location.speed }, { "time", location.time },
		};
		for (const auto& field : kFields)
		{
			lua_pushnumber(L, (float)field.value);
			lua_setfield(L, -2, field.name);
		}
		lua_pushboolean(L, location.isUpdating);
		lua_setfield(L, -2, "isUpdating");
		return 1;
	}
	const char* message = "Pending user authorization.";
	if (kServicesDisabled == status)
	{
		message = "Location services are disabled.";
	}
	else if (kDenied == status)
	{
		message = "Location is denied by user.";
	}
	lua_pushinteger(L, status);
	lua_setfield(L, -2, "errorCode");
	lua_pushstring(L, message);
	lua_setfield(L, -2, "errorMessage");
	return 1;
}

void
PlatformMapViewObject::SetRegion(double latitude, double longitude, double latitudeSpan, double longitudeSpan)
{
	fLatitude = (float)latitude;
	fLongitude = (float)longitude;
	// The spans are taken as a pair: if one is negative, both stay as they were. Zero is accepted.
	if (latitudeSpan >= 0.0 && longitudeSpan >= 0.0)
	{
		fLatitudeSpan = (float)latitudeSpan;
		fLongitudeSpan = (float)longitudeSpan;
	}
	MarkLookDirty();
}

void
PlatformMapViewObject::LoadPlaces(lua_State* L)
{
	// Set before anything can fail, so a file that is absent or broken is not tried again by this
	// map.
	fPlacesLoaded = true;
	String path(LuaContext::GetAllocator(L));
	LuaContext::GetPlatform(L)->PathForFile(kGeocodingFile, MPlatform::ResourceDirectory, MPlatform::kTestFileExists, path);
	if (path.IsEmpty())
	{
		return;
	}
	int top = lua_gettop(L);
	// Whichever test fails, one value lies on top: the load or run error, or the result that is no
	// table. The message reads it before the stack is reset.
	if (0 != luaL_loadfile(L, path.GetString()) || 0 != lua_pcall(L, 0, 1, 0) || !lua_istable(L, -1))
	{
		OrvaneLog("WARNING: %s must return a list of places: %s\n", kGeocodingFile,
			lua_isstring(L, -1) ? lua_tostring(L, -1) : "not a table");
		lua_settop(L, top);
		return;
	}
	int list = lua_gettop(L);
	for (int i = 1; ; ++i)
	{
		lua_rawgeti(L, list, i);
		// The first entry that is not a table ends the list, so places after a gap are not read.
		if (!lua_istable(L, -1))
		{
			lua_pop(L, 1);
			break;
		}
		lua_getfield(L, -1, "address");
		lua_getfield(L, -2, "latitude");
		lua_getfield(L, -3, "longitude");
		// The stack holds the place at -4, address at -3, latitude at -2 and longitude at -1. Each
		// value read below is popped before the next, which keeps these indices right. An entry
		// without all three is skipped.
		if (lua_isstring(L, -3) && lua_isnumber(L, -2) && lua_isnumber(L, -1))
		{
			Place place;
			place.latitude = lua_tonumber(L, -2);
			place.longitude = lua_tonumber(L, -1);
			lua_getfield(L, -4, "delay");
			place.delay = lua_isnumber(L, -1) && lua_tonumber(L, -1) > 0.0 ? lua_tonumber(L, -1) : 0.0;
			lua_pop(L, 1);
			for (const char* field : kAddressFields)
			{
				lua_getfield(L, -4, field);
				if (lua_isstring(L, -1))
				{
					place.fields[field] = lua_tostring(L, -1);
				}
				lua_pop(L, 1);
			}
			// Two addresses that differ just in case share a key, and the later one in the list
			// wins.
			fPlaces[Lowered(lua_tostring(L, -3))] = place;
		}
		lua_pop(L, 4);
	}
	lua_settop(L, top);
}

const PlatformMapViewObject::Place*
PlatformMapViewObject::FindAddress(lua_State* L, const char* address)
{
	if (!fPlacesLoaded)
	{
		LoadPlaces(L);
	}
	auto it = fPlaces.find(Lowered(address));
	// The pointer leads into fPlaces, which is not changed here once the file has been loaded;
	// GeocodeTask still takes a copy.
	return it == fPlaces.end() ? nullptr : &it->second;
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
	// Rounds up to whole slices: with a slice of 0.1, a delay of 0.25 waits three. The small
	// amount taken off keeps a quotient that rounding left a hair above 3 from becoming 4.
	int slices = (int)ceil(limit / kAddressWaitSlice - 1e-9);
	for (int i = 0; i < slices; ++i)
	{
		Kav_SleepAbsolute(kSliceTicks);
	}
	// A delay equal to the timeout still counts as answered.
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
	// Starting from the squared limit means a place farther off is never picked, and null is
	// returned when none is near enough.
	double best = kNearbyDegrees * kNearbyDegrees;
	for (const auto& entry : fPlaces)
	{
		double dy = entry.second.latitude - latitude;
		double dx = entry.second.longitude - longitude;
		double distance = dx * dx + dy * dy;
		// Squares of degrees are compared, which saves the root: 3 and 4 degrees apart gives 25,
		// against the limit squared. A place exactly at the limit counts, and of two equally near
		// the one met later is kept.
		if (distance <= best)
		{
			best = distance;
			nearest = &entry.second;
		}
	}
	return nearest;
}

} // namespace Kav
