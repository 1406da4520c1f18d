-- An error in main.lua is reported and offered to unhandledError listeners;
-- the application still starts and runs its frames.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")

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
		check.done()
	end
end)

error("main failed")
