/*
 * Gives a map view its Lua face: a key is resolved to a method or a property, and each method
 * takes the map from argument 1 before working on it. Geocoding requests are answered from places
 * read out of a Lua file at the first address lookup. The place found is copied into a task, which
 * the event sink runs until the answer is due and its event is sent to the listener. Markers are
 * read from an options table on the Lua stack and kept under increasing ids.
 */
#include "Kav_PlatformMapViewObject.h"

#include "Kav_BitmapPaint.h"
#include "Kav_Display.h"
#include "Kav_Lua.h"
#include "Kav_LuaContext.h"
#include "Kav_LuaLibDisplay.h"
#include "Kav_LuaDirectory.h"
#include "Kav_LuaProxy.h"
#include "Kav_LuaResource.h"
#include "Kav_Log.h"
#include "Kav_MPlatform.h"
#include "Kav_RectObject.h"
#include "Kav_MEventSink.h"
#include "Kav_ServiceEvent.h"
#include "Kav_String.h"
#include "Kav_Task.h"
#include "Kav_TextureFactory.h"

#include "lua.h"
#include "lauxlib.h"

#include <ctype.h>
#include <math.h>
#include <string.h>

// The map view's Lua methods and properties, its markers' tables and the
// geocoding answers.
namespace Kav
{

namespace
{

const char kInvalidImage[] = "The image file specified was not valid.";
const char kNoLocation[] = "No location was found for the address.";
const char kNoAddress[] = "No address was found for the location.";

// The order matters: GeocodeTask::Dispatch passes the values by position to MapAddressEvent and
// loops over exactly nine of them. LoadPlaces reads the same names from each place, so a new field
// has to be added in both uses.
const char* const kAddressFields[] = {
	"street", "streetDetail", "city", "cityDetail", "region", "regionDetail", "postalCode", "country", "countryCode"
};

// Both the stored addresses and the searched ones pass through here, which is what makes the
// lookup ignore case. A null text becomes an empty string.
std::string
Lowered(const char* text)
{
	std::string out(text ? text : "");
	for (char& c : out)
	{
		// The cast is needed because tolower is undefined for negative values, which a plain char
		// may give for bytes above 127.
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
		// A null place means that nothing was found and leads to an error event. The request text
		// may be null too, as it is for address answers, which do not report it.
		GeocodeTask(LuaResource* listener, bool isAddress, const PlatformMapViewObject::Place* place, const char* request) :
			fListener(listener),
			fIsAddress(isAddress),
			fFound(place != nullptr),
			fRequest(request ? request : ""),
			fSink(nullptr),
			fDueTime(0.0)
		{
			if (place)
			{
				// The place is copied, so an answer that waits out its delay does not depend on
				// the map or its list of places still being there.
				fPlace = *place;
			}
			SetKeep(true);
		}
		virtual ~GeocodeTask() { delete fListener; }

		void SetDue(const MEventSink& sink)
		{
			fSink = &sink;
			// The delay is in seconds and the clock in milliseconds: a delay of 1.5 asked for at
			// 4000 is due at 5500. A request that found nothing has no delay.
			fDueTime = sink.GetElapsedMS() + (fFound ? 1000.0 * fPlace.delay : 0.0);
		}

		// Done once due: the scheduler removes a task that stops keeping itself.
		virtual void operator()(Scheduler&) override
		{
			// With no delay the due time is the time of the request, so the first run already
			// passes this test.
			if (fSink && fSink->GetElapsedMS() < fDueTime)
			{
				return;
			}
			SetKeep(false);
			Dispatch();
		}

		void Dispatch() const
		{
			if (fIsAddress && fFound)
			{
				// A field the place does not have is passed as null rather than as an empty
				// string. The other pointers lead into fPlace, which stays unchanged during the
				// dispatch.
				const char* f[9];
				for (int i = 0; i < 9; ++i)
				{
					auto it = fPlace.fields.find(kAddressFields[i]);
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
		// Borrowed for its clock only; the task does not delete it.
		const MEventSink* fSink;
		double fDueTime;
};

// Takes over the task: it is either handed to the event sink or, without one, dispatched on the
// spot and deleted. Callers must not touch it afterwards.
void
Answer(lua_State* L, GeocodeTask* task)
{
	MEventSink* sink = LuaContext::GetEventSink(L);
	if (sink)
	{
		// The due time is set before posting, so it is in place whenever the task is first run.
		task->SetDue(*sink);
		sink->PostTask(task);
		return;
	}
	task->Dispatch();
	delete task;
}

// The downcast relies on the lookup being made with the map's own proxy table. Callers have to
// expect null and then leave the map alone.
PlatformMapViewObject*
ToMap(lua_State* L)
{
	return static_cast<PlatformMapViewObject*>(
		LuaProxy::GetDisplayObjectOfClass(L, 1, PlatformDisplayObject::GetMapViewObjectProxyVTable()));
}

int
getUserLocation(lua_State* L)
{
	PlatformMapViewObject* map = ToMap(L);
	return map ? map->PushUserLocation(L) : 0;
}

int
setRegion(lua_State* L)
{
	if (PlatformMapViewObject* map = ToMap(L))
	{
		map->SetRegion(lua_tonumber(L, 2), lua_tonumber(L, 3), lua_tonumber(L, 4), lua_tonumber(L, 5));
	}
	return 0;
}

int
setCenter(lua_State* L)
{
	if (PlatformMapViewObject* map = ToMap(L))
	{
		// This method has no arguments for the size of the region, so -1 is passed for both spans
		// in place of real ones.
		map->SetRegion(lua_tonumber(L, 2), lua_tonumber(L, 3), -1.0, -1.0);
	}
	return 0;
}

int
requestLocation(lua_State* L)
{
	PlatformMapViewObject* map = ToMap(L);
	if (!map)
	{
		return 0;
	}
	const char* address = luaL_checkstring(L, 2);
	// Both arguments are checked before the listener is allocated, because a Lua error leaves the
	// function at once and nothing below would free it.
	if (!Lua::IsListener(L, 3, "mapLocation"))
	{
		char message[128];
		snprintf(message, sizeof(message), "A function, or an object able to respond to %s, is expected", "mapLocation");
		luaL_argerror(L, 3, message);
	}
	LuaResource* listener = new LuaResource(L, 3);
	Answer(L, new GeocodeTask(listener, false, map->FindAddress(L, address), address));
	return 0;
}

int
getAddressLocation(lua_State* L)
{
	OrvaneLog("WARNING: getAddressLocation is deprecated. Use requestLocation instead.\n");
	PlatformMapViewObject* map = ToMap(L);
	if (!map)
	{
		return 0;
	}
	const char* address = luaL_checkstring(L, 2);
	// Unlike requestLocation this hands the coordinates back as return values instead of through a
	// listener. When no place comes back, the result is 0, 0, which a script cannot tell from a
	// real place there.
	const PlatformMapViewObject::Place* place = map->WaitForAddress(L, address, PlatformMapViewObject::kAddressTimeout);
	lua_pushnumber(L, place ? (float)place->latitude : 0.0);
	lua_pushnumber(L, place ? (float)place->longitude : 0.0);
	return 2;
}

int
addMarker(lua_State* L)
{
	PlatformMapViewObject* map = ToMap(L);
	if (!map)
	{
		return 0;
	}
	const char* error = nullptr;
	// Stack index 4 is passed only when it holds a table; 0 stands for no options. Failure is told
	// by the error text and not by the id, and reaches Lua as nil and the message.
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

int
removeMarker(lua_State* L)
{
	PlatformMapViewObject* map = ToMap(L);
	// The id is taken from the last argument, wherever that is. The type test is strict, so a
	// numeric string such as "3" removes nothing.
	int last = lua_gettop(L);
	if (map && LUA_TNUMBER == lua_type(L, last))
	{
		map->RemoveMarker((int)lua_tointeger(L, last));
	}
	return 0;
}

int
removeAllMarkers(lua_State* L)
{
	if (PlatformMapViewObject* map = ToMap(L))
	{
		map->RemoveAllMarkers();
	}
	return 0;
}

int
nearestAddress(lua_State* L)
{
	PlatformMapViewObject* map = ToMap(L);
	if (!map)
	{
		return 0;
	}
	LuaResource* listener = new LuaResource(L, 4);
	// Missing coordinates are read as 0 by lua_tonumber. There is no request text to pass, since
	// an address event does not carry one.
	Answer(L, new GeocodeTask(listener, true, map->FindNearest(L, lua_tonumber(L, 2), lua_tonumber(L, 3)), nullptr));
	return 0;
}

} // namespace

// Returns the number of values pushed. Method names are compared first, then the map's own
// properties, and whatever is left goes to the keys shared by visible objects.
int
PlatformMapViewObject::ValueForKey(lua_State* L, const char* key) const
{
	static const struct
	{
			const char* name;
			lua_CFunction function;
	} kMethods[] = {
		{ "getUserLocation", getUserLocation },
		{ "setRegion", setRegion },
		{ "setCenter", setCenter },
		{ "requestLocation", requestLocation },
		{ "getAddressLocation", getAddressLocation },
		{ "addMarker", addMarker },
		{ "removeMarker", removeMarker },
		{ "removeAllMarkers", removeAllMarkers },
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
	// Indexed by fMapType, so the order has to match the 0, 1 and 2 that SetValueForKey stores.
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
		float x = 0.0f;
		float y = 0.0f;
		// The point is tested against the view only when there is one; otherwise x and y would
		// still be the zeros from above.
		lua_pushboolean(L, GetUserLocationPoint(location, x, y) && IsInside(x, y));
	}
	else
	{
		return ValueForVisibleKey(L, key);
	}
	return 1;
}

// Returns true when the key was handled, even if the value was of no use. The shared visible keys
// come first here, whereas ValueForKey tries them last.
bool
PlatformMapViewObject::SetValueForKey(lua_State* L, const char* key, int valueIndex)
{
	if (SetValueForVisibleKey(L, key, valueIndex))
	{
		return true;
	}
	if (0 == strcmp(key, "mapType"))
	{
		if (LUA_TSTRING == lua_type(L, valueIndex))
		{
			const char* name = lua_tostring(L, valueIndex);
			// An unknown name selects the standard map instead of being refused.
			fMapType = 0 == strcmp(name, "satellite") ? 1 : (0 == strcmp(name, "hybrid") ? 2 : 0);
		}
		else if (LUA_TNUMBER == lua_type(L, valueIndex))
		{
			// Any number selects the standard map, whatever its value. A value that is neither
			// string nor number leaves the type as it was.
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
		// The flag is stored first, so that the calls after it already work with the new state.
		fIsLocationUpdating = lua_toboolean(L, valueIndex) != 0;
		UpdateObserving();
		MarkLookDirty();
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
	BitmapPaint* paint = BitmapPaint::NewBitmap(*fDisplay, name, directory, TextureFactory::kSuffixVariantFlag);
	// An image with no width or height is treated like one that failed to load. Deleting a null
	// paint is harmless, so one branch serves both cases.
	if (!paint || 0 == paint->GetWidth() || 0 == paint->GetHeight())
	{
		delete paint;
		return nullptr;
	}
	// Converts pixels to points: an image 64 pixels wide with an inverse scale of 2 becomes a rect
	// 32 wide.
	float width = paint->GetWidth() / GetInverseScaleX();
	float height = paint->GetHeight() / GetInverseScaleY();
	std::shared_ptr<RectObject> image(RectObject::NewRect(fDisplay->GetAllocator(), width, height));
	image->SetFill(paint);
	return image;
}

// Returns the new id, or 0 with error set and no marker stored. The options index must be an
// absolute stack position, because fields are pushed above the table while it is read. Every path
// leaves the stack as it was.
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
		// lua_isstring also accepts numbers, so 5 is looked up as a file named "5". Any other type
		// counts as no image given.
		if (lua_isstring(L, -1) || lua_istable(L, -1))
		{
			std::string name;
			int directory = MPlatform::ResourceDirectory;
			if (lua_istable(L, -1))
			{
				lua_getfield(L, -1, "filename");
				size_t length = 0;
				const char* text = lua_isstring(L, -1) ? lua_tolstring(L, -1, &length) : "";
				name.assign(text, length);
				// The file name now lies on top, which moves the imageFile table from -1 to -2.
				lua_getfield(L, -2, "baseDir");
				directory = LuaDirectory::ToDirectoryOrDefault(L, -1, MPlatform::ResourceDirectory);
				// Leaves just the imageFile value on the stack, as in the plain string case, so
				// the pops below suit both.
				lua_pop(L, 2);
			}
			else
			{
				size_t length = 0;
				const char* text = lua_tolstring(L, -1, &length);
				name.assign(text, length);
			}
			String path(LuaContext::GetAllocator(L));
			// A refused name leaves the path empty and so ends in the same error as a file that
			// does not exist.
			if (!LuaDirectory::RefusesFileName(L, nullptr, name.data(), name.size()))
			{
				LuaDirectory::PathForFile(L, nullptr, name.c_str(), directory, MPlatform::kTestFileExists, path);
			}
			if (path.IsEmpty())
			{
				lua_pop(L, 1);
				error = kInvalidImage;
				return 0;
			}
			marker.imagePath = path.GetString();
			// A missing file fails the whole call, but a file that exists and cannot be drawn does
			// not: the marker is kept with its path and a null image.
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
			// Shared because the marker is copied into fMarkers below; both copies then refer to
			// one listener. A value that cannot respond to the event is ignored and the listener
			// stays null.
			marker.listener = std::make_shared<LuaResource>(L, -1);
		}
		lua_pop(L, 3);
	}
	fMarkers[id] = marker;
	MarkLookDirty();
	return id;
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
		// Whether updating is on comes from the map's own state and overwrites what the source
		// reported.
		location.isUpdating = ShowsUserLocation();
	}
	return PushUserLocationTable(L, status, location);
}

// The table holds either the location fields or an error code with its message, never both.
// Statuses above kDenied give the location.
int
PlatformMapViewObject::PushUserLocationTable(lua_State* L, int status, const UserLocation& location)
{
	lua_newtable(L);
	if (status > kDenied)
	{
		const struct
		{
				const char* name;
				double value;
		} kFields[] = {
			{ "latitude", location.latitude },
			{ "longitude", location.longitude },
			{ "altitude", location.altitude },
			{ "accuracy", location.accuracy },
			{ "speed", location.speed },
			{ "time", location.time },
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
	// Stands for the statuses that give no location but are neither of the two tested below.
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
PlatformMapViewObject::LoadPlaces(lua_State* L)
{
	// Set before anything can fail, so a missing or broken file is tried once and not again at
	// every lookup.
	fPlacesLoaded = true;
	String path(LuaContext::GetAllocator(L));
	LuaContext::GetPlatform(L)->PathForFile(kGeocodingFile, MPlatform::ResourceDirectory, MPlatform::kTestFileExists, path);
	if (path.IsEmpty())
	{
		return;
	}
	int top = lua_gettop(L);
	// The tests run in order: compile, run, check the result. When one of the first two fails, its
	// message is on top of the stack, where the warning picks it up.
	if (0 != luaL_loadfile(L, path.GetString()) || 0 != lua_pcall(L, 0, 1, 0) || !lua_istable(L, -1))
	{
		OrvaneLog("WARNING: %s must return a list of places: %s\n", kGeocodingFile,
			lua_isstring(L, -1) ? lua_tostring(L, -1) : "not a table");
		lua_settop(L, top);
		return;
	}
	int list = lua_gettop(L);
	for (int i = 1;; ++i)
	{
		lua_rawgeti(L, list, i);
		// The list ends at the first entry that is not a table, so in { a, b, 5, c } the place c
		// is not read.
		if (!lua_istable(L, -1))
		{
			lua_pop(L, 1);
			break;
		}
		lua_getfield(L, -1, "address");
		lua_getfield(L, -2, "latitude");
		lua_getfield(L, -3, "longitude");
		// The address is at -3, the latitude at -2, the longitude at -1 and the place itself at
		// -4. A place lacking one of the three is skipped and the loop goes on. Numeric strings
		// pass as coordinates.
		if (lua_isstring(L, -3) && lua_isnumber(L, -2) && lua_isnumber(L, -1))
		{
			Place place;
			place.latitude = lua_tonumber(L, -2);
			place.longitude = lua_tonumber(L, -1);
			lua_getfield(L, -4, "delay");
			// A negative delay becomes 0, so an answer is never due before its request.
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
			// Addresses that differ only in case share one key, and the later entry replaces the
			// earlier one.
			fPlaces[Lowered(lua_tostring(L, -3))] = place;
		}
		// Drops the place and its three fields, for skipped places too, so each round starts with
		// the same stack.
		lua_pop(L, 4);
	}
	lua_settop(L, top);
}

// Matches the whole address apart from case, not a part of it. The pointer leads into fPlaces and
// belongs to the map, so a caller that needs the place later has to copy it.
const PlatformMapViewObject::Place*
PlatformMapViewObject::FindAddress(lua_State* L, const char* address)
{
	if (!fPlacesLoaded)
	{
		LoadPlaces(L);
	}
	auto it = fPlaces.find(Lowered(address));
	return it == fPlaces.end() ? nullptr : &it->second;
}

} // namespace Kav
