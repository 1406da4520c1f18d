-- A game that supports portrait only, with a letterboxed content of 320x480:
-- a landscape-shaped screen does not turn it but scales it anew, and a
-- device turned to landscape is told without turning the content. The
-- content height never changes, so no "resize" comes.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
check.label = "FAILED: "

local log = {}
Runtime:addEventListener("resize", function() log[#log + 1] = "resize" end)
Runtime:addEventListener("orientation", function(event) log[#log + 1] = "orientation " .. tostring(event.type) end)

local seen = {}
Runtime:addEventListener("enterFrame", function(event)
	seen[event.frame] = display.contentWidth .. "x" .. display.contentHeight .. " actual "
		.. display.actualContentWidth .. "x" .. display.actualContentHeight
	if event.frame ~= 7 then return end

	check(seen[2] == "320x480 actual 320x480", "at start: " .. seen[2])
	-- 480x320 pixels show 480 content units of height: 720 of width.
	check(seen[4] == "320x480 actual 720x480", "letterboxed in a landscape screen: " .. seen[4])
	check(seen[6] == seen[4], "the device's turn leaves the content: " .. seen[6])
	check(table.concat(log, ", ") == "orientation landscapeRight", "events: " .. table.concat(log, ", "))
	check.done()
end)
