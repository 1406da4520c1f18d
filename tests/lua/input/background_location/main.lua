-- Locations while the game is suspended (frames 3 to 8): a game with the
-- "location" background mode (Info.json) gets the fix of frame 5 then;
-- suspended_location, without it, gets only the fix of frame 10, after
-- the resume.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")

local locatesInBackground = system.pathForFile("Info.json", system.ResourceDirectory) ~= nil
local suspended = false
local fixes = {}
Runtime:addEventListener("location", function(event)
	fixes[#fixes + 1] = event.latitude .. (suspended and " suspended" or "")
end)
Runtime:addEventListener("system", function(event)
	if event.type == "applicationSuspend" then suspended = true end
	if event.type == "applicationResume" then suspended = false end
end)

local frame = 0
Runtime:addEventListener("enterFrame", function()
	frame = frame + 1
	if frame < 6 then return end
	local expected = locatesInBackground and "10 suspended, 11" or "11"
	check.eq(table.concat(fixes, ", "), expected, "the fixes")
	check.done({ exit = true })
end)
