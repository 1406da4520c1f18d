-- The splash pause is left out of the game's clock: the game resumes at the
-- time main.lua ran, and its frames, timers and transitions go on from there,
-- forward only. At 30 fps in virtual time the fade ends before frame 77, so
-- the first enterFrame comes then at 0 ms, a 1000 ms timer made in main.lua
-- fires 30 frames later and a 1 s transition runs over those frames.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
check.label = "FAILED: "

local mainTime = system.getTimer()
-- Each frame's time and where the transition had the box.
local times, xs = {}, {}
local systemTimes = {}
local reported = false
Runtime:addEventListener("system", function(event)
	systemTimes[event.type] = system.getTimer()
	if event.type ~= "applicationExit" or reported then return end
	check(false, "the timer and the transition did not both end; the frames ran at "
		.. table.concat(times, " "))
	check.done()
end)

local timerTime
timer.performWithDelay(1000, function() timerTime = system.getTimer() end)

local box = display.newRect(0, 0, 10, 10)
local doneTime
transition.to(box, { time = 1000, x = 100, onComplete = function() doneTime = system.getTimer() end })

Runtime:addEventListener("enterFrame", function(event)
	times[#times + 1] = event.time
	xs[#xs + 1] = box.x
	if not (doneTime and timerTime) then return end

	check.eq(mainTime, 0, "main.lua's time")
	check.eq(systemTimes.applicationSuspend, mainTime, "time at the pause")
	check.eq(systemTimes.applicationResume, mainTime, "time at the resume")
	check.eq(times[1], mainTime, "the first frame after the splash")
	check.near(times[2], 33.333, 1e-6, "the second frame")
	local forward = true
	for i = 2, #times do forward = forward and times[i] > times[i - 1] end
	check(forward, "frame times only go forward")

	-- Frame 31 after the splash is the first at 1000 ms or later.
	check.eq(timerTime, 1000, "the timer's time")
	check.eq(times[31], 1000, "the 31st frame's time")
	check.eq(doneTime, 1000, "the transition's end")
	-- Linear: the box is at time / 10 on every frame of the transition.
	local onTrack = true
	for i = 1, #times do
		if times[i] <= 1000 and math.abs(xs[i] - times[i] / 10) > 1e-3 then
			onTrack = false
			print("frame " .. i .. " at " .. times[i] .. " ms: x " .. xs[i])
		end
	end
	check(onTrack, "the transition follows the clock from the first frame")
	reported = true
	check.done({ exit = true })
end)
