-- Suspended before frame 5 and resumed before frame 6: the public event comes
-- first on suspend and last on resume, and the clock leaves the suspension out.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")

local events = {}
local frameTimes = {}
local suspendTimer, resumeTimer
local lastBeforeSuspend, firstAfterResume

Runtime:addEventListener("enterFrame", function(event)
	frameTimes[#frameTimes + 1] = system.getTimer()
	if resumeTimer and not firstAfterResume then firstAfterResume = system.getTimer() end
	if not suspendTimer then lastBeforeSuspend = system.getTimer() end
end)

Runtime:addEventListener("_internalSystem", function(event)
	events[#events + 1] = "internal:" .. event.type
end)

Runtime:addEventListener("system", function(event)
	events[#events + 1] = "system:" .. event.type
	if event.type == "applicationSuspend" then
		suspendTimer = system.getTimer()
	elseif event.type == "applicationResume" then
		resumeTimer = system.getTimer()
	elseif event.type == "applicationExit" then
		local order = table.concat(events, ",")
		check(order == "system:applicationStart,system:applicationSuspend,internal:applicationSuspend,"
			.. "internal:applicationResume,system:applicationResume,system:applicationExit", order)
		check(suspendTimer ~= nil and suspendTimer == resumeTimer, "the clock stands still while suspended")
		check(firstAfterResume ~= nil and lastBeforeSuspend ~= nil
			and lastBeforeSuspend == 100 and firstAfterResume == 133.333,
			"system.getTimer() moves by one frame interval (1000/30 ms) across the suspension ("
			.. tostring(lastBeforeSuspend) .. " -> " .. tostring(firstAfterResume) .. ")")
		check.done()
	end
end)
