-- One of each widget on a grey screen: each draws something other than the
-- background inside its own bounds.
display.setDefault("background", 0.5)
local widget = require("widget")

package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
check.label = "FAILED: "

local widgets = {
	button = widget.newButton{ label = "Play", left = 10, top = 10 },
	slider = widget.newSlider{ left = 10, top = 70, width = 200, value = 60 },
	onOff = widget.newSwitch{ left = 10, top = 130, initialSwitchState = true },
	radio = widget.newSwitch{ style = "radio", left = 80, top = 130, initialSwitchState = true },
	checkbox = widget.newSwitch{ style = "checkbox", left = 130, top = 130 },
	stepper = widget.newStepper{ left = 10, top = 180 },
	spinner = widget.newSpinner{ left = 150, top = 180 },
	progress = widget.newProgressView{ left = 10, top = 240, width = 200 },
	search = widget.newSearchField{ left = 10, top = 270, width = 200 },
}
widgets.progress:setProgress(0.5)

-- True when some sample inside the bounds differs from the background.
local function drawn(object)
	local b = object.contentBounds
	for i = 1, 9 do
		for j = 1, 5 do
			local x = b.xMin + (b.xMax - b.xMin) * i / 10
			local y = b.yMin + (b.yMax - b.yMin) * j / 6
			local got
			display.colorSample(x, y, function(e) got = e end)
			if got and (math.abs(got.r - 0.5) > 0.05 or math.abs(got.g - 0.5) > 0.05 or math.abs(got.b - 0.5) > 0.05) then
				return true
			end
		end
	end
	return false
end

Runtime:addEventListener("enterFrame", function(event)
	if event.frame ~= 3 then return end
	for _, name in ipairs({ "button", "slider", "onOff", "radio", "checkbox", "stepper", "spinner", "progress", "search" }) do
		check(drawn(widgets[name]), name .. " is drawn at its place")
	end
	local fill = widgets.progress._view._innerMiddle
	local got
	display.colorSample(fill.contentBounds.xMin + 2, (fill.contentBounds.yMin + fill.contentBounds.yMax) / 2, function(e) got = e end)
	check(got.b > got.r + 0.3, "the progress fill is the accent colour")
end)

Runtime:addEventListener("system", function(event)
	if event.type ~= "applicationExit" then return end
	check.done()
end)
