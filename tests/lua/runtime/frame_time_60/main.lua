-- fps = 60.7 counts as 60: frame k starts at (k - 1) * 1000/60 ms of virtual
-- time, to the microsecond and without drift, so frame 61 starts at exactly
-- 1000 ms; a timer due at 1000 ms fires on that frame.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")

local fps = 60
-- Game time is kept in whole microseconds.
local function frameTime(k)
	return math.floor((k - 1) * 1000000 / fps) / 1000
end

-- Started at frames whose time plus the delay rounds above the later frame's
-- time in binary (e.g. 516.666 + 500): still due on that frame.
local starts = { { frame = 18, delay = 500, due = 48 }, { frame = 32, delay = 1000, due = 92 } }
local timerFrames, tweenFrames = {}, {}

local seen, late = {}, {}
Runtime:addEventListener("enterFrame", function(event)
	seen[#seen + 1] = { frame = event.frame, time = event.time, timer = system.getTimer() }
	for i, start in ipairs(starts) do
		if event.frame == start.frame then
			timer.performWithDelay(start.delay, function() timerFrames[i] = #seen end)
			transition.to({ x = 0 }, { x = 1, time = start.delay, onComplete = function() tweenFrames[i] = #seen end })
		end
	end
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
	check(#seen == 121, "121 enterFrame events (" .. #seen .. ")")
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
	check(wrong == 0, "every frame at (k - 1) * 1000/60 ms (" .. wrong .. " wrong)")
	check(seen[2].time > 16.66 and seen[2].time < 16.67, "frame 2 at 16.666 ms: " .. seen[2].time)
	check(seen[61].time == 1000 and seen[61].timer == 1000, "frame 61 at exactly 1000 ms: " .. seen[61].time)
	check(seen[121].time == 2000, "frame 121 at exactly 2000 ms: " .. seen[121].time)
	check(fired and fired.frame == 61 and fired.time == 1000,
		"the 1000 ms timer fires on frame 61: " .. tostring(fired and fired.frame))
	for i, start in ipairs(starts) do
		local what = start.delay .. " ms from frame " .. start.frame .. " ends on frame " .. start.due
		check(timerFrames[i] == start.due, "a timer of " .. what .. ": " .. tostring(timerFrames[i]))
		check(tweenFrames[i] == start.due, "a transition of " .. what .. ": " .. tostring(tweenFrames[i]))
	end
	check.done()
end)
