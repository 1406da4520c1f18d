-- --frames 5 in virtual time: frames 1 to 5 at 0, 33.333, 66.666, 100 and
-- 133.333 ms (k - 1 frames of 1000/30 ms, in whole microseconds), then
-- applicationExit.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
check.label = "FAILED: "

local expected = { 0, 33.333, 66.666, 100, 133.333 }
local seen = {}
Runtime:addEventListener("enterFrame", function(event)
	seen[#seen + 1] = { frame = event.frame, time = event.time, timer = system.getTimer() }
end)

Runtime:addEventListener("system", function(event)
	if event.type ~= "applicationExit" then return end
	check(#seen == 5, "five frames ran, got " .. #seen)
	for i, s in ipairs(seen) do
		check(s.frame == i, "frame " .. i .. " numbered " .. tostring(s.frame))
		check(s.time == expected[i], "frame " .. i .. " at " .. tostring(s.time) .. " ms")
		check(s.timer == expected[i], "system.getTimer() in frame " .. i .. " is " .. tostring(s.timer))
	end
	check.done()
end)
