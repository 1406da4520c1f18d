-- Taps: without a tap delay a double tap gives numTaps 1 then 2; with a
-- delay of 0.3 s the pending single tap is dropped when the second begins,
-- and the double tap comes 0.3 s after it ended. A finger that moves away
-- drags and does not tap.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
check.label = "FAILED: "

local frame = 0
local taps = {}
local drags = 0
Runtime:addEventListener("enterFrame", function(event)
	frame = event.frame
	if frame == 6 then system.setTapDelay(0.3) end
end)
Runtime:addEventListener("tap", function(event)
	taps[#taps + 1] = string.format("%d at %d,%d before %d", event.numTaps, event.x, event.y, frame + 1)
end)
Runtime:addEventListener("drag", function(event) drags = drags + 1 end)

Runtime:addEventListener("system", function(event)
	if event.type ~= "applicationExit" then return end
	-- 33 ms frames: a tap ending before frame 12 is due 300 ms later, before frame 22.
	local expected = { "1 at 100,100 before 2", "2 at 100,100 before 4", "2 at 200,300 before 22", "1 at 50,50 before 36" }
	check(table.concat(taps, ", ") == table.concat(expected, ", "), "taps: " .. table.concat(taps, ", "))
	check(drags == 1, "one drag for the move")
	check.done()
end)
