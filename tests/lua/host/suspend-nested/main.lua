-- Suspensions nest: suspended before slot 10 and again before 12, resumed
-- before 20 (still suspended) and 30 (running again); the resume before 32
-- finds nothing to resume. Slots 10 to 29 run no frame and the game hears
-- one applicationSuspend and one applicationResume.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
check.label = "FAILED: "

local timers = {}
local events = {}
Runtime:addEventListener("enterFrame", function(event)
	timers[#timers + 1] = system.getTimer()
end)

Runtime:addEventListener("system", function(event)
	events[#events + 1] = event.type
	if event.type ~= "applicationExit" then return end

	check(table.concat(events, " ") == "applicationStart applicationSuspend applicationResume applicationExit",
		"system events: " .. table.concat(events, " "))
	check(#timers == 15, "frames in slots 1-9 and 30-35 only, got " .. #timers)
	check(timers[10] and math.abs(timers[10] - timers[9] - 1000 / 30) < 0.01,
		"the clock moves one frame across the pause: " .. tostring(timers[9]) .. " -> " .. tostring(timers[10]))
	check.done()
end)
