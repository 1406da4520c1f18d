-- --key space@2 --key a@3: a key down and up before those frames, with the
-- key's HID usage as native code.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
check.label = "FAILED: "

local frame = 0
local keys = {}
Runtime:addEventListener("enterFrame", function(event) frame = event.frame end)
Runtime:addEventListener("key", function(event)
	keys[#keys + 1] = string.format("%s %s %d after %d", event.keyName, event.phase, event.nativeKeyCode, frame)
	check(event.isShiftDown == false and event.isCtrlDown == false, "no modifiers")
end)

Runtime:addEventListener("system", function(event)
	if event.type ~= "applicationExit" then return end
	local expected = "space down 44 after 1, space up 44 after 1, a down 4 after 2, a up 4 after 2"
	check(table.concat(keys, ", ") == expected, "keys: " .. table.concat(keys, ", "))
	check.done()
end)
