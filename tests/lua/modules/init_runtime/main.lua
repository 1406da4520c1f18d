-- What the init module gives a game inside the running engine.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")

check(Runtime:getFrameID() == 1, "frame ID 1 before the first frame")
check(print == orvanebaselib.print, "print is the engine's")
check(Runtime._G == _G, "Runtime._G")
check(sendLaunchAnalytics() == "none", "launch report")
check(collectgarbage("collectlua") == 0, "collectgarbage(\"collectlua\")")
check(timer == require("timer") and easing == require("easing") and transition == require("transition"), "timer, easing and transition globals")
check(transition:instanceOf(require("OrvaneLibrary")) and transition.name == "transition" and transition.version == 2, "transition is a library")

local ok, message = pcall(require, "scenes/menu")
check(not ok and tostring(message):find("Replace the '/' characters with '.'", 1, true) ~= nil, "require with '/'")

local dispatcher = system.newEventDispatcher()
local got
dispatcher:addEventListener("ping", function(event) got = event.value return true end)
check(dispatcher:dispatchEvent({ name = "ping", value = 5 }) == true and got == 5, "system.newEventDispatcher")

local frameIDs = {}
Runtime:addEventListener("enterFrame", function(event)
	frameIDs[#frameIDs + 1] = Runtime:getFrameID() - event.frame
	check(Runtime:getFrameStartTime() == event.time, "frame start time of frame " .. event.frame)
end)

Runtime:addEventListener("system", function(event)
	if event.type ~= "applicationExit" then return end
	check(#frameIDs == 3, "three frames (" .. #frameIDs .. ")")
	for i, d in ipairs(frameIDs) do
		check(d == 1, "getFrameID is the next frame during frame " .. i)
	end
	check.done()
end)
