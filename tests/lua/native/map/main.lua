-- The stand-in map view: marker ids, properties, argument checks and
-- geocoding from the game's geocoding.lua; answers arrive at the next frame.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
check.label = "FAILED: "

local map = native.newMapView(160, 240, 300, 300)
check(map ~= nil and map.mapType == "standard", "a new map is standard")

check(map:addMarker(51.5, -0.12) == 1 and map:addMarker(51.6, -0.1, { title = "B" }) == 2, "ids start at 1")
map:removeMarker(1)
check(map:addMarker(1, 2) == 3, "a removed id is not reused")
local id, message = map:addMarker(1, 2, { imageFile = "nothere.png" })
check(id == nil and message == "The image file specified was not valid.", "an invalid image gives nil and the message")
check(map:addMarker(1, 2) == 5, "an invalid image used up its id")
map:removeMarker("5")
map:removeAllMarkers()
check(map:addMarker(1, 2) == 6, "ids go on after removing all")

-- mapType: names select, other strings and numbers give standard, booleans are ignored.
for _, case in ipairs({ { "satellite", "satellite" }, { true, "satellite" }, { "hybrid", "hybrid" }, { 1, "standard" }, { "moon", "standard" } }) do
	map.mapType = case[1]
	check(map.mapType == case[2], "mapType " .. tostring(case[1]) .. " gives " .. case[2] .. " (got " .. map.mapType .. ")")
end
map.isZoomEnabled = false
check(map.isZoomEnabled == false and map.isScrollEnabled == true, "switches")

-- Keys the view does not know are refused with a warning, never passed on.
check(map:setNativeProperty("zoomLevel", 3) == false and map:getNativeProperty("zoomLevel") == nil, "unknown native keys are refused")

local location = map:getUserLocation()
check(location.errorCode == -1 and location.errorMessage == "Location services are disabled.", "no location service: the disabled table")

local ok, err = pcall(map.requestLocation, map, {}, function() end)
check(not ok and err:find("bad argument #2"), "requestLocation wants a string address: " .. tostring(err))
ok, err = pcall(map.requestLocation, map, "somewhere", 42)
check(not ok and err:find("A function, or an object able to respond to mapLocation, is expected", 1, true), "requestLocation wants a listener: " .. tostring(err))

local answers = {}
map:requestLocation("1 harbour road, portvale", function(e) answers.found = e end)
map:requestLocation("nowhere", { mapLocation = function(self, e) answers.missing = e end })
map:nearestAddress(51.501, -0.121, function(e) answers.address = e end)
map:nearestAddress(0, 0, function(e) answers.noAddress = e end)
check(next(answers) == nil, "answers come later, not inside the call")
local lat, lon = map:getAddressLocation("1 Harbour Road, Portvale")
check(math.abs(lat - 51.5) < 1e-4 and math.abs(lon + 0.12) < 1e-4, "getAddressLocation answers from the table")
lat, lon = map:getAddressLocation("nowhere")
check(lat == 0 and lon == 0, "getAddressLocation gives 0, 0 for an unknown address")

-- The blocking call waits for a slow answer, and gives up after 30 seconds
-- on one that never comes (virtual time: the wait costs no real time).
local before = system.getTimer()
lat, lon = map:getAddressLocation("slow lane")
check(lat == 10 and lon == 20 and math.abs(system.getTimer() - before - 2000) < 1, "a slow answer is waited for")
before = system.getTimer()
lat, lon = map:getAddressLocation("silent street")
check(lat == 0 and lon == 0 and math.abs(system.getTimer() - before - 30000) < 1,
	"no answer within 30 s gives 0, 0 (waited " .. (system.getTimer() - before) .. " ms)")
local requestedAt = system.getTimer()
map:requestLocation("slow lane", function(e) answers.slow = e; answers.slowAt = system.getTimer() end)
map:requestLocation("silent street", function(e) answers.silent = e end)

local frame = 0
Runtime:addEventListener("enterFrame", function()
	frame = frame + 1
	if frame < 3 then return end
	if frame == 3 then
		check(answers.slow == nil, "a slow answer is not there at the next frame")
	end
	if not answers.slow then return end
	check(answers.slowAt - requestedAt >= 2000 and answers.slow.latitude == 10 and not answers.slow.isError,
		"a slow answer comes after its delay")
	check(answers.silent == nil, "an answer that never comes never comes")
	local e = answers.found or {}
	check(e.name == "mapLocation" and e.type == "request" and e.request == "1 harbour road, portvale"
		and math.abs(e.latitude - 51.5) < 1e-4 and not e.isError, "a known address gives its location")
	e = answers.missing or {}
	check(e.isError == true and e.type == "request" and e.request == "nowhere" and e.errorMessage, "an unknown address gives the error form")
	e = answers.address or {}
	check(e.name == "mapAddress" and e.street == "Harbour Road" and e.city == "Portvale" and e.countryCode == "VD" and e.region == nil,
		"the nearest address has its parts")
	e = answers.noAddress or {}
	check(e.isError == true and e.errorMessage, "no nearby place gives the error form")
	map:removeSelf()
	check.done({ exit = true })
end)
