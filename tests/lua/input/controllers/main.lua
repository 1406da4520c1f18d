-- Virtual game controllers from the feed: connection, buttons, sticks and
-- triggers, unplugging and plugging back in, player numbers.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
check.label = "FAILED: "

local frame = 1
local log = {}
local statuses = {}
local first

Runtime:addEventListener("enterFrame", function(event) frame = event.frame end)

Runtime:addEventListener("inputDeviceStatus", function(event)
	statuses[#statuses + 1] = event
	local d = event.device
	log[#log + 1] = string.format("status %s %s %s", d.descriptor, tostring(d.isConnected), tostring(event.connectionStateChanged))
	check(event.reconfigured == false, "not reconfigured")
	if not first then
		first = d
		local devices = system.getInputDevices()
		check(#devices == 1 and devices[1].descriptor == "Gamepad 1", "getInputDevices lists Gamepad 1")
		check(rawequal(devices[1], d), "one userdata per device")
		-- A coroutine listing the devices gets the same userdata, and so does
		-- the main thread after the coroutine is gone.
		local fromCoroutine = coroutine.wrap(function() return system.getInputDevices()[1] end)()
		check(rawequal(fromCoroutine, d), "a coroutine gets the device's one userdata")
		collectgarbage("collect")
		check(rawequal(system.getInputDevices()[1], d), "the same userdata after the coroutine is collected")
		check(d.type == "gamepad" and d.productName == "Test Pad" and d.playerNumber == 1, "device fields")
		check(d.driver == "SDL" and d.connectionState == "connected" and d.MFiProfile == "extendedGamepad", "driver and profile")
		check(d.canVibrate == true, "the virtual pad can rumble")
		d:vibrate()
		system.vibrate()
		local axes = d:getAxes()
		local types = {}
		for i, axis in ipairs(axes) do types[i] = axis.number .. axis.type end
		check(table.concat(types, " ") == "1leftX 2leftY 3rightX 4rightY 5leftTrigger 6rightTrigger", "axes: " .. table.concat(types, " "))
		check(axes[2].descriptor == "Gamepad 1: Axis 2" and axes[2].minValue == -1 and axes[2].maxValue == 1, "axis table")
	end
end)

Runtime:addEventListener("key", function(event)
	log[#log + 1] = string.format("key %s %s %s %d", event.descriptor, event.keyName, event.phase, event.nativeKeyCode)
	check(rawequal(event.device, system.getInputDevices()[#system.getInputDevices()]) or event.keyName == "menu", "key carries its device")
	check(not event.isShiftDown and not event.isAltDown and not event.isCtrlDown and not event.isCommandDown, "no modifiers")
end)

local stickUp, triggerMax = false, false
Runtime:addEventListener("axis", function(event)
	if event.axis.number == 2 and event.rawValue < -0.49 and event.normalizedValue < -0.49 then stickUp = true end
	if event.axis.number == 5 and event.rawValue == 1 and event.normalizedValue == 1 then triggerMax = true end
end)

check(system.hasEventSource("inputDeviceStatus"), "controllers are an event source")
check(#system.getInputDevices() == 0, "no devices before the feed")

Runtime:addEventListener("system", function(event)
	if event.type ~= "applicationExit" then return end

	local expected = {
		"status Gamepad 1 true true",
		"key Gamepad 1: buttonA buttonA down 2",
		"key Gamepad 1: buttonA buttonA up 2",
		"key Gamepad 1: leftShoulderButton2 leftShoulderButton2 down 7",
		"key Gamepad 1: leftShoulderButton2 leftShoulderButton2 up 7",
		"status Gamepad 1 false true",
		"status Gamepad 1 true true",
		"status Gamepad 2 true true",
		"status Gamepad 3 true true",
		"status Gamepad 4 true true",
		"status Gamepad 5 true true",
		"key Gamepad 5: menu menu down 1",
	}
	check(table.concat(log, "\n") == table.concat(expected, "\n"), "events:\n" .. table.concat(log, "\n"))
	check(stickUp, "left stick up: axis 2 negative")
	check(triggerMax, "left trigger: axis 5 at 1")
	check(rawequal(statuses[3].device, first) and first.playerNumber == 1, "the pad plugged back in is Gamepad 1, player 1")
	local devices = system.getInputDevices()
	check(#devices == 5, "five connected")
	check(devices[4].playerNumber == 4 and devices[5].playerNumber == nil, "players 1 to 4, then none")
	check.done()
end)
