#ifndef Kav_PlatformMapViewObject_H
#define Kav_PlatformMapViewObject_H

#include "Kav_MFrameParticipant.h"
#include "Kav_PlatformDisplayObject.h"
#include "Kav_ValidityHandle.h"
#include "Kav_Vertex2.h"

#include <map>
#include <math.h>
#include <memory>
#include <stdint.h>
#include <string>
#include <vector>

namespace Kav
{

class LuaResource;
class RectObject;
class ShapeObject;
class TextObject;

// native.newMapView where no map service can be reached: the map keeps its
// region, type, switches and markers (with their ids and listeners), and
// answers geocoding from the game's own table, the file "geocoding.lua" in
// the resource directory returning a list of places:
//   { address = "...", latitude = n, longitude = n, street = "...", city = "...", ...,
//     delay = seconds }
// where delay (default 0) is how long the answer takes to come, math.huge for
// one that never comes. The user's location comes from a location source the
// platform hands over (without one, location services count as disabled).
// The engine draws the map: the region's latitude and longitude lines over a
// plain ground, with the user's location as a dot while the map shows it,
// the markers as pins or their images and the selected marker's callout;
// fingers come from the host's touch input: one drags the region, two pinch
// it, a lift where a finger went down taps; a mouse wheel zooms it.
class PlatformMapViewObject : public PlatformDisplayObject, public MFrameParticipant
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

		struct UserLocation
		{
				double latitude, longitude, altitude, accuracy, speed, time;
				bool isUpdating;
		};
		// Location authorization as the location layer reports it.
		enum
		{
			kServicesDisabled = -1,
			kNotDetermined = 0,
			kRestricted = 1,
			kDenied = 2,
			kAuthorized = 3
		};

		// The platform's location layer as the map sees it.
		class LocationSource
		{
			public:
				virtual ~LocationSource() {}
				// One of the statuses above.
				virtual int GetStatus() const = 0;
				// The newest fix delivered while the map observed; false before any.
				virtual bool GetLocation(UserLocation& out) const = 0;
				// The map observes while it shows the user's location.
				virtual void SetObserving(const void* observer, bool isObserving) = 0;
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

		// MFrameParticipant: while the map shows the user's location, a new
		// fix moves the dot.
		virtual void UpdateFrame() override;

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
		// is selected (its callout shows when it has a title) and raises
		// mapMarker on its listener; anywhere else the selection is cleared
		// and mapLocation goes to the map.
		void Tap(float x, float y);
		// Fingers at screen points (pixels). One finger drags the region once
		// it moved farther than kDragSlop pixels (with isScrollEnabled); two
		// pinch it about their midpoint (zoom with isZoomEnabled, the midpoint
		// moving the region with isScrollEnabled). A finger lifted without
		// dragging, while no other finger was down, taps.
		void TouchBegan(int64_t finger, float x, float y);
		void TouchMoved(int64_t finger, float x, float y);
		void TouchEnded(int64_t finger, float x, float y, bool isCancelled);
		// Mouse wheel notches at a screen point (pixels), fractions for fine
		// wheels, positive away from the user: each zooms in by kWheelZoom,
		// the coordinate under the pointer staying under it, as a desktop
		// map does (with isZoomEnabled; about the centre without
		// isScrollEnabled, as a pinch).
		void Wheel(float x, float y, float notches);
		int GetSelectedMarker() const { return fSelectedMarker; }
		// Takes ownership.
		void SetLocationSource(LocationSource* source);
		// Between the object's own space and the region's coordinates.
		void PointToCoordinate(float x, float y, double& latitude, double& longitude) const;
		void CoordinateToPoint(double latitude, double longitude, float& x, float& y) const;
		// Invalid once the object is gone, for holders of a plain pointer.
		const ValidityHandle& GetValidity() const { return fValidity; }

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
		// Screen pixels a finger moves before it drags.
		static constexpr float kDragSlop = 10.0f;
		// The spans stay within these degrees.
		static constexpr float kMinSpan = 1e-5f;
		static constexpr float kMaxLatitudeSpan = 180.0f;
		static constexpr float kMaxLongitudeSpan = 360.0f;
		static constexpr float kCalloutPadding = 6.0f;
		static constexpr float kCalloutGap = 4.0f;
		// The dot of the user's location, content units.
		static constexpr float kUserLocationRadius = 7.0f;
		static constexpr float kUserLocationRimWidth = 2.0f;
		// The spans shrink by this for every wheel notch: one zoom level.
		static constexpr float kWheelZoom = 2.0f;

	private:
		void LoadPlaces(lua_State* L);
		// The drawn ground, grid and pins follow the map's state.
		void MarkLookDirty();
		void UpdateLook();
		void UpdateGrid();
		void AddGridLines(double from, double to, double step, bool isMeridian);
		void AddGridLine(double value, bool isMeridian);
		void UpdateMarkers();
		float PlaceMarker(const Marker& marker, float x, float y);
		void AddCalloutParts();
		RectObject& LineAt(size_t index);
		ShapeObject& PinAt(size_t index);
		std::shared_ptr<RectObject> NewMarkerImage(lua_State* L, const char* name, int directory) const;
		// The id of the topmost marker taking taps at the point; 0 for none.
		int MarkerAt(float x, float y) const;
		int GetLocationStatus() const;
		// isLocationUpdating as read: switched on and authorized.
		bool ShowsUserLocation() const;
		// The user's location in the map's own space, while the map shows it
		// and a fix came; false otherwise.
		bool GetUserLocationPoint(UserLocation& location, float& x, float& y) const;
		bool IsInside(float x, float y) const { return fabsf(x) <= fHalfWidth && fabsf(y) <= fHalfHeight; }
		// Observes the location source, and follows its fixes each frame,
		// while the map shows the user's location.
		void UpdateObserving();
		void UpdateUserDot();
		void Select(int id);
		void UpdateCallout(float x, float markerTop);
		// Moves the region so the coordinate stays under the point.
		void KeepUnder(double latitude, double longitude, const Vertex2& point);
		void Pan(const Vertex2& from, const Vertex2& to);
		void Pinch(const Vertex2& from0, const Vertex2& from1, const Vertex2& to0, const Vertex2& to1);
		// The spans multiplied by factor (with isZoomEnabled), the coordinate
		// at from moved to to (both the centre without isScrollEnabled).
		void ZoomAbout(Vertex2 from, Vertex2 to, float factor);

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
		// The user's location, then the pins and images drawn, bottom first.
		std::vector<DisplayObject*> fMarkerParts;
		bool fIsLookDirty;
		std::unique_ptr<ShapeObject> fUserDot;
		// The fix the dot stands for, so a new one redraws it.
		bool fHasDrawnLocation;
		double fDrawnLatitude;
		double fDrawnLongitude;
		bool fIsParticipating;
		ValidityHandle fValidity;

		struct Finger
		{
				Vertex2 start;
				Vertex2 last;
				bool isDragging;
		};
		// In the map's own space.
		std::map<int64_t, Finger> fFingers;
		// More than one finger was down since the last time none was.
		bool fWasMultitouch;
		int fSelectedMarker;
		// The callout of the selected marker: a bubble, its title and subtitle.
		std::unique_ptr<RectObject> fCallout;
		std::unique_ptr<TextObject> fCalloutTitle;
		std::unique_ptr<TextObject> fCalloutSubtitle;
		bool fIsCalloutShown;
		std::unique_ptr<LocationSource> fLocationSource;
};

} // namespace Kav

#endif
