#ifndef Kav_PlatformMapViewObject_H
#define Kav_PlatformMapViewObject_H

#include "Kav_PlatformDisplayObject.h"
#include "Kav_ValidityHandle.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kav
{

class LuaResource;
class RectObject;
class ShapeObject;

// native.newMapView where no map service can be reached: the map keeps its
// region, type, switches and markers (with their ids and listeners), and
// answers geocoding from the game's own table, the file "geocoding.lua" in
// the resource directory returning a list of places:
//   { address = "...", latitude = n, longitude = n, street = "...", city = "...", ...,
//     delay = seconds }
// where delay (default 0) is how long the answer takes to come, math.huge for
// one that never comes. Location use is never authorized here. The engine
// draws the map: the region's latitude and longitude lines over a plain
// ground, with the markers as pins or their images; taps come from the host's
// touch input.
class PlatformMapViewObject : public PlatformDisplayObject
{
	public:
		// The error code of a search that found nothing.
		static const int kNoResultCode = 8;
		static const char kGeocodingFile[];
		// getAddressLocation waits at most this long for an answer.
		static constexpr double kAddressTimeout = 30.0;
		// ...in slices of this many seconds, as a run loop would.
		static constexpr double kAddressWaitSlice = 0.1;

		struct Place
		{
			double latitude = 0.0;
			double longitude = 0.0;
			// Seconds until the answer comes.
			double delay = 0.0;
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
			// The marker's image, drawn with its bottom centre on the
			// coordinate; null for a pin.
			std::shared_ptr<RectObject> image;
			// Shared so that a listener that removes its own marker outlives
			// its call.
			std::shared_ptr<LuaResource> listener;
			// Added with options: the marker takes its taps (a bare one leaves
			// them to the map).
			bool takesTaps;
		};

	public:
		PlatformMapViewObject(const Rect& bounds);
		virtual ~PlatformMapViewObject();

	public:
		virtual bool Initialize() override;
		virtual void GetSelfBounds(Rect& out) const override;
		virtual void SetSelfBounds(float width, float height) override;
		virtual const LuaProxyVTable& ProxyVTable() const override;
		virtual void Preinitialize(const Display& display) override;
		virtual bool UpdateTransform(const Matrix& parentContentMatrix) override;
		virtual void Prepare(const Display& display) override;
		virtual void Draw(Renderer& renderer) const override;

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
		// The blocking search: waits for the place's answer, but never longer
		// than timeout seconds; null for no result.
		const Place* WaitForAddress(lua_State* L, const char* address, double timeout);

		// Shown on a stage and covering the screen point (pixels).
		bool ContainsScreenPoint(float x, float y);
		// A tap at a screen point (pixels): a marker added with options there
		// raises mapMarker on its listener, anywhere else mapLocation on the map.
		void Tap(float x, float y);
		// Between the object's own space and the region's coordinates.
		void PointToCoordinate(float x, float y, double& latitude, double& longitude) const;
		void CoordinateToPoint(double latitude, double longitude, float& x, float& y) const;
		// Invalid once the object is gone, for holders of a plain pointer.
		const ValidityHandle& GetValidity() const { return fValidity; }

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
		// Content units.
		static constexpr float kPinRadius = 6.0f;
		static constexpr float kPinTapRadius = 12.0f;
		static constexpr float kGridLineWidth = 2.0f;
		// Per direction; the spacing keeps fewer lines than this.
		static const int kMaxGridLines = 12;

	private:
		void LoadPlaces(lua_State* L);
		// The drawn ground, grid and pins follow the map's state.
		void MarkLookDirty();
		void UpdateLook();
		RectObject& LineAt(size_t index);
		ShapeObject& PinAt(size_t index);
		std::shared_ptr<RectObject> NewMarkerImage(lua_State* L, const char* name, int directory) const;
		// The id of the topmost marker taking taps at the point; 0 for none.
		int MarkerAt(float x, float y) const;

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

		Display* fDisplay;
		std::unique_ptr<RectObject> fGround;
		// Pools: objects are reused, never freed while the map lives, since a
		// frame in flight may still draw them.
		std::vector<std::unique_ptr<RectObject>> fLines;
		std::vector<std::unique_ptr<ShapeObject>> fPins;
		// Images of removed markers, kept for the same reason.
		std::vector<std::shared_ptr<RectObject>> fRetiredImages;
		size_t fNumLines;
		size_t fNumPins;
		// The pins and images drawn, bottom first.
		std::vector<DisplayObject*> fMarkerParts;
		bool fIsLookDirty;
		ValidityHandle fValidity;
};

} // namespace Kav

#endif
