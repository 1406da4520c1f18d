-- Run in a window (tests/window/iconify/actions.sh iconifies and restores
-- it): the game is suspended once while iconified and resumed once when
-- restored; no frame runs and the clock stands still meanwhile.
local passed, failed = 0, 0
local function check(ok, what)
	if ok then passed = passed + 1 else failed = failed + 1; print("FAIL: " .. what) end
end

local socket = require("socket")

local events = {}
local suspendedAt, resumedAt
-- The real time of each, in ms.
local suspendedWall, resumedWall
local framesWhileSuspended = 0
local framesAfterResume = 0
-- The run ends a few frames after the resume, however long the machine took
-- to get there (the frame limit is only a backstop).
Runtime:addEventListener("enterFrame", function()
	if suspendedAt and not resumedAt then framesWhileSuspended = framesWhileSuspended + 1 end
	if resumedAt then
		framesAfterResume = framesAfterResume + 1
		if framesAfterResume == 10 then native.requestExit() end
	end
end)

Runtime:addEventListener("system", function(event)
	events[#events + 1] = event.type
	if event.type == "applicationSuspend" then suspendedAt, suspendedWall = system.getTimer(), socket.gettime() * 1000 end
	if event.type == "applicationResume" then resumedAt, resumedWall = system.getTimer(), socket.gettime() * 1000 end
	if event.type ~= "applicationExit" then return end

	check(table.concat(events, " ") == "applicationStart applicationSuspend applicationResume applicationExit",
		"system events: " .. table.concat(events, " "))
	check(framesWhileSuspended == 0, framesWhileSuspended .. " frames ran while iconified")
	-- Iconified for a second at least; the suspend event comes just before
	-- the clock stops and the resume just after it goes again. Measured
	-- against the real time, so a slow machine's pauses count on both sides.
	local wall = resumedWall and suspendedWall and resumedWall - suspendedWall
	check(suspendedAt and resumedAt and wall and resumedAt - suspendedAt < wall / 2, "the clock stood still: "
		.. tostring(suspendedAt) .. " -> " .. tostring(resumedAt) .. " in " .. tostring(wall) .. " ms")
	print(passed .. " passed, " .. failed .. " failed")
	if failed > 0 then os.exit(1) end
end)
