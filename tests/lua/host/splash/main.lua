-- A splash image beside main.lua: the game pauses right after main.lua while
-- the image fades, and resumes when the fade ends 2.5 s after launch. At 30
-- fps in virtual time that is before frame 77, so frames 1 to 76 run no
-- enterFrame and frames 77 to 100 do.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
check.label = "FAILED: "

local events = {}
local frames = 0
local framesBeforeResume = 0
local resumed = false
Runtime:addEventListener("enterFrame", function(event)
	frames = frames + 1
	if not resumed then framesBeforeResume = framesBeforeResume + 1 end
end)

Runtime:addEventListener("system", function(event)
	events[#events + 1] = event.type
	if event.type == "applicationResume" then resumed = true end
	if event.type ~= "applicationExit" then return end

	check(table.concat(events, " ") == "applicationStart applicationSuspend applicationResume applicationExit",
		"system events: " .. table.concat(events, " "))
	check(framesBeforeResume == 0, "no frame before the fade ended, got " .. framesBeforeResume)
	check(frames == 24, "24 frames after the fade, got " .. frames)
	check.done()
end)
