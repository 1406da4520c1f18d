-- Without config.lua the game runs at 30 fps in virtual time: frame k starts
-- at (k - 1) * 1000/30 ms, to the microsecond and without drift, so frame 31
-- starts at exactly 1000 ms; lateUpdate carries the frame and time of that
-- frame's enterFrame.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")

local fps = 30
-- Game time is kept in whole microseconds.
local function frameTime(k)
	return math.floor((k - 1) * 1000000 / fps) / 1000
end

local seen, late = {}, {}
Runtime:addEventListener("enterFrame", function(event)
	seen[#seen + 1] = { frame = event.frame, time = event.time, timer = system.getTimer() }
end)
Runtime:addEventListener("lateUpdate", function(event)
	late[#late + 1] = { frame = event.frame, time = event.time }
end)

local fired
timer.performWithDelay(1000, function(event)
	fired = { frame = #seen, time = event.time }
end)

Runtime:addEventListener("system", function(event)
	if event.type ~= "applicationExit" then return end
	check(#seen == 61, "61 enterFrame events (" .. #seen .. ")")
	check(#late == #seen, "one lateUpdate per enterFrame")
	local wrong = 0
	for i, e in ipairs(seen) do
		local l = late[i] or {}
		if e.frame ~= i or e.time ~= frameTime(i) or e.timer ~= e.time
				or l.frame ~= e.frame or l.time ~= e.time then
			wrong = wrong + 1
			if wrong <= 3 then
				print(("frame %d: frame %s time %.6f timer %.6f late %s %s, expected %.6f"):format(i,
					tostring(e.frame), e.time, e.timer, tostring(l.frame), tostring(l.time), frameTime(i)))
			end
		end
	end
	check(wrong == 0, "every frame at (k - 1) * 1000/30 ms (" .. wrong .. " wrong)")
	check(seen[2].time == 33.333, "frame 2 at 33.333 ms: " .. seen[2].time)
	check(seen[31].time == 1000 and seen[31].timer == 1000, "frame 31 at exactly 1000 ms: " .. seen[31].time)
	check(seen[61].time == 2000, "frame 61 at exactly 2000 ms: " .. seen[61].time)
	check(fired and fired.frame == 31 and fired.time == 1000,
		"the 1000 ms timer fires on frame 31: " .. tostring(fired and fired.frame))
	check.done()
end)
