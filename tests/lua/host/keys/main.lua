-- --key space@2 --key a@3: a key down and up before those frames, with the
-- key's HID usage as native code.
local passed, failed = 0, 0
local function check(ok, what)
	if ok then passed = passed + 1 else failed = failed + 1; print("FAILED: " .. what) end
end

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
	print(passed .. " passed, " .. failed .. " failed")
	if failed > 0 then os.exit(1) end
end)
