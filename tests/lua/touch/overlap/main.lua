-- Two overlapping rectangles in a group: A (back, 100..200) and B (front,
-- 140..240). Touches on the overlap reach B, then A, then the group, the
-- stage and Runtime until one answers true; taps follow a touch that ends
-- where it began; drags reach hit groups and the stage but never leaves.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
check.label = "FAILED: "

local frame = 0
Runtime:addEventListener("enterFrame", function(event) frame = event.frame end)

local group = display.newGroup()
local a = display.newRect(group, 150, 150, 100, 100)
local b = display.newRect(group, 190, 190, 100, 100)
-- Invisible by alpha: not hit until made hit-testable.
local ghost = display.newRect(0, 0, 40, 40)
ghost:setFillColor(1, 1, 1, 0)

local log = {}
local answers = {}
local tables = {}
local function listener(name)
	return function(event)
		log[#log + 1] = name .. ":" .. event.name .. ":" .. (event.phase or event.numTaps or "")
		tables[#tables + 1] = event
		check((event.target ~= nil) == (name ~= "R"), name .. ": target only for objects")
		return answers[name .. ":" .. frame]
	end
end
for name, object in pairs({ A = a, B = b, G = group, S = display.currentStage }) do
	object:addEventListener("touch", listener(name))
	object:addEventListener("tap", listener(name))
end
ghost:addEventListener("touch", listener("ghost"))
group:addEventListener("drag", listener("G"))
b:addEventListener("drag", listener("B"))
Runtime:addEventListener("touch", listener("R"))
Runtime:addEventListener("tap", listener("R"))

-- Frame 2: B handles the began touch. Frame 4: nobody handles the end, and
-- the tap that follows is taken by A.
answers["B:1"] = true
answers["A:3"] = true
-- Frame 7: the ghost in the corner, now hit-testable, takes the touch.
answers["ghost:6"] = true

local function expect(afterFrame, expected)
	local got = table.concat(log, " ")
	check(got == expected, "after frame " .. afterFrame .. ": " .. got .. " (expected " .. expected .. ")")
	log = {}
end

local checks = {
	[2] = function()
		expect(1, "B:touch:began")
		local t = tables[1]
		check(t.x == 150 and t.y == 150 and t.xStart == 150 and t.yStart == 150, "content point of the began touch")
		check(type(t.id) == "userdata" and t.xDelta == 0 and t.yDelta == 0, "id and zero deltas")
		check(type(t.time) == "number" and t.pressure == nil, "time and no pressure")
	end,
	[3] = function()
		-- A move slightly inside: the touch, then a drag for the group only.
		expect(2, "B:touch:moved A:touch:moved G:touch:moved S:touch:moved R:touch:moved G:drag:")
		local t = tables[1]
		check(t.xDelta == 2 and t.yDelta == 1 and t.xStart == 150, "deltas of the moved touch")
		check(t.time == tables[5].time, "one time for every receiver of a touch")
	end,
	[4] = function()
		-- Ended 2,1 pixels away from the start: still a tap, taken by A.
		expect(3, "B:touch:ended A:touch:ended B:tap:1 A:tap:1")
	end,
	[5] = function()
		-- Lifted where it went down, quickly after the last tap: a double tap.
		expect(4, "B:touch:began A:touch:began G:touch:began S:touch:began R:touch:began "
			.. "B:touch:ended A:touch:ended G:touch:ended S:touch:ended R:touch:ended "
			.. "B:tap:2 A:tap:2 G:tap:2 S:tap:2 R:tap:2")
	end,
	[6] = function()
		-- 200,200 is on A's edge (A ends at 200) and inside B: B first. Then a
		-- second finger on the transparent rectangle, which is not hit.
		expect(5, "B:touch:began A:touch:began G:touch:began S:touch:began R:touch:began "
			.. "B:touch:ended A:touch:ended G:touch:ended S:touch:ended R:touch:ended "
			.. "B:tap:1 A:tap:1 G:tap:1 S:tap:1 R:tap:1 "
			.. "S:touch:began R:touch:began S:touch:ended R:touch:ended S:tap:1 R:tap:1")
		ghost.isHitTestable = true
	end,
	[7] = function()
		-- Hit-testable, the transparent rectangle takes the touch; it has no
		-- tap listener, so the tap (the second at this place) goes past it.
		expect(6, "ghost:touch:began ghost:touch:ended S:tap:2 R:tap:2")
	end,
	[8] = function()
		-- Lifted 30 pixels from where it went down: no tap.
		expect(7, "S:touch:began R:touch:began S:touch:ended R:touch:ended")
	end,
}

Runtime:addEventListener("enterFrame", function(event)
	local f = checks[event.frame]
	if f then f() end
	tables = {}
end)

Runtime:addEventListener("system", function(event)
	if event.type ~= "applicationExit" then return end
	check.done()
end)
