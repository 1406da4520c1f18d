-- A map in a window, driven by run.sh beside it with real mouse input: a
-- left-button drag pans the map as a finger does (its release is no tap),
-- and the wheel zooms it about the pointer, with ctrl too. Each gesture is
-- followed by a click, whose mapLocation tells where the region went. The
-- game sees none of the map's touches and no scroll over it; it prints the
-- lines run.sh waits for.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../lua/support/?.lua;" .. package.path
local check = require("check")
check.label = "FAILED: "

display.setDefault("background", 0, 0, 0)
-- 200 x 200 over 10 x 10 degrees round 0, 0: 20 content units per degree.
local map = native.newMapView(160, 240, 200, 200)
map:setRegion(0, 0, 10, 10)

-- The longitude each click finds, after:
local steps = {
	-- a drag 80 pixels right (4 degrees west), then a click on the centre;
	{ what = "the drag pans", longitude = -4 },
	-- a wheel notch up on the centre (the span halves to 5 degrees), then a
	-- click 40 pixels right of it;
	{ what = "the wheel zooms in about the pointer", longitude = -3 },
	-- a ctrl+wheel notch up 40 pixels left of the centre (longitude -5 stays
	-- there, the span halves to 2.5), then a click 40 pixels right of it.
	{ what = "ctrl+wheel zooms in about the pointer", longitude = -4 },
}

local gameTouches, scrolls, ups = 0, 0, 0
Runtime:addEventListener("touch", function() gameTouches = gameTouches + 1 end)
Runtime:addEventListener("mouse", function(event)
	if event.type == "scroll" then scrolls = scrolls + 1 end
	if event.type == "up" then
		ups = ups + 1
		print("mouse up " .. ups)
	end
end)

local taps = 0
map:addEventListener("mapLocation", function(event)
	taps = taps + 1
	print(string.format("map tap %d at %.4f, %.4f", taps, event.latitude, event.longitude))
	local step = steps[taps]
	check(step ~= nil, "one tap per click: the drag's release is no tap")
	if step then
		check.near(event.longitude, step.longitude, 1e-3, step.what)
		check.near(event.latitude, 0, 1e-3, step.what .. ": latitude")
	end
	if check.failed > 0 then check.done() end
	if taps == #steps then
		check.eq(gameTouches, 0, "touches on the map are not the game's")
		check.eq(scrolls, 0, "the wheel over the map is not the game's")
		check.done({ exit = true })
	end
end)

local shown = false
Runtime:addEventListener("enterFrame", function()
	if shown then return end
	shown = true
	print("map ready")
end)
