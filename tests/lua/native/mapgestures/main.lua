-- Fingers on the drawn map: one drags the region, two pinch it about their
-- midpoint, each honouring its switch; the mapLocation of a later tap tells
-- where the region went. A tapped marker with a title shows its callout
-- until the map is tapped elsewhere. The user's location comes from the feed.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
check.label = "FAILED: "

local sample = check.sample

local function isColor(e, r, g, b)
	return e and math.abs(e.r - r) < 0.03 and math.abs(e.g - g) < 0.03 and math.abs(e.b - b) < 0.03
end

local function near(a, b) return type(a) == "number" and math.abs(a - b) < 1e-3 end

display.setDefault("background", 0, 0, 0)
-- 200 x 200 over 10 x 10 degrees round 0, 0: 20 content units per degree.
local map = native.newMapView(160, 240, 200, 200)
map:setRegion(0, 0, 10, 10)

local locations, markers = {}, {}
map:addEventListener("mapLocation", function(e) locations[#locations + 1] = e end)
local function lastTap() return locations[#locations] or {} end

local ground = { 0xf2 / 255, 0xef / 255, 0xe9 / 255 }
local frame = 0
local tapped
Runtime:addEventListener("enterFrame", function()
	frame = frame + 1
	if frame == 3 then
		-- Frame 2 dragged a finger 40 pixels right, frame 3 tapped the centre.
		local e = lastTap()
		check(#locations == 1 and near(e.longitude, -2) and near(e.latitude, 0),
			"a drag of 40 pixels moves the region 2 degrees west, and is no tap")
		local location = map:getUserLocation()
		check(near(location.latitude, 4.25) and near(location.longitude, -1.5) and near(location.altitude, 12)
			and location.isUpdating == true and map.isLocationUpdating == true,
			"the user's location comes from the feed")
		check(map.isLocationVisible == true, "the user's location lies in the region")
	elseif frame == 5 then
		-- Frame 4 pinched 40 pixels apart to 80, frame 5 tapped 20 right of the centre.
		local e = lastTap()
		check(#locations == 2 and near(e.longitude, -1.5) and near(e.latitude, 0),
			"a pinch to twice the distance halves the span about the midpoint")
		map.isScrollEnabled = false
	elseif frame == 7 then
		local e = lastTap()
		check(#locations == 3 and near(e.longitude, -2), "with scrolling off a drag leaves the region")
		map.isScrollEnabled = true
		map.isZoomEnabled = false
	elseif frame == 9 then
		local e = lastTap()
		check(#locations == 4 and near(e.longitude, -1.5), "with zooming off a pinch leaves the span")
		check(map.isLocationVisible == false, "the user's location left the region")
		map:setRegion(0, -2, 5, 5)
		-- 40 units a degree: 1, -2 stands at 160, 200.
		tapped = map:addMarker(1, -2, { title = "Harbour", subtitle = "Dock 4",
			listener = function(e) markers[#markers + 1] = e end })
	elseif frame == 10 then
		check(isColor(sample(150, 187), ground[1], ground[2], ground[3]), "no callout before the tap")
	elseif frame == 11 then
		-- Frame 11 tapped the marker.
		check(#markers == 1 and markers[1].markerId == tapped, "the marker's tap reaches its listener")
	elseif frame == 12 then
		check(isColor(sample(150, 187), 1, 1, 1), "the tapped marker shows its callout above it")
		local dark = 0
		for y = 145, 186 do
			for x = 130, 190, 2 do
				local e = sample(x, y)
				if e and e.r < 0.5 then dark = dark + 1 end
			end
		end
		check(dark > 20, "the callout holds its title and subtitle")
	elseif frame == 13 then
		-- Frame 13 tapped the map elsewhere.
		check(#locations == 5, "a tap off the marker is the map's")
	elseif frame == 14 then
		check(isColor(sample(150, 187), ground[1], ground[2], ground[3]), "a tap on the map closes the callout")
		map:removeSelf()
		check.done({ exit = true })
	end
end)
