-- timer at 30 fps in virtual time: frame k runs at (k - 1) * 1000/30 ms (in
-- whole microseconds): 0, 33.333, 66.666, 100...
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")

local function capturePrints(f, ...)
	local lines, savedPrint = {}, print
	print = function(line) lines[#lines + 1] = line end
	local results = { f(...) }
	print = savedPrint
	return lines, unpack(results)
end

-- A count of 3 fires three times on its own 100 ms grid, each at the first frame at or after it.
local counts, times = {}, {}
timer.performWithDelay(100, function(event)
	counts[#counts + 1] = event.count
	times[#times + 1] = event.time
	check(event.name == "timer", "event name")
end, 3)

-- A 0 ms timer fires in the first frame; equal due times fire last-made first.
local order = {}
timer.performWithDelay(0, function() order[#order + 1] = "zero" end)
local events = {}
timer.performWithDelay(66, function(event) order[#order + 1] = "a"; events.a = event end)
timer.performWithDelay(66, function(event) order[#order + 1] = "b"; events.b = event end)
timer.performWithDelay(99, function(event) events.c = event end)

-- Table listeners, and a string third argument is a tag.
local tableListener = { fired = 0 }
function tableListener:timer(event) self.fired = self.fired + 1; self.source = event.source end
local tagged = timer.performWithDelay(50, tableListener, "menu")
check(tagged._tag == "menu" and tagged._iterations == nil, "a string third argument is the tag of a single firing")
check(timer.performWithDelay(10, {}) == nil and timer.performWithDelay(10, "f") == nil, "no listener, no timer")
local ok, message = pcall(timer.performWithDelay, nil, function() end)
check(not ok and message:find("invalid delay %(number expected, got nil%)") ~= nil, "a missing delay is an error: " .. tostring(message))

-- 0 and negative counts repeat until cancelled.
local forever = { [0] = 0, [-1] = 0 }
local foreverTimers = {}
for _, n in ipairs({ 0, -1 }) do
	foreverTimers[n] = timer.performWithDelay(30, function(event)
		forever[n] = forever[n] + 1
		if event.count == 5 then timer.cancel(event.source) end
	end, n)
end

-- cancel answers the time left and the firings left for a timer, nothing for a tag.
local victim = timer.performWithDelay(500, function() check(false, "a cancelled timer fired") end, 4)
timer.performWithDelay(500, function() check(false, "a timer cancelled by tag fired") end, 0, "gone")
check(select("#", timer.cancel(victim)) == 2, "cancel(timer) returns two values")
local left, firings = timer.cancel(victim)
check(left == 500 and firings == 4, "cancel returns 500 ms and 4 firings (" .. tostring(left) .. ", " .. tostring(firings) .. ")")
check(select("#", timer.cancel("gone")) == 0, "cancel(tag) returns nothing")

for _, name in ipairs({ "cancel", "pause", "resume" }) do
	local ok, message = pcall(function() timer[name](5) end)
	local expected = "timer." .. name .. "(): invalid timerId or tag (table or string expected, got number)"
	check(not ok and message:sub(-#expected) == expected, name .. " of a number: " .. tostring(message))
	check(message:find("main.lua", 1, true) ~= nil, name .. " blames the caller")
end

-- Catching up within one frame only when allowed.
local slow, fast = 0, 0
local slowTimer = timer.performWithDelay(10, function() slow = slow + 1 end, 0)
timer.allowIterationsWithinFrame = true
local fastTimer = timer.performWithDelay(10, function() fast = fast + 1 end, 0)
timer.allowIterationsWithinFrame = false

-- Pausing shifts the due time by the paused time.
local pausedFiredAt
local pausable = timer.performWithDelay(200, function(event) pausedFiredAt = event.time end)

local threePaused = {}
local frameActions = {
	[2] = function()
		local ms = timer.pause(pausable)
		check(math.abs(ms - 166.667) < 1e-9, "pause returns the time left (" .. tostring(ms) .. ")")
		local lines, result = capturePrints(timer.pause, pausable)
		check(result == 0 and lines[1] == "WARNING: timer.pause( timerId ) ignored because timerId is already paused.", "pausing twice warns")
		lines, result = capturePrints(timer.resume, victim)
		check(result == 0 and lines[1] == "WARNING: timer.resume( timerId ) cannot resume a timerId that is already expired.", "resuming a cancelled timer warns")
		lines, result = capturePrints(timer.pause, victim)
		check(result == 0 and lines[1] == "WARNING: timer.pause( timerId ) cannot pause a timerId that is already expired.", "pausing a cancelled timer warns")
		check(#timer._pausedTimers == 1, "one paused timer")
	end,
	[11] = function()
		-- paused at 33.333, resumed at 333.333: due at 200 + 300
		local ms = timer.resume(pausable)
		check(math.abs(ms - 166.667) < 1e-9, "resume returns the time it still had (" .. tostring(ms) .. ")")
		local lines, result = capturePrints(timer.resume, pausable)
		check(result == 0 and lines[1] == "WARNING: timer.resume( timerId ) ignored because timerId was not paused.", "resuming a running timer warns")
		timer.cancel(slowTimer)
		timer.cancel(fastTimer)
		for i = 1, 3 do
			threePaused[i] = { fired = false }
			local record = threePaused[i]
			timer.performWithDelay(100, function() record.fired = true end, "three")
		end
		timer.pause("three")
		check(#timer._pausedTimers == 3, "a tag pauses three timers")
	end,
	[12] = function()
		timer.resumeAll()
		check(#timer._pausedTimers == 0, "resumeAll empties the paused list")
	end,
	[30] = function()
		timer.performWithDelay(100, function() check(false, "pauseAll then cancelAll: fired") end)
		timer.pauseAll()
		timer.cancelAll()
		check(#timer._pausedTimers == 0, "cancelled timers leave the paused list")
	end,
}

local slowAt11, fastAt11
Runtime:addEventListener("enterFrame", function(event)
	if event.frame == 11 then slowAt11, fastAt11 = slow, fast end
	local action = frameActions[event.frame]
	if action then action() end
end)

Runtime:addEventListener("system", function(event)
	if event.type ~= "applicationExit" then return end
	check(table.concat(counts, ",") == "1,2,3", "counts 1, 2, 3 (" .. table.concat(counts, ",") .. ")")
	check(table.concat(times, ",") == "100,200,300", "fired at 100, 200, 300 (" .. table.concat(times, ",") .. ")")
	check(table.concat(order, ",") == "zero,b,a", "zero first, then the later of two equal timers (" .. table.concat(order, ",") .. ")")
	check(events.a == events.b and events.a.count == 1, "one event table for every timer of a frame")
	check(events.c ~= events.a and events.c.time == 100, "a new event table in the next frame")
	check(tableListener.fired == 1 and tableListener.source == tagged, "table listener called once with its timer as source")
	check(forever[0] == 5 and forever[-1] == 5, "0 and -1 repeat until cancelled (" .. forever[0] .. ", " .. forever[-1] .. ")")
	-- frames 1..10 at 0..300 ms: the slow timer fires once a frame from 33.3 ms,
	-- the other at 10, 20... 300 ms
	check(slowAt11 == 9, "10 ms timer without catching up fires once a frame (" .. tostring(slowAt11) .. ")")
	check(fastAt11 == 30, "10 ms timer catching up fires on its own grid (" .. tostring(fastAt11) .. ")")
	check(pausedFiredAt == 500, "paused for 300 ms: fires at 500 instead of 200 (" .. tostring(pausedFiredAt) .. ")")
	for i = 1, 3 do check(threePaused[i].fired, "resumed timer " .. i .. " fired") end
	check(#timer._runlist == 0 and not Runtime:hasEventListener("enterFrame", timer), "no timers, no enterFrame listener")
	check.done()
end)
