-- Keyboard keys: --key gives down, the character it types, up; the feed
-- adds modifiers (a key held with ctrl types nothing, as on a keyboard),
-- lone phases and typed text; control characters are no text.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
check.label = "FAILED: "

local log = {}
Runtime:addEventListener("key", function(event)
	local mods = (event.isShiftDown and "S" or "") .. (event.isAltDown and "A" or "") .. (event.isCtrlDown and "C" or "") .. (event.isCommandDown and "M" or "")
	log[#log + 1] = string.format("key %s %s %d %s%s", event.keyName, event.phase, event.nativeKeyCode, mods, event.descriptor == event.keyName and "" or " bad descriptor")
	check(event.device == nil, "the keyboard is no device")
end)
Runtime:addEventListener("character", function(event)
	log[#log + 1] = "character " .. event.character
end)

Runtime:addEventListener("system", function(event)
	if event.type ~= "applicationExit" then return end
	local expected = {
		"key a down 4 ", "character a", "key a up 4 ",
		"key b down 5 SC", "key b up 5 SC",
		"key enter down 40 ", "key enter up 40 M",
		"character été",
	}
	check(table.concat(log, ", ") == table.concat(expected, ", "), "events: " .. table.concat(log, ", "))
	check.done()
end)
