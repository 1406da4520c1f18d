-- The stage's single focus: once r has it, touches anywhere go to r, its
-- listening ancestors and Runtime, and to nothing else. r removes itself and
-- the focus while its listener runs; the next touches are hit-tested again.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
check.label = "FAILED: "

local stage = display.currentStage
local g = display.newGroup()
local r = display.newRect(g, 50, 50, 20, 20)
local other = display.newRect(250, 400, 20, 20)

local log = {}
local function note(name, event) log[#log + 1] = name .. ":" .. event.phase end

r:addEventListener("touch", function(event)
	note("r", event)
	if event.phase == "began" then
		stage:setFocus(event.target)
		return true
	elseif event.phase == "ended" then
		stage:setFocus(nil)
		r:removeSelf()
		check(r.parent == nil, "removed while its own touch is dispatched")
	end
	return false
end)
g:addEventListener("touch", function(event) note("g", event) end)
other:addEventListener("touch", function(event) note("other", event); return true end)
stage:addEventListener("touch", function(event) note("S", event) end)
Runtime:addEventListener("touch", function(event) note("R", event) end)

local expected = {
	[2] = "r:began",
	[3] = "r:moved g:moved S:moved R:moved",
	[4] = "r:ended g:ended S:ended R:ended",
	[5] = "other:began other:ended",
	[6] = "S:began R:began S:ended R:ended",
	[8] = "S:began R:began",
}
Runtime:addEventListener("enterFrame", function(event)
	local want = expected[event.frame]
	if want then
		local got = table.concat(log, " ")
		check(got == want, "frame " .. event.frame .. ": " .. got .. " (expected " .. want .. ")")
	end
	log = {}
	if event.frame == 7 then
		-- A table that is not a display object and a missing argument both
		-- clear the focus without an error.
		stage:setFocus(other)
		stage:setFocus(nil)
		check(pcall(stage.setFocus, stage) and pcall(stage.setFocus, stage, 5), "setFocus without an object")
		-- Focus on a removed object goes with it when the orphan collection
		-- at the end of this frame destroys it: the next touch is hit-tested.
		local gone = display.newRect(300, 10, 5, 5)
		gone:removeSelf()
		stage:setFocus(gone)
	end
end)

Runtime:addEventListener("system", function(event)
	if event.type ~= "applicationExit" then return end
	check.done()
end)
