-- The map draws the user's location from the feed as a blue dot in a white
-- rim while it shows it (isLocationUpdating, location authorized by the
-- feed's fixes); the dot follows new fixes, and isLocationVisible tells
-- whether it lies in the region shown.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
check.label = "FAILED: "

local sample = check.sample

local function isColor(e, r, g, b)
	return e and math.abs(e.r - r) < 0.03 and math.abs(e.g - g) < 0.03 and math.abs(e.b - b) < 0.03
end

local function describe(e) return e and string.format("%.2f %.2f %.2f", e.r, e.g, e.b) or "nil" end

local blue = { 0, 0x7a / 255, 1 }
local ground = { 0xf2 / 255, 0xef / 255, 0xe9 / 255 }
local function dotAt(x, y)
	local centre, rim = sample(x, y), sample(x + 6, y)
	return isColor(centre, unpack(blue)) and isColor(rim, 1, 1, 1), describe(centre) .. " / " .. describe(rim)
end
local function groundAt(x, y)
	local e = sample(x, y)
	return isColor(e, unpack(ground)), describe(e)
end

display.setDefault("background", 0, 0, 0)
-- 200 x 200 over 10 x 10 degrees round 0, 0: 20 content units per degree,
-- grid lines every 2 degrees. Latitude 1, longitude 3 stands at 220, 220;
-- -1, -3 at 100, 260.
local map = native.newMapView(160, 240, 200, 200)
map:setRegion(0, 0, 10, 10)

local frame = 0
Runtime:addEventListener("enterFrame", function()
	frame = frame + 1
	if frame == 1 then
		check(groundAt(220, 220), "no dot before the first fix")
		check(map.isLocationVisible == false, "no location to see before the first fix")
	elseif frame == 3 then
		check(dotAt(220, 220), "the dot stands on the fix")
		check(map.isLocationVisible == true, "the fix lies in the region")
	elseif frame == 5 then
		check(dotAt(100, 260), "a new fix moves the dot")
		check(groundAt(220, 220), "the old place is bare")
		map.isLocationUpdating = false
	elseif frame == 6 then
		check(groundAt(100, 260), "no dot while the location is not shown")
		check(map.isLocationVisible == false, "a location not shown is not visible")
		map.isLocationUpdating = true
	elseif frame == 7 then
		check(dotAt(100, 260), "the dot comes back with the location shown")
		map:setRegion(20, 20, 10, 10)
	elseif frame == 8 then
		check(map.isLocationVisible == false, "the fix lies outside the region moved away")
		check(groundAt(100, 260), "the dot left with the region")
		-- Round -1, -3 again, the dot at the region's edge is still visible.
		map:setRegion(-1, 2, 10, 10)
	elseif frame == 9 then
		check(map.isLocationVisible == true, "a fix on the region's edge is visible")
		map:removeSelf()
		check.done({ exit = true })
	end
end)
