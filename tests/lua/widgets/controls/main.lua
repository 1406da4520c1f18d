-- Sliders and switches under injected touches (args): a slider dragged past
-- both ends pins at 0 and 100; a radio press turns off radio siblings only.
local widget = require("widget")

package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
check.label = "FAILED: "

-- Track from x 20 to 220 at y 100; with value 0 the handle is at x 22.
local events = {}
local slider = widget.newSlider{ left = 20, top = 100 - 22, width = 200, value = 0,
	listener = function(e) events[#events + 1] = e.phase .. ":" .. e.value end }
check(slider._view._fill.width == 1, "value 0 shows a 1-wide fill")
check(slider.value == 0, "initial value 0")
slider:setValue(40)
check(slider.value == 40, "setValue")
slider:setValue(0)

local ok, err
for _, case in ipairs({
	{ { orientation = "diagonal" }, "ERROR: widget.newSlider: Unexpected orientation widget.newSlider supports either 'horizontal' or 'vertical' for the orientation" },
}) do
	ok, err = pcall(widget.newSlider, case[1])
	check(not ok and tostring(err):find(case[2], 1, true), "slider error: " .. tostring(err))
end

local vertical = widget.newSlider{ orientation = "vertical", left = 280, top = 100, height = 200, value = 25 }
check(vertical.value == 25 and vertical._view._fill.height == 49, "vertical slider fill: " .. vertical._view._fill.height)

-- Every theme loads with its art's sheet module and the keys it differs by.
for _, name in ipairs({ "widget_theme_ios", "widget_theme_android", "widget_theme_android_holo_light",
	"widget_theme_android_holo_dark" }) do
	local theme = require(name)
	check(theme.button.sheet == name .. ".png" and theme.button.data == name .. "_sheet"
		and require(name .. "_sheet"):getFrameIndex("slider_handle") ~= nil, name .. " names its own art")
	check(theme.switch.backgroundOnFrame == nil and theme.tableView.colours.whiteColor == nil, name .. " lacks the flat theme's keys")
end
check(require("widget_theme_android_holo_dark").tableView.colours.rowColor == nil, "the dark Holo theme has no rowColor")
widget.setTheme("widget_theme_android_holo_light")
check(widget.isHolo() == true and widget.isSeven() == false, "setTheme switches the theme")
local holoButton = widget.newButton{ label = "Holo" }
check(holoButton.contentWidth == 180, "a button of another theme")
holoButton:removeSelf()
widget.setTheme("widget_theme_ios7")

local group = display.newGroup()
local radioA = widget.newSwitch{ style = "radio", left = 20, top = 300, initialSwitchState = true }
local radioB = widget.newSwitch{ style = "radio", left = 80, top = 300 }
local box = widget.newSwitch{ style = "checkbox", left = 140, top = 300, initialSwitchState = true }
local onOff = widget.newSwitch{ left = 200, top = 300, initialSwitchState = true }
group:insert(radioA); group:insert(radioB); group:insert(box); group:insert(onOff)
check(radioA.isOn and not radioB.isOn, "initial radio states")
ok, err = pcall(radioA.setState, radioA, {})
check(not ok and tostring(err):find("ERROR: widget.newSwitch: setState - isOn (true/false) expected, got nil", 1, true), "setState without isOn")
local released = 0
local onOffReleased = widget.newSwitch{ left = 200, top = 400, onRelease = function(e) released = released + 1 end }

Runtime:addEventListener("enterFrame", function(event)
	if event.frame == 3 then
		check(slider.value == 0, "dragged left of the track pins at 0: " .. slider.value)
	elseif event.frame == 6 then
		check(slider.value == 100, "dragged right of the track pins at 100: " .. slider.value)
		check(events[1] == "began:0" and events[#events] == "ended:100", "listener phases: " .. table.concat(events, " "))
	elseif event.frame == 8 then
		check(radioB.isOn and not radioA.isOn, "a radio press turns off its radio sibling")
		check(box.isOn and onOff.isOn, "checkbox and on/off switch stay on")
	elseif event.frame == 10 then
		check(onOffReleased.isOn and released == 1, "tapping an on/off switch turns it on")
	end
end)

Runtime:addEventListener("system", function(event)
	if event.type ~= "applicationExit" then return end
	check.done()
end)
