-- --suspend-at 5 --resume-at 6: no frame runs while suspended, the events come
-- in order, and the clock moves by one frame interval across the pause.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
check.label = "FAILED: "

local events = {}
local timers = {}
Runtime:addEventListener("enterFrame", function(event)
	timers[#timers + 1] = system.getTimer()
end)

Runtime:addEventListener("system", function(event)
	events[#events + 1] = event.type
	if event.type ~= "applicationExit" then return end

	check(table.concat(events, " ") == "applicationStart applicationSuspend applicationResume applicationExit",
		"system events: " .. table.concat(events, " "))
	check(#timers == 7, "seven frames ran in eight, got " .. #timers)
	-- One frame is 1000/30 ms, kept in whole microseconds.
	check(math.abs(timers[5] - timers[4] - 33.333) < 1e-6, "clock across the pause moved " .. tostring((timers[5] or 0) - (timers[4] or 0)))
	check(timers[7] == 200, "suspended time left out: last frame at " .. tostring(timers[7]))
	check.done()
end)
