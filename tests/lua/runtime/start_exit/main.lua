-- applicationStart arrives after main's last statement, applicationExit when
-- the host ends the run; the configuration table is gone before main runs.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")

check(application == nil, "application is nil when main.lua runs")

local mainDone = false
local starts, exits, frames = 0, 0, 0
local startAfterMain

Runtime:addEventListener("enterFrame", function() frames = frames + 1 end)
Runtime:addEventListener("system", function(event)
	if event.type == "applicationStart" then
		starts = starts + 1
		startAfterMain = mainDone
		check(frames == 0, "applicationStart comes before the first enterFrame")
	elseif event.type == "applicationExit" then
		exits = exits + 1
		check(starts == 1, "one applicationStart")
		check(startAfterMain == true, "applicationStart after main's last statement")
		check(exits == 1, "one applicationExit")
		check(frames == 5, "applicationExit after the last frame (" .. frames .. ")")
		check.done()
	end
end)

mainDone = true
