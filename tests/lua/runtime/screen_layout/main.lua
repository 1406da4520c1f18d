-- The feed resizes the headless screen and turns the device. Content follows
-- the screen (no content size in config.lua): "resize" comes only when the
-- content height changes; "orientation" tells the new orientation and the
-- turn from the previous one, once per change; a supported upright turn
-- turns the screen and the content with it.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
check.label = "FAILED: "

local log = {}
Runtime:addEventListener("resize", function()
	log[#log + 1] = "resize " .. display.contentWidth .. "x" .. display.contentHeight
end)
Runtime:addEventListener("orientation", function(event)
	log[#log + 1] = "orientation " .. tostring(event.type) .. " " .. tostring(event.delta)
		.. " " .. display.contentWidth .. "x" .. display.contentHeight
end)

local sample = check.sample

local background = display.newRect(0, 0, 10, 10)
background:setFillColor(0, 1, 0)
local function cover()
	background.x, background.y = display.contentCenterX, display.contentCenterY
	background.width, background.height = display.contentWidth, display.contentHeight
end
cover()

local seen = {}
Runtime:addEventListener("enterFrame", function(event)
	cover()
	local frame = event.frame
	seen[frame] = {
		size = display.contentWidth .. "x" .. display.contentHeight,
		actual = display.actualContentWidth .. "x" .. display.actualContentHeight
			.. " at " .. display.screenOriginX .. "," .. display.screenOriginY,
		pixels = display.pixelWidth .. "x" .. display.pixelHeight,
		orientation = system.orientation,
		events = #log,
	}
	if frame == 9 then
		-- The turned screen is drawn at its new size: the far corner shows.
		local corner = sample(display.contentWidth - 2, display.contentHeight - 2)
		check(corner and corner.g > 0.9 and corner.r < 0.1, "the turned screen's far corner is drawn")
	end
	if frame ~= 16 then return end

	check(seen[3].size == "320x480" and seen[3].events == 0, "the same size changes nothing: " .. seen[3].size)
	check(seen[4].size == "400x480" and seen[4].events == 0, "a wider screen, same height: no resize ("
		.. seen[4].size .. ", " .. seen[4].events .. " events)")
	check(seen[6].size == "400x600" and seen[6].pixels == "400x600", "a taller screen: " .. seen[6].size
		.. " in " .. seen[6].pixels .. " pixels")
	check(seen[8].orientation == "landscapeLeft", "system.orientation after the turn: " .. seen[8].orientation)
	-- Pixel sizes are the portrait ones.
	check(seen[8].size == "600x400" and seen[8].pixels == "400x600", "the screen turned with the device: "
		.. seen[8].size .. " in " .. seen[8].pixels)
	-- The whole screen is content, the way it stands after every change.
	for _, frame in ipairs({ 2, 4, 6, 8, 12, 15 }) do
		check(seen[frame].actual == seen[frame].size .. " at 0,0", "actual content at frame " .. frame .. ": "
			.. seen[frame].actual .. " for " .. seen[frame].size)
	end
	check(seen[12].orientation == "faceUp" and seen[12].size == "600x400", "face up keeps the screen: "
		.. seen[12].orientation .. " " .. seen[12].size)
	check(system.launchOrientation == "portrait", "launch orientation kept: " .. tostring(system.launchOrientation))
	local expected = {
		"resize 400x600",
		"orientation landscapeLeft 90 600x400",
		"resize 600x400",
		"orientation faceUp 0 600x400",
		-- A portrait shape turns the device back.
		"orientation portrait 0 500x700",
		"resize 500x700",
	}
	check(table.concat(log, ", ") == table.concat(expected, ", "), "events: " .. table.concat(log, ", "))
	check.done()
end)
