-- Without config.lua the game runs at 30 fps in virtual time: frame k starts
-- at (k - 1) * 33 ms; lateUpdate carries the frame and time of that frame's
-- enterFrame.
local passed, failed = 0, 0
local function check(ok, what)
	if ok then passed = passed + 1 else failed = failed + 1; print("FAIL: " .. what) end
end

local interval = 33
local seen, late = {}, {}
Runtime:addEventListener("enterFrame", function(event)
	seen[#seen + 1] = { frame = event.frame, time = event.time, timer = system.getTimer() }
end)
Runtime:addEventListener("lateUpdate", function(event)
	late[#late + 1] = { frame = event.frame, time = event.time }
end)

Runtime:addEventListener("system", function(event)
	if event.type ~= "applicationExit" then return end
	check(#seen == 4, "four enterFrame events (" .. #seen .. ")")
	check(#late == #seen, "one lateUpdate per enterFrame")
	for i, e in ipairs(seen) do
		check(e.frame == i, "enterFrame " .. i .. " frame " .. tostring(e.frame))
		check(e.time == (i - 1) * interval, "enterFrame " .. i .. " time " .. tostring(e.time))
		check(e.timer == e.time, "system.getTimer() matches the frame time")
		local l = late[i] or {}
		check(l.frame == e.frame and l.time == e.time, "lateUpdate " .. i .. " matches enterFrame")
	end
	print(passed .. " passed, " .. failed .. " failed")
	if failed > 0 then os.exit(1) end
end)
