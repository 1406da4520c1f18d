#ifndef Kav_PlatformMapViewObject_H
#define Kav_PlatformMapViewObject_H

#include "Kav_PlatformDisplayObject.h"

#include <map>
#include <string>

namespace Kav
{

class LuaResource;

// native.newMapView where no map service can be reached: the map keeps its
// region, type, switches and markers (with their ids and listeners), and
// answers geocoding from the game's own table, the file "geocoding.lua" in
// the resource directory returning a list of places:
//   { address = "...", latitude = n, longitude = n, street = "...", city = "...", ... }
// Location use is never authorized here.
class PlatformMapViewObject : public PlatformDisplayObject
{
	public:
		// The error code of a search that found nothing.
		static const int kNoResultCode = 8;
		static const char kGeocodingFile[];

		struct Place
		{
			double latitude;
			double longitude;
			// street, streetDetail, city, ... by name.
			std::map<std::string, std::string> fields;
		};

		struct Marker
		{
			double latitude;
			double longitude;
			std::string title;
			std::string subtitle;
			std::string imagePath;
			LuaResource* listener;
		};

	public:
		PlatformMapViewObject(const Rect& bounds);
		virtual ~PlatformMapViewObject();

	public:
		virtual bool Initialize() override;
		virtual void GetSelfBounds(Rect& out) const override;
		virtual const LuaProxyVTable& ProxyVTable() const override;

		// MNativeProperties
		virtual int ValueForKey(lua_State* L, const char* key) const override;
		virtual bool SetValueForKey(lua_State* L, const char* key, int valueIndex) override;

	public:
		// Returns the id; 0 (the id still used up) with a message when the image is invalid.
		int AddMarker(lua_State* L, double latitude, double longitude, int optionsIndex, const char*& error);
		bool RemoveMarker(int id);
		void RemoveAllMarkers();
		int GetNumMarkers() const { return (int)fMarkers.size(); }

		// The place of an address (ignoring case); null when the table has none.
		const Place* FindAddress(lua_State* L, const char* address);
		// The place nearest the coordinate within kNearbyDegrees; null otherwise.
		const Place* FindNearest(lua_State* L, double latitude, double longitude);

		struct UserLocation
		{
			double latitude, longitude, altitude, accuracy, speed, time;
			bool isUpdating;
		};
		// Location authorization as the location layer reports it.
		enum { kServicesDisabled = -1, kNotDetermined = 0, kRestricted = 1, kDenied = 2, kAuthorized = 3 };

		int PushUserLocation(lua_State* L) const;
		// The getUserLocation table for a status; location is read only when
		// authorized (numbers narrowed to float).
		static int PushUserLocationTable(lua_State* L, int status, const UserLocation& location);
		void SetRegion(double latitude, double longitude, double latitudeSpan, double longitudeSpan);

	public:
		static constexpr double kNearbyDegrees = 0.01;

	private:
		void LoadPlaces(lua_State* L);

	private:
		float fHalfWidth;
		float fHalfHeight;
		int fNextMarkerId;
		std::map<int, Marker> fMarkers;
		int fMapType;
		bool fIsZoomEnabled;
		bool fIsScrollEnabled;
		bool fIsLocationUpdating;
		float fLatitude;
		float fLongitude;
		float fLatitudeSpan;
		float fLongitudeSpan;
		bool fPlacesLoaded;
		std::map<std::string, Place> fPlaces;
};

} // namespace Kav

#endif
