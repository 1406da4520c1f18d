-- Per-touch focus with multitouch on: finger 0 takes a with setFocus(a, id);
-- while it holds it, a is invisible to the hit test of other fingers, and
-- finger 0's later phases reach a's chain alone. Its end releases the focus.
system.activate("multitouch")

package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
check.label = "FAILED: "

local stage = display.currentStage
local a = display.newRect(80, 80, 40, 40)
local b = display.newRect(240, 80, 40, 40)

local log = {}
local ids = {}
local firstId
local function note(name, event)
	ids[#ids + 1] = event.id
	log[#log + 1] = name .. ":" .. event.phase
end

a:addEventListener("touch", function(event)
	note("a", event)
	if event.phase == "began" then
		stage:setFocus(a, event.id)
		return true
	end
end)
b:addEventListener("touch", function(event) note("b", event); return true end)
stage:addEventListener("touch", function(event) note("S", event) end)
Runtime:addEventListener("touch", function(event) note("R", event) end)

-- A focused finger reaches its object and the object's listening ancestors
-- (here the stage), never Runtime. Frame 5: finger 0 ends on a's chain; then
-- finger 1, lifted over a that no finger owns any more, hits a.
local expected = {
	[2] = "a:began",
	[3] = "S:began R:began",
	[4] = "a:moved S:moved",
	[5] = "a:ended S:ended a:ended S:ended R:ended",
	[6] = "a:began a:ended S:ended",
}
Runtime:addEventListener("enterFrame", function(event)
	local want = expected[event.frame]
	if want then
		local got = table.concat(log, " ")
		check(got == want, "frame " .. event.frame .. ": " .. got .. " (expected " .. want .. ")")
	end
	if event.frame == 2 then
		firstId = ids[1]
	elseif event.frame == 3 then
		check(type(firstId) == "userdata" and type(ids[1]) == "userdata" and ids[1] ~= firstId,
			"each finger has its own id")
	elseif event.frame == 4 then
		check(ids[1] == firstId, "a finger keeps its id")
	end
	log = {}
	ids = {}
end)

Runtime:addEventListener("system", function(event)
	if event.type ~= "applicationExit" then return end
	check.done()
end)
