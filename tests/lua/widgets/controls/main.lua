-- Sliders and switches under injected touches (args): a slider dragged past
-- both ends pins at 0 and 100; a radio press turns off radio siblings only.
local widget = require("widget")

local passed, failed = 0, 0
local function check(ok, what)
	if ok then passed = passed + 1 else failed = failed + 1; print("FAILED: " .. what) end
end

-- Track from x 20 to 220 at y 100; with value 0 the handle is at x 22.
local events = {}
local slider = widget.newSlider{ left = 20, top = 100 - 22, width = 200, value = 0,
	listener = function(e) events[#events + 1] = e.phase .. ":" .. e.value end }
check(slider._view._fill.width == 1, "value 0 shows a 1-wide fill")
check(slider.value == 0, "initial value 0")
slider:setValue(40)
check(slider.value == 40, "setValue")
slider:setValue(0)

for _, case in ipairs({
	{ { orientation = "diagonal" }, "ERROR: widget.newSlider: Unexpected orientation widget.newSlider supports either 'horizontal' or 'vertical' for the orientation" },
}) do
	local ok, err = pcall(widget.newSlider, case[1])
	check(not ok and tostring(err):find(case[2], 1, true), "slider error: " .. tostring(err))
end

local group = display.newGroup()
local radioA = widget.newSwitch{ style = "radio", left = 20, top = 300, initialSwitchState = true }
local radioB = widget.newSwitch{ style = "radio", left = 80, top = 300 }
local box = widget.newSwitch{ style = "checkbox", left = 140, top = 300, initialSwitchState = true }
local onOff = widget.newSwitch{ left = 200, top = 300, initialSwitchState = true }
group:insert(radioA); group:insert(radioB); group:insert(box); group:insert(onOff)
check(radioA.isOn and not radioB.isOn, "initial radio states")
local ok, err = pcall(radioA.setState, radioA, {})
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
	print(passed .. " passed, " .. failed .. " failed")
	if failed > 0 then os.exit(1) end
end)
