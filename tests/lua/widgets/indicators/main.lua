-- Progress views, spinners and steppers. A held stepper press (args: plus
-- held from frame 2 to 260; the capped one from 265 to 330) steps every 1000 ms, then 500, then 250.
local widget = require("widget")

package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
check.label = "FAILED: "

local progress = widget.newProgressView{ left = 20, top = 20, width = 200 }
check(progress:getProgress() == 0, "starts empty")
progress:setProgress(1.5)
check(progress:getProgress() == 1, "setProgress clamps to 1")
check(progress._view._innerMiddle.isVisible, "the fill shows")
progress:setProgress(0.5)
progress:setProgress(0.005)
check(progress:getProgress() == 0.5, "a progress below 0.01 keeps the previous value")
progress:setProgress(-1)
check(progress:getProgress() == 0 and not progress._view._innerLeft.isVisible, "a progress of 0 or less hides the fill")
progress:setProgress(0.25)
progress:resizeView(300)
check(progress:getProgress() == 0.25 and math.abs(progress._view._currentPercent - 292 * 0.25) < 0.01, "resizeView keeps the progress")

local spinner = widget.newSpinner{ left = 20, top = 60 }
check(spinner.contentWidth == 30, "themed spinner is 30 wide")
spinner:start()
local theme = widget.theme
widget.theme = nil
local ok, err = pcall(widget.newSlider, {})
check(not ok and tostring(err):find("ERROR: widget.newSlider: Attempt to create a widget with no custom imageSheet data set and no theme set, if you want to use a theme, you must call widget.setTheme( theme )", 1, true), "no theme: " .. tostring(err))
widget.theme = theme

local steps, times = {}, {}
local stepper = widget.newStepper{ left = 20, top = 200, onPress = function(e)
	steps[#steps + 1] = e.phase
	times[#times + 1] = system.getTimer()
	check(e.target == nil or e.target._widgetType == "stepper", "stepper event target")
end }
check(stepper:getValue() == 0, "initial value")
local limits = {}
local capped = widget.newStepper{ left = 20, top = 300, initialValue = 9, maximumValue = 5,
	onPress = function(e) limits[#limits + 1] = e.phase .. ":" .. e.value end }
check(capped:getValue() == 5, "an initial value above the maximum is the maximum")
check(capped._view.sequence == "noPlus", "at the maximum the plus side is off")

Runtime:addEventListener("enterFrame", function(event)
	if event.frame == 4 then
		-- 2 frames of 33 ms at 50 ms a step: the spinner has turned.
		check(spinner._view.rotation > 0, "the spinner turns")
	elseif event.frame == 262 then
		local gaps = {}
		for i = 2, #times do gaps[#gaps + 1] = times[i] - times[i - 1] end
		local expected = { 1000, 1000, 1000, 1000, 1000, 500, 500, 500, 500, 500, 250, 250 }
		local okGaps = #gaps >= #expected
		for i = 1, #expected do
			if not gaps[i] or math.abs(gaps[i] - expected[i]) > 40 then okGaps = false end
		end
		check(okGaps, "held steps: " .. table.concat(gaps, " ", 1, math.min(#gaps, 14)))
		check(steps[1] == "increment" and stepper:getValue() == #steps, "each step increments: " .. stepper:getValue())
		check(stepper._view.sequence == "default", "released stepper shows default")
	elseif event.frame == 332 then
		check(#limits >= 2 and limits[1] == "maxLimit:5" and limits[2] == "maxLimit:5", "held plus at the maximum reports maxLimit: " .. table.concat(limits, " "))
		stepper:removeSelf()
	end
end)

Runtime:addEventListener("system", function(event)
	if event.type ~= "applicationExit" then return end
	check.done()
end)
