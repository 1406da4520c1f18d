-- A landscape-only game (Info.json) whose screen takes a portrait shape: the
-- content stays landscape and keeps its size and its one unit a pixel (no
-- content size in config.lua, so the content is the screen it had), centred
-- in the screen, as on a device turned to an orientation the game does not
-- support; no "resize" or "orientation" comes. A landscape shape again
-- makes the content the screen again.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")

local log = {}
Runtime:addEventListener("resize", function()
	log[#log + 1] = "resize " .. display.contentWidth .. "x" .. display.contentHeight
end)
Runtime:addEventListener("orientation", function(event) log[#log + 1] = "orientation " .. event.type end)

-- The content's left half red, its right half green.
local left = display.newRect(0, 0, 1, 1)
left:setFillColor(1, 0, 0)
local right = display.newRect(0, 0, 1, 1)
right:setFillColor(0, 1, 0)
local function cover()
	local w, h = display.contentWidth, display.contentHeight
	left.x, left.y, left.width, left.height = w / 4, h / 2, w / 2, h
	right.x, right.y, right.width, right.height = 3 * w / 4, h / 2, w / 2, h
end
cover()
Runtime:addEventListener("resize", cover)

local function layout()
	return string.format("%s %dx%d actual %dx%d origin %g,%g", system.orientation, display.contentWidth,
		display.contentHeight, display.actualContentWidth, display.actualContentHeight, display.screenOriginX,
		display.screenOriginY)
end

local function near(sample, r, g, b)
	return sample and math.abs(sample.r - r) < 0.1 and math.abs(sample.g - g) < 0.1 and math.abs(sample.b - b) < 0.1
end

local frame = 0
Runtime:addEventListener("enterFrame", function()
	frame = frame + 1
	if frame == 5 then
		check.eq(layout(), "landscapeRight 480x320 actual 320x480 origin 80,-80", "a portrait screen")
		-- The screen shows content x 80 to 400: red left of the middle, green right of it.
		check(near(check.sample(90, 160), 1, 0, 0) and near(check.sample(390, 160), 0, 1, 0), "the content is drawn centred")
	elseif frame == 8 then
		check.eq(layout(), "landscapeRight 600x400 actual 600x400 origin 0,0", "a landscape screen again")
	elseif frame == 11 then
		check.eq(layout(), "landscapeRight 600x400 actual 300x600 origin 150,-100", "another portrait screen")
		check.eq(table.concat(log, ", "), "resize 600x400", "events")
		check.done({ exit = true })
	end
end)
