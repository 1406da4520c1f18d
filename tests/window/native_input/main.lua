-- Native views in a window, driven by run.sh beside it with real mouse and
-- keyboard input. The map: a left-button drag pans it as a finger does (its
-- release is no tap), and the wheel zooms it about the pointer, with ctrl
-- too; each gesture is followed by a click, whose mapLocation tells where the
-- region went. The text field: a click focuses it, typed text and the
-- editing keys (arrows, shift to select, backspace, ctrl+a) change it. The
-- game sees none of the views' touches and no scroll over the map; it prints
-- the lines run.sh waits for.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../lua/support/?.lua;" .. package.path
local check = require("check")
check.label = "FAILED: "

display.setDefault("background", 0, 0, 0)
-- 200 x 200 over 10 x 10 degrees round 0, 0: 20 content units per degree.
local map = native.newMapView(160, 240, 200, 200)
map:setRegion(0, 0, 10, 10)
local field = native.newTextField(160, 60, 280, 40)

-- The longitude each click finds, after:
local taps = {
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
local pointerSeen = false
Runtime:addEventListener("touch", function() gameTouches = gameTouches + 1 end)
Runtime:addEventListener("mouse", function(event)
	if event.type == "scroll" then scrolls = scrolls + 1 end
	if event.type == "move" and not pointerSeen then
		pointerSeen = true
		print("pointer seen")
	end
	if event.type == "up" then
		ups = ups + 1
		print("mouse up " .. ups)
	end
end)

local tapCount = 0
map:addEventListener("mapLocation", function(event)
	tapCount = tapCount + 1
	print(string.format("map tap %d at %.4f, %.4f", tapCount, event.latitude, event.longitude))
	local tap = taps[tapCount]
	check(tap ~= nil, "one tap per click: the drag's release is no tap")
	if tap then
		check.near(event.longitude, tap.longitude, 1e-3, tap.what)
		check.near(event.latitude, 0, 1e-3, tap.what .. ": latitude")
	end
	if check.failed > 0 then check.done() end
end)

-- After "hello" is typed: left, left, shift+left select the first "l",
-- backspace deletes it; then ctrl+a selects all and "Z" replaces it.
field:addEventListener("userInput", function(event)
	print("field " .. event.phase .. (event.text and (" text " .. event.text) or ""))
	if event.phase ~= "editing" then return end
	if event.text == "helo" then
		check(event.startPosition == 3 and event.numDeleted == 1 and event.oldText == "hello",
			"the keys select the letter backspace deletes")
	elseif event.text == "Z" then
		check(event.startPosition == 1 and event.numDeleted == 4 and event.newCharacters == "Z",
			"ctrl+a selects all, typing replaces it")
		check.eq(gameTouches, 0, "touches on the views are not the game's")
		check.eq(scrolls, 0, "the wheel over the map is not the game's")
		check.eq(tapCount, #taps, "taps on the map")
		check.done({ exit = true })
	end
end)

local shown = false
Runtime:addEventListener("enterFrame", function()
	if shown then return end
	shown = true
	print("views ready")
end)
