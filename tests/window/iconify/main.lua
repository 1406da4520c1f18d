-- Run in a window (tests/window/iconify/actions.sh iconifies and restores
-- it): the game is suspended once while iconified and resumed once when
-- restored; no frame runs and the clock stands still meanwhile.
local passed, failed = 0, 0
local function check(ok, what)
	if ok then passed = passed + 1 else failed = failed + 1; print("FAIL: " .. what) end
end

local events = {}
local suspendedAt, resumedAt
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
	if event.type == "applicationSuspend" then suspendedAt = system.getTimer() end
	if event.type == "applicationResume" then resumedAt = system.getTimer() end
	if event.type ~= "applicationExit" then return end

	check(table.concat(events, " ") == "applicationStart applicationSuspend applicationResume applicationExit",
		"system events: " .. table.concat(events, " "))
	check(framesWhileSuspended == 0, framesWhileSuspended .. " frames ran while iconified")
	-- Iconified for a second; the suspend event comes just before the clock stops.
	check(suspendedAt and resumedAt and resumedAt - suspendedAt < 100, "the clock stood still: "
		.. tostring(suspendedAt) .. " -> " .. tostring(resumedAt))
	print(passed .. " passed, " .. failed .. " failed")
	if failed > 0 then os.exit(1) end
end)
