-- The scroll view under injected touches at 30 fps (args): the direction lock
-- at 12 pixels of travel, momentum only for a release within 250 ms of the
-- touch, the bounce back to the limit, the scale rule and the clipping.
local widget = require("widget")

package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
check.label = "FAILED: "

local sample = check.sample

local function capturePrints(f, ...)
	local lines, savedPrint = {}, print
	print = function(line) lines[#lines + 1] = line end
	local results = { pcall(f, ...) }
	print = savedPrint
	return lines, unpack(results)
end

local events = {}
local sv = widget.newScrollView{ left = 0, top = 0, width = 320, height = 240, scrollHeight = 1000,
	backgroundColor = { 0, 0, 1 },
	listener = function(e)
		if e.phase == "stopped" then events[#events + 1] = "stopped"
		elseif e.limitReached then events[#events + 1] = "limit:" .. e.direction end
	end }
-- Straddles the bottom edge: only its upper part shows.
local red = display.newRect(160, 240, 100, 40)
red:setFillColor(1, 0, 0)
sv:insert(red)
local view = sv:getView()
check(sv.x == 160 and sv.y == 120, "placed by left/top: " .. sv.x .. "," .. sv.y)

-- A child that takes touches hands a drag to its scroll view.
local sv2 = widget.newScrollView{ left = 0, top = 250, width = 320, height = 200, scrollHeight = 800 }
local child = display.newRect(160, 100, 320, 200)
local childPhases = {}
function child:touch(event)
	childPhases[#childPhases + 1] = event.phase
	if event.phase == "began" then
		display.getCurrentStage():setFocus(self, event.id)
	elseif event.phase == "moved" and math.abs(event.y - event.yStart) > 5 then
		sv2:takeFocus(event)
	end
	return true
end
child:addEventListener("touch", child)
sv2:insert(child)

local function events_text() return table.concat(events, " ") end

local steps = {
	[3] = function()
		check(view._moveDirection == nil and view.y == 0, "10 px of travel lock no direction")
	end,
	[4] = function()
		check(view._moveDirection == "vertical" and view.y == 13, "13 px lock the vertical axis: " .. view.y)
		check(view._scrollBar.alpha == 1, "the scroll bar shows while dragging")
	end,
	[21] = function()
		check(view._velocity == 0, "a release 600 ms after touch-down has no momentum")
	end,
	[40] = function()
		check(view.y == 0, "dragged past the top it bounces back: " .. view.y)
		check(events_text() == "stopped", "the bounce ends with stopped: " .. events_text())
		check(view._scrollBar.alpha < 1, "then the scroll bar fades")
		events = {}
	end,
	[51] = function()
		check(view.y < -200 and view._velocity < 0, "a quick flick keeps moving: " .. view.y .. " v " .. view._velocity)
	end,
	[63] = function()
		local _, y = sv2:getContentPosition()
		check(y == -30 and table.concat(childPhases, " ") == "began moved", "takeFocus hands the drag over: " .. y .. " " .. table.concat(childPhases, " "))
	end,
	[95] = function()
		local _, y = sv:getContentPosition()
		check(y == -760, "momentum ends at the bottom limit: " .. y)
		check(events_text() == "limit:up stopped", "limit then stopped: " .. events_text())
		sv.xScale = 2
	end,
	[96] = function()
		check(sv.xScale == 1 and sv.yScale == 1, "the scale is reset")
		sv:scrollTo("top", { time = 0 })
		local x, y = sv:getContentPosition()
		check(x == 0 and y == 0, "scrollTo top")
		sv:scrollToPosition{ y = -300, time = 0 }
	end,
	[121] = function()
		check(view.y == -340 and view._velocity == 0, "a drag released 366 ms after touch-down stops dead: " .. view.y .. " v " .. view._velocity)
	end,
	[130] = function()
		check(view.y == -340, "and stays: " .. view.y)
		sv:setScrollHeight(500)
		sv:scrollTo("bottom", { time = 0 })
		local _, y = sv:getContentPosition()
		check(y == -260, "setScrollHeight moves the bottom limit: " .. y)
		local done = false
		sv:scrollToPosition{ y = -100, time = 200, onComplete = function() done = true end }
		sv._doneFlag = function() return done end
	end,
	[144] = function()
		local _, y = sv:getContentPosition()
		check(y == -100 and sv._doneFlag(), "scrollToPosition animates and completes: " .. y)
		sv:scrollTo("top", { time = 0 })
	end,
	[146] = function()
		local inside, outside = sample(160, 230), sample(160, 246)
		check(inside and inside.r > 0.9 and inside.b < 0.1, "content shows inside the view")
		check(outside and outside.r < 0.1, "content below the view is clipped")
		local blue = sample(20, 20)
		check(blue and blue.b > 0.9, "background colour")
		local parent = display.newGroup()
		parent:insert(sv)
		parent:removeSelf()
		check(sv._isRemoved == true, "removing a parent group finalises the scroll view")
	end,
}

Runtime:addEventListener("enterFrame", function(event)
	local step = steps[event.frame]
	if step then step() end
end)

Runtime:addEventListener("system", function(event)
	if event.type ~= "applicationExit" then return end
	check.done()
end)
