-- The stand-in map is drawn by the engine: ground, the region's latitude and
-- longitude lines and the markers as pins. Taps reach it through the host's
-- touch input: a marker added with options raises mapMarker on its listener,
-- anywhere else on the map (a bare marker too) raises mapLocation of type "ui".
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
check.label = "FAILED: "

local sample = check.sample

local function isColor(e, r, g, b)
	return e and math.abs(e.r - r) < 0.03 and math.abs(e.g - g) < 0.03 and math.abs(e.b - b) < 0.03
end

local function near(a, b) return type(a) == "number" and math.abs(a - b) < 1e-3 end

display.setDefault("background", 0, 0, 0)
-- A marker image: a blue square saved by the game.
local square = display.newRect(10, 10, 20, 20)
square:setFillColor(0, 0, 1)
display.save(square, { filename = "marker.png", baseDir = system.DocumentsDirectory })
square:removeSelf()
-- 200 x 200 over 10 x 10 degrees round 0, 0: 20 content units per degree,
-- lines every 2 degrees.
local map = native.newMapView(160, 240, 200, 200)
map:setRegion(0, 0, 10, 10)

local locations, markers, touches = {}, {}, 0
map:addEventListener("mapLocation", function(e) locations[#locations + 1] = e end)
Runtime:addEventListener("touch", function() touches = touches + 1 end)
local pinned
pinned = map:addMarker(3, -3, { title = "A", listener = function(e)
	markers[#markers + 1] = e
	-- A listener may remove its own marker.
	map:removeMarker(pinned)
end })
map:addMarker(-3, 3)
map:addMarker(30, 30, { title = "far away" })
-- An image stands with its bottom centre on the coordinate: -3, -3 is 100, 300.
local imaged = map:addMarker(-3, -3, { imageFile = { filename = "marker.png", baseDir = system.DocumentsDirectory },
	listener = function(e) markers[#markers + 1] = e end })

local ground = { 0xf2 / 255, 0xef / 255, 0xe9 / 255 }
local line = { 0xa8 / 255, 0xa8 / 255, 0xa8 / 255 }

local frame = 0
Runtime:addEventListener("enterFrame", function()
	frame = frame + 1
	if frame == 2 then
		check(isColor(sample(180, 190), ground[1], ground[2], ground[3]), "between the lines is ground")
		check(isColor(sample(160, 190), line[1], line[2], line[3]), "the meridian 0 is a line")
		check(isColor(sample(180, 200), line[1], line[2], line[3]), "the parallel 2 is a line")
		check(isColor(sample(100, 180), 0xe0 / 255, 0x30 / 255, 0x30 / 255), "the marker at 3, -3 is a red pin")
		check(isColor(sample(220, 300), 0xe0 / 255, 0x30 / 255, 0x30 / 255), "the bare marker is a pin too")
		check(isColor(sample(20, 20), 0, 0, 0), "outside the map is the game")
		check(isColor(sample(100, 290), 0, 0, 1) and isColor(sample(100, 305), ground[1], ground[2], ground[3]),
			"an image marker stands on its coordinate")
	elseif frame == 3 then
		-- The touch of this frame hit the pin.
		local e = markers[1] or {}
		check(#markers == 1 and e.name == "mapMarker" and e.type == "mapMarker" and e.markerId == pinned
			and near(e.latitude, 3) and near(e.longitude, -3), "a tap on the pin raises mapMarker with its id and coordinate")
		check(#locations == 0 and touches == 0, "a marker's tap is neither the map's nor the game's")
	elseif frame == 4 then
		check(isColor(sample(100, 180), ground[1], ground[2], ground[3]), "the removed marker is no longer drawn")
		local e = locations[1] or {}
		check(#locations == 1 and e.name == "mapLocation" and e.type == "ui" and e.isError == false
			and near(e.latitude, 2.5) and near(e.longitude, 2.5), "a tap on the map gives its coordinate with type ui")
	elseif frame == 5 then
		local e = locations[2] or {}
		check(#locations == 2 and near(e.latitude, -3) and near(e.longitude, 3),
			"a bare marker leaves its tap to the map")
		check(#markers == 2 and markers[2].markerId == imaged, "a tap on a marker's image is the marker's")
		map.mapType = "satellite"
	elseif frame == 6 then
		check(touches == 2 and #locations == 2, "a touch off the map is the game's")
		check(isColor(sample(180, 190), 0x3a / 255, 0x5a / 255, 0x3a / 255), "a satellite map has another ground")
		map.x = map.x + 20
		map:setCenter(2, 2)
	elseif frame == 7 then
		-- Moved right by 20 and centred on 2, 2: the meridian 2 runs at x 180.
		check(isColor(sample(180, 300), 0x80 / 255, 0xa0 / 255, 0x80 / 255), "the grid follows the object and the region")
		map:removeSelf()
		check.done({ exit = true })
	end
end)
