-- Timers: call a listener after a delay, once or repeatedly. Scheduled timers
-- sit in _runlist sorted by descending due time, so the next one due is the
-- last; the module listens to Runtime's enterFrame only while that list holds
-- timers.

local type = type
local error = error
local tonumber = tonumber
local getTimer = system.getTimer

local timer = {
	_runlist = {},
	_pausedTimers = {},
	allowIterationsWithinFrame = false,
}

-- Game time is kept in whole microseconds, but a frame of 1000/60 ms is no
-- exact binary fraction: a due time within half a microsecond of a frame's
-- time is due in that frame, whatever the rounding of start + delay.
local kDueSlack = 0.0005

-- Timers that fired this frame and go back into the run list after the
-- frame's loop, each as { timer module, timer, due time }.
local reinsertions = {}

local function isListener(listener)
	local kind = type(listener)
	return kind == "function" or (kind == "table" and type(listener.timer) == "function")
end

local function indexOf(list, value)
	for i = 1, #list do
		if list[i] == value then
			return i
		end
	end
	return nil
end

local function removeAt(list, i)
	local n = #list
	for j = i, n - 1 do
		list[j] = list[j + 1]
	end
	list[n] = nil
end

function timer._updateNextTime()
	local runlist = timer._runlist
	local n = #runlist
	if n > 0 then
		local hadNone = timer._nextTime == nil
		timer._nextTime = runlist[n]._time
		if hadNone then
			Runtime:addEventListener("enterFrame", timer)
		end
	else
		timer._nextTime = nil
		Runtime:removeEventListener("enterFrame", timer)
	end
end

-- Before the first timer due earlier than `time`: among equal times the one
-- inserted last fires first.
function timer._insert(t, time)
	local runlist = timer._runlist
	local low, high = 1, #runlist + 1
	while low < high do
		local middle = (low + high) / 2
		middle = middle - middle % 1
		if runlist[middle]._time < time then
			high = middle
		else
			low = middle + 1
		end
	end
	local n = #runlist
	for j = n, low, -1 do
		runlist[j + 1] = runlist[j]
	end
	runlist[low] = t
	t._removed = nil
	timer._updateNextTime()
end

local function removeFromReinsertions(t)
	for i = 1, #reinsertions do
		if reinsertions[i][2] == t then
			removeAt(reinsertions, i)
			return true
		end
	end
	return false
end

function timer._remove(t)
	local runlist = timer._runlist
	local n = #runlist
	-- The timer due next is the one most often removed.
	local i = (runlist[n] == t) and n or indexOf(runlist, t)
	if i then
		removeAt(runlist, i)
		t._removed = true
	else
		removeFromReinsertions(t)
	end
	timer._updateNextTime()
end

function timer.performWithDelay(delay, listener, iterations, tag)
	if type(iterations) == "string" then
		iterations, tag = nil, iterations
	end
	if type(iterations) ~= "number" then
		iterations = nil
	end
	if type(tag) ~= "string" then
		tag = ""
	end
	if not isListener(listener) then
		return nil
	end
	local ms = tonumber(delay)
	if not ms then
		error("timer.performWithDelay(): invalid delay (number expected, got " .. type(delay) .. ")", 2)
	end
	local t = {
		_listener = listener,
		_time = getTimer() + ms,
		_count = 1,
		_tag = tag,
		_inFrameIterations = timer.allowIterationsWithinFrame,
	}
	if iterations then
		-- 0 and negative counts repeat until cancelled.
		local remaining = (iterations == 0) and -1 or iterations - 1
		if remaining ~= 0 then
			t._iterations = remaining
			t._delay = ms
		end
	end
	timer._insert(t, t._time)
	return t
end

local function checkArgument(functionName, value)
	local kind = type(value)
	if kind ~= "table" and kind ~= "string" then
		error("timer." .. functionName .. "(): invalid timerId or tag (table or string expected, got " .. kind .. ")", 3)
	end
	return kind == "table"
end

-- Calls f on every timer of the run list (last first), of the re-insertions
-- and, with includePaused, of the paused list, that matches `tag` (nil: all).
local function forEachTimer(tag, includePaused, f)
	local selected = {}
	local runlist = timer._runlist
	for i = #runlist, 1, -1 do
		selected[#selected + 1] = runlist[i]
	end
	for i = 1, #reinsertions do
		selected[#selected + 1] = reinsertions[i][2]
	end
	if includePaused then
		local paused = timer._pausedTimers
		for i = 1, #paused do
			selected[#selected + 1] = paused[i]
		end
	end
	for i = 1, #selected do
		local t = selected[i]
		if tag == nil or t._tag == tag then
			f(t)
		end
	end
end

local function cancelTimer(t)
	t._cancelled = true
	t._expired = true
	-- A cancelled timer is never resumed: the paused list lets it go at once.
	local paused = timer._pausedTimers
	local i = t._pauseTime and indexOf(paused, t)
	if i then
		removeAt(paused, i)
	end
end

function timer.cancel(whatToCancel)
	if checkArgument("cancel", whatToCancel) then
		local t = whatToCancel
		cancelTimer(t)
		return t._time - (t._pauseTime or getTimer()), (t._iterations or 0) + 1
	end
	forEachTimer(whatToCancel, true, cancelTimer)
end

local function pauseTimer(t)
	local now = getTimer()
	local paused = timer._pausedTimers
	paused[#paused + 1] = t
	t._pauseTime = now
	timer._remove(t)
	return t._time - now
end

local function pauseUnlessStopped(t)
	if not t._expired and not t._pauseTime then
		pauseTimer(t)
	end
end

function timer.pause(whatToPause)
	if checkArgument("pause", whatToPause) then
		local t = whatToPause
		if t._expired then
			print("WARNING: timer.pause( timerId ) cannot pause a timerId that is already expired.")
			return 0
		end
		if t._pauseTime then
			print("WARNING: timer.pause( timerId ) ignored because timerId is already paused.")
			return 0
		end
		return pauseTimer(t)
	end
	forEachTimer(whatToPause, false, pauseUnlessStopped)
end

local function resumeTimer(t)
	local left = t._time - t._pauseTime
	t._time = getTimer() + left
	t._pauseTime = nil
	local paused = timer._pausedTimers
	local i = indexOf(paused, t)
	if i then
		removeAt(paused, i)
	end
	-- A timer paused inside its own listener went back into the lists after
	-- it was paused: it is placed anew at its new due time.
	timer._remove(t)
	timer._insert(t, t._time)
	return left
end

local function resumeIfPaused(t)
	if not t._expired and t._pauseTime then
		resumeTimer(t)
	end
end

function timer.resume(whatToResume)
	if checkArgument("resume", whatToResume) then
		local t = whatToResume
		if t._expired then
			print("WARNING: timer.resume( timerId ) cannot resume a timerId that is already expired.")
			return 0
		end
		if not t._pauseTime then
			print("WARNING: timer.resume( timerId ) ignored because timerId was not paused.")
			return 0
		end
		return resumeTimer(t)
	end
	local paused = timer._pausedTimers
	local selected = {}
	for i = #paused, 1, -1 do
		if paused[i]._tag == whatToResume then
			selected[#selected + 1] = paused[i]
		end
	end
	for i = 1, #selected do
		resumeIfPaused(selected[i])
	end
end

function timer.pauseAll()
	forEachTimer(nil, false, pauseUnlessStopped)
end

function timer.resumeAll()
	local paused = timer._pausedTimers
	for i = #paused, 1, -1 do
		local t = paused[i]
		if t then
			resumeIfPaused(t)
		end
	end
end

function timer.cancelAll()
	forEachTimer(nil, true, cancelTimer)
end

local function reinsertAll()
	for i = 1, #reinsertions do
		local entry = reinsertions[i]
		reinsertions[i] = nil
		timer._insert(entry[2], entry[3])
	end
end

function timer:enterFrame(event)
	-- Left over only when a listener's error cut the last frame short.
	reinsertAll()
	local runlist = timer._runlist
	if #runlist == 0 then
		return
	end
	local now = event.time
	local timerEvent
	while timer._nextTime ~= nil and timer._nextTime <= now + kDueSlack do
		local t = runlist[#runlist]
		timer._remove(t)
		if not t._expired and not t._cancelled and not t._pauseTime then
			if not timerEvent then
				timerEvent = { name = "timer", time = now }
			end
			timerEvent.source = t
			timerEvent.count = t._count
			t._count = t._count + 1
			local listener = t._listener
			if type(listener) == "function" then
				listener(timerEvent)
			else
				listener.timer(listener, timerEvent)
			end
			local iterations = t._iterations
			if iterations == 0 then
				t._iterations = nil
				t._delay = nil
				t._expired = true
			elseif iterations == nil then
				t._expired = true
			else
				if iterations > 0 then
					t._iterations = iterations - 1
				end
				t._time = t._time + t._delay
				if t._inFrameIterations then
					timer._insert(t, t._time)
				else
					reinsertions[#reinsertions + 1] = { timer, t, t._time }
				end
			end
		end
	end
	reinsertAll()
end

return timer
