-- A splash image beside main.lua: the game pauses right after main.lua while
-- the image fades, and resumes when the fade ends 2.5 s after launch. At 30
-- fps in virtual time that is before frame 77, so frames 1 to 76 run no
-- enterFrame and frames 77 to 100 do.
local passed, failed = 0, 0
local function check(ok, what)
	if ok then passed = passed + 1 else failed = failed + 1; print("FAILED: " .. what) end
end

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
	print(passed .. " passed, " .. failed .. " failed")
	if failed > 0 then os.exit(1) end
end)
