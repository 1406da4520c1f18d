-- An error in main.lua is reported and offered to unhandledError listeners;
-- the application still starts and runs its frames.
local passed, failed = 0, 0
local function check(ok, what)
	if ok then passed = passed + 1 else failed = failed + 1; print("FAIL: " .. what) end
end

local errorMessage
local started = false
local frames = 0

Runtime:addEventListener("unhandledError", function(event)
	errorMessage = event.errorMessage
	return true
end)
Runtime:addEventListener("enterFrame", function() frames = frames + 1 end)
Runtime:addEventListener("system", function(event)
	if event.type == "applicationStart" then
		started = true
	elseif event.type == "applicationExit" then
		check(type(errorMessage) == "string" and errorMessage:find("main failed", 1, true) ~= nil,
			"the error in main reached unhandledError")
		check(started, "applicationStart after a failing main")
		check(frames == 3, "frames run after a failing main (" .. frames .. ")")
		print(passed .. " passed, " .. failed .. " failed")
		if failed > 0 then os.exit(1) end
	end
end)

error("main failed")
