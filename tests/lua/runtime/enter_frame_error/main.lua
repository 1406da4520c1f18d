-- An error in an enterFrame listener is reported and offered to unhandledError
-- listeners; the frames go on.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")

local errors = {}
Runtime:addEventListener("unhandledError", function(event)
	errors[#errors + 1] = event
	return true
end)

local frames = 0
Runtime:addEventListener("enterFrame", function(event)
	frames = frames + 1
	if event.frame == 2 then error("boom") end
end)

Runtime:addEventListener("system", function(event)
	if event.type ~= "applicationExit" then return end
	check(frames == 6, "frames go on after the error (" .. frames .. ")")
	check(#errors == 1, "one unhandledError event (" .. #errors .. ")")
	local e = errors[1] or {}
	check(type(e.errorMessage) == "string" and e.errorMessage:find("boom", 1, true) ~= nil,
		"errorMessage carries the message")
	check(type(e.stackTrace) == "string" and e.stackTrace:find("stack traceback:", 1, true) ~= nil,
		"stackTrace carries the traceback")
	check.done()
end)
