-- Tweens: numeric properties of display objects (or of any table) move from
-- their current values to target values along an easing function. The module
-- listens to Runtime's enterFrame only while tweens are live.

local Library = require("OrvaneLibrary")
local easing = require("easing")
local util = require("transition_util")

local type = type
local pairs = pairs
local next = next
local error = error
local getTimer = system.getTimer
local callListener = Runtime.callListener
local verifyListener = Runtime.verifyListener

local lib = Library:new({ name = "transition", publisherId = "@ORVANE_PUBLISHER_ID@", version = 2 })

-- Game time is kept in whole microseconds, but a frame of 1000/60 ms is no
-- exact binary fraction: a tween within half a microsecond of its end (or of
-- the end of its delay) is there.
local kEndSlack = 0.0005

lib._transitionTable = {}
lib._enterFrameTweens = lib._transitionTable
lib._sequenceTable = {}
lib._prevSuspendTime = 0
lib._hasEventListener = false
lib.debugEnabled = false
lib.ignoreEmptyReference = false

local reserved = {}
for _, key in pairs({ "time", "delay", "delta", "iterations", "tag", "transition",
	"onComplete", "onPause", "onResume", "onCancel", "onRepeat", "onStart" }) do
	reserved[key] = true
end
lib._reservedProperties = reserved

local numberKeys = util.numberKeys()
lib._numberKeys = numberKeys

local callbackNames = { "onStart", "onComplete", "onPause", "onResume", "onCancel", "onRepeat" }

local function debugError(message)
	if lib.debugEnabled then
		error("Transition 2.0: " .. message)
	end
end

local copy = util.copy

function lib._initTween(tween, params)
	util.startTween(tween, params, reserved, numberKeys, true)
end

-- Beside the live list, at the same index, the frame step reads of each
-- running tween with no pause, cancel, delay or loop to look after: one flat
-- array per field, walked in order by the frame step instead of each tween's
-- own table. The first two properties sit inline (most tweens move one or
-- two); any others stay in the tween's steps, walked from the third triple.
-- Neighbours with the same start, duration, easing and keys (tweens started
-- together, by far the most common) share a group number, so the frame step
-- reads those once per group and then only target, starts and changes per
-- tween: the same expressions on the same numbers, so the same values. A
-- tween the fast step must not take has group false; every change that
-- clears _plain sets it.
local slotGroup = {}
local slotTarget, slotStart, slotDuration, slotEase = {}, {}, {}, {}
local slotKey1, slotFrom1, slotChange1 = {}, {}, {}
local slotKey2, slotFrom2, slotChange2 = {}, {}, {}
local slotMore = {}
local groupCount = 0

local linear = easing.linear

-- Fills slot i from its tween: the fast step's reads and group, or the false
-- group that sends it to the full step.
local function fillSlot(i, tween)
	tween._slot = i
	if not tween._plain then
		slotGroup[i] = false
		slotTarget[i], slotStart[i], slotDuration[i], slotEase[i] = false, 0, -1, false
		slotKey1[i], slotFrom1[i], slotChange1[i] = false, 0, 0
		slotKey2[i], slotFrom2[i], slotChange2[i] = false, 0, 0
		slotMore[i] = false
		return
	end
	local ease = tween._transition
	local steps = tween._steps
	local start, duration = tween._timeStart, tween._duration
	-- false: easing.linear, done inline
	ease = ease ~= linear and ease
	local key1, key2 = steps[1] or false, steps[4] or false
	local more = #steps > 6 and steps
	slotTarget[i], slotStart[i], slotDuration[i], slotEase[i] = tween._target, start, duration, ease
	slotKey1[i], slotFrom1[i], slotChange1[i] = key1, steps[2] or 0, steps[3] or 0
	slotKey2[i], slotFrom2[i], slotChange2[i] = key2, steps[5] or 0, steps[6] or 0
	slotMore[i] = more
	local p = i - 1
	local group = slotGroup[p]
	if not (group and slotStart[p] == start and slotDuration[p] == duration and slotEase[p] == ease
		and slotKey1[p] == key1 and slotKey2[p] == key2 and not slotMore[p] == not more) then
		groupCount = groupCount + 1
		group = groupCount
	end
	slotGroup[i] = group
end

local function clearPlain(tween)
	tween._plain = nil
	local i = tween._slot
	if i and lib._transitionTable[i] == tween then
		slotGroup[i] = false
		slotDuration[i] = -1
	end
end

function lib._addTween(tween)
	local list = lib._transitionTable
	local n = #list + 1
	list[n] = tween
	fillSlot(n, tween)
	tween._instantiatedByTransLib = true
	if not lib._hasEventListener then
		lib._hasEventListener = true
		Runtime:addEventListener("enterFrame", lib.enterFrame)
	end
end

function lib.to(target, params)
	if not target then
		debugError(" you have to pass a display object to a transition.to call.")
		return nil
	end
	if not params then
		debugError(" you have to pass a params table to a transition.to call.")
		return nil
	end
	local tween = {
		_target = target,
		_timeStart = getTimer(),
		_duration = params.time or 500,
		iterations = params.iterations or 1,
		tag = params.tag or "",
		_transition = params.transition or easing.linear,
		_generatedByComposer = params.generatedBy == "composer" or nil,
	}
	for i = 1, #callbackNames do
		local name = callbackNames[i]
		tween["_" .. name] = verifyListener(params[name], name)
	end
	local delay = params.delay
	if type(delay) == "number" and delay ~= 0 then
		tween._delay = delay
		tween._delayParams = copy(params)
	else
		lib._initTween(tween, params)
		-- Running with no pause, cancel, delay or loop to look after: the
		-- frame step's fast path. Every change of those clears it.
		tween._plain = true
	end
	lib._addTween(tween)
	return tween
end

function lib.from(target, params)
	if not target then
		debugError(" you have to pass a display object to a transition.from call.")
		return nil
	end
	if not params then
		debugError(" you have to pass a params table to a transition.from call.")
		return nil
	end
	local delta = params.delta
	local toParams = {}
	for key, value in pairs(params) do
		local current = target[key]
		if current then
			if delta then
				target[key] = current + value
				toParams[key] = -value
			else
				target[key] = value
				toParams[key] = current
			end
		else
			toParams[key] = value
		end
	end
	return lib.to(target, toParams)
end

function lib.loop(target, params)
	local tween = lib.to(target, params)
	if tween then
		tween._isLoop = true
		clearPlain(tween)
	end
	return tween
end

------------------------------------------------------------------------------
-- Pause, resume and cancel by tween, object, tag or all

-- Composer's own tweens answer only to their handle.
local function selects(what, tween, all)
	if type(what) == "table" then
		if what._instantiatedByTransLib then
			return tween == what
		end
		return tween._target == what and not tween._generatedByComposer
	end
	if type(what) == "string" then
		return tween.tag == what and not tween._generatedByComposer
	end
	if what == nil then
		return all and not tween._generatedByComposer
	end
	return false
end

local function markPaused(tween)
	tween._paused = true
	tween._resume = nil
	clearPlain(tween)
end

local function markResumed(tween)
	tween._resume = true
	tween._paused = nil
	clearPlain(tween)
end

local function markCancelled(tween)
	tween._cancelled = true
	clearPlain(tween)
end

local function reportStates()
	local list = lib._transitionTable
	for i = 1, #list do
		local tween = list[i]
		local target = tween._target
		if tween._paused and not tween._pauseTriggered then
			tween._pauseTriggered = true
			tween._resumeTriggered = nil
			if tween._onPause then
				callListener(tween._onPause, "onPause", target)
			end
		end
		if tween._resume and not tween._resumeTriggered then
			tween._resumeTriggered = true
			tween._pauseTriggered = nil
			if tween._onResume then
				callListener(tween._onResume, "onResume", target)
			end
		end
		if tween._cancelled and tween._onCancel and not tween._cancelTriggered then
			tween._cancelTriggered = true
			callListener(tween._onCancel, "onCancel", target)
		end
	end
end

local function apply(what, all, mark)
	if what ~= nil and type(what) ~= "table" and type(what) ~= "string" then
		return
	end
	if type(what) == "table" and what._instantiatedByTransLib then
		mark(what)
	else
		local list = lib._transitionTable
		for i = 1, #list do
			local tween = list[i]
			if selects(what, tween, all) then
				mark(tween)
			end
		end
	end
	reportStates()
end

function lib.pause(what)
	apply(what, not lib.ignoreEmptyReference, markPaused)
end

function lib.resume(what)
	apply(what, not lib.ignoreEmptyReference, markResumed)
end

function lib.cancel(what)
	apply(what, not lib.ignoreEmptyReference, markCancelled)
end

function lib.pauseAll()
	apply(nil, true, markPaused)
end

function lib.resumeAll()
	apply(nil, true, markResumed)
end

function lib.cancelAll()
	apply(nil, true, markCancelled)
end

------------------------------------------------------------------------------
-- Shortcuts

local function passCallbacks(params, toParams)
	for i = 1, #callbackNames do
		local name = callbackNames[i]
		toParams[name] = params[name]
	end
	toParams.tag = params.tag
	return toParams
end

local function shortcutParams(params)
	return passCallbacks(params, {
		time = params.time or 500,
		delay = params.delay or 0,
		transition = params.transition or easing.linear,
	})
end

-- Each shortcut checks its target, then hands lib.to the parameters that
-- its build function makes of the caller's. fadeOut has never said anything
-- about a missing target, so it stays quiet.
local function shortcut(name, build, quiet)
	lib[name] = function(target, params)
		if not target then
			if not quiet then
				debugError(" you have to pass a target object to a transition." .. name .. " call.")
			end
			return nil
		end
		params = params or {}
		return lib.to(target, build(target, params))
	end
end

shortcut("blink", function(target, params)
	return passCallbacks(params, {
		time = (params.time or 500) / 2,
		delay = params.delay or 0,
		transition = easing.continuousLoop,
		iterations = -1,
		alpha = 0,
	})
end)

shortcut("moveTo", function(target, params)
	local toParams = shortcutParams(params)
	toParams.x, toParams.y = params.x, params.y
	toParams.alpha, toParams.xScale, toParams.yScale = params.alpha, params.xScale, params.yScale
	return toParams
end)

shortcut("moveBy", function(target, params)
	local toParams = shortcutParams(params)
	toParams.x = target.x + (params.x or 0)
	toParams.y = target.y + (params.y or 0)
	toParams.alpha, toParams.xScale, toParams.yScale = params.alpha, params.xScale, params.yScale
	return toParams
end)

shortcut("scaleTo", function(target, params)
	local toParams = shortcutParams(params)
	toParams.xScale, toParams.yScale = params.xScale, params.yScale
	toParams.x, toParams.y, toParams.alpha = params.x, params.y, params.alpha
	return toParams
end)

shortcut("scaleBy", function(target, params)
	local toParams = shortcutParams(params)
	toParams.xScale = target.xScale + (params.xScale or 0)
	toParams.yScale = target.yScale + (params.yScale or 0)
	toParams.x, toParams.y, toParams.alpha = params.x, params.y, params.alpha
	return toParams
end)

local function fade(alpha)
	return function(target, params)
		local toParams = shortcutParams(params)
		toParams.alpha = alpha
		toParams.x, toParams.y = params.x, params.y
		return toParams
	end
end

shortcut("fadeIn", fade(1))
shortcut("fadeOut", fade(0), true)

function lib.dissolve(src, dst, duration, delay)
	util.dissolve(lib, src, dst, duration, delay)
end

------------------------------------------------------------------------------
-- Sequences: each transition starts when the one before it has ended, or,
-- with mode "withPrevious", together with the one before it; its own delay
-- comes on top.

function lib.newSequence(target, params)
	if not target then
		debugError(" you have to pass a target object to a transition.createSequence call.")
		return nil
	end
	if not params then
		debugError(" you have to pass a params table to a transition.createSequence call.")
		return nil
	end
	if not params.name then
		debugError(" you have to pass a name in the params table to a transition.createSequence call.")
		return nil
	end
	if type(params.transitions) ~= "table" then
		debugError(" you have to pass a table of transitions in the params table to a transition.createSequence call.")
		return nil
	end
	lib._sequenceTable[params.name] = { transitions = params.transitions, object = target }
end

function lib.runSequence(name)
	if not name then
		debugError(" you have to pass a sequence name to a transition.runSequence call.")
		return
	end
	local sequence = lib._sequenceTable[name]
	if not sequence then
		debugError(" the sequence name passed to the transition.runSequence call does not exist.")
		return
	end
	local previousStart, sequenceEnd = 0, 0
	local transitions = sequence.transitions
	for i = 1, #transitions do
		local params = copy(transitions[i])
		local start = (params.mode == "withPrevious") and previousStart or sequenceEnd
		params.mode = nil
		params.delay = start + (params.delay or 0)
		local finish = params.delay + (params.time or 500)
		if finish > sequenceEnd then
			sequenceEnd = finish
		end
		previousStart = start
		lib.to(sequence.object, params)
	end
end

------------------------------------------------------------------------------
-- The frame step

local function setValues(target, values)
	for key, value in pairs(values) do
		target[key] = value
	end
end

-- Steps one tween; true when it is done and leaves the list.
local function step(tween, now)
	if tween._paused and not tween._lastPausedTime then
		tween._lastPausedTime = getTimer()
	end
	if tween._resume and tween._lastPausedTime then
		tween._timeStart = tween._timeStart + getTimer() - tween._lastPausedTime
		tween._lastPausedTime = nil
		tween._paused = nil
		tween._resume = nil
	end
	-- A tween whose onComplete raised an error last frame still leaves.
	if tween._cancelled or tween._completed then
		return true
	end
	if tween._paused then
		return false
	end
	local delay = tween._delay
	if delay then
		if tween._timeStart + delay > now + kEndSlack then
			return false
		end
		tween._delay = nil
		tween._timeStart = now
	end
	local delayParams = tween._delayParams
	if delayParams then
		-- Kept until the start values are read: an onStart that raises an
		-- error runs once, and the tween starts in the next frame.
		lib._initTween(tween, delayParams)
		tween._delayParams = nil
		if not (tween._paused or tween._resume or tween._isLoop) then
			tween._plain = true
		end
	end

	local target = tween._target
	local elapsed = now - tween._timeStart
	if elapsed < 0 then
		elapsed = 0
	end
	local d = tween._duration
	local ease = tween._transition
	if elapsed < d - kEndSlack then
		if tween._isLoop then
			elapsed = elapsed * 2
			if elapsed > d then
				elapsed = d * 2 - elapsed
			end
		end
		local steps = tween._steps
		for i = 1, #steps, 3 do
			target[steps[i]] = ease(elapsed, d, steps[i + 1], steps[i + 2])
		end
		return false
	end

	local isLast = tween.iterations == 1
	if ease == easing.continuousLoop or tween._isLoop then
		if isLast then
			setValues(target, tween._keysStart)
		end
	else
		setValues(target, tween._keysFinish)
	end
	if isLast then
		tween._completed = true
		if tween._onComplete then
			callListener(tween._onComplete, "onComplete", target)
		end
		return true
	end
	if tween.iterations > 0 then
		tween.iterations = tween.iterations - 1
	end
	tween._timeStart = tween._timeStart + d
	if tween._onRepeat then
		callListener(tween._onRepeat, "onRepeat", target)
	end
	return false
end

-- Drops the tweens in done from the list and their slots, keeping the
-- order of the rest (the later of two tweens on one property wins, and
-- callbacks run in the order the tweens were made).
local function removeDone(list, done)
	local n = 0
	for j = 1, #list do
		local tween = list[j]
		if done[tween] then
			tween._slot = nil
		else
			n = n + 1
			if n ~= j then
				list[n] = tween
				tween._slot = n
				slotGroup[n] = slotGroup[j]
				slotTarget[n], slotStart[n], slotDuration[n], slotEase[n] = slotTarget[j], slotStart[j], slotDuration[j], slotEase[j]
				slotKey1[n], slotFrom1[n], slotChange1[n] = slotKey1[j], slotFrom1[j], slotChange1[j]
				slotKey2[n], slotFrom2[n], slotChange2[n] = slotKey2[j], slotFrom2[j], slotChange2[j]
				slotMore[n] = slotMore[j]
			end
		end
	end
	for j = #list, n + 1, -1 do
		list[j] = nil
		slotGroup[j] = nil
		slotTarget[j], slotStart[j], slotDuration[j], slotEase[j] = nil, nil, nil, nil
		slotKey1[j], slotFrom1[j], slotChange1[j] = nil, nil, nil
		slotKey2[j], slotFrom2[j], slotChange2[j] = nil, nil, nil
		slotMore[j] = nil
	end
end

-- Steps the running plain tweens of group g from slot i on, started
-- together: what they share is read once, then each tween's target, starts
-- and changes. A write may run a metamethod that pauses or cancels a tween
-- further on, so each one's group is read as it comes. The slots end with
-- nil after the last tween; one added meanwhile with the same group moves
-- here, as it would on its own further on. Returns the slot after the group.
local function stepGroup(i, g, elapsed, d)
	local groups, targets, eases = slotGroup, slotTarget, slotEase
	local keys1, froms1, changes1 = slotKey1, slotFrom1, slotChange1
	local keys2, froms2, changes2 = slotKey2, slotFrom2, slotChange2
	local mores = slotMore
	local ease, key1, key2 = eases[i], keys1[i], keys2[i]
	if not key1 then
		-- Nothing to move.
		repeat
			i = i + 1
		until groups[i] ~= g
	elseif not ease and key2 and not mores[i] then
		-- Two properties with easing.linear inline: by far the most common.
		repeat
			local target = targets[i]
			target[key1] = changes1[i] * elapsed / d + froms1[i]
			target[key2] = changes2[i] * elapsed / d + froms2[i]
			i = i + 1
		until groups[i] ~= g
	elseif not ease and not key2 then
		repeat
			targets[i][key1] = changes1[i] * elapsed / d + froms1[i]
			i = i + 1
		until groups[i] ~= g
	else
		local hasMore = mores[i] ~= false
		repeat
			local target = targets[i]
			if not ease then
				target[key1] = changes1[i] * elapsed / d + froms1[i]
				if key2 then
					target[key2] = changes2[i] * elapsed / d + froms2[i]
					if hasMore then
						local more = mores[i]
						for k = 7, #more, 3 do
							target[more[k]] = more[k + 2] * elapsed / d + more[k + 1]
						end
					end
				end
			else
				target[key1] = ease(elapsed, d, froms1[i], changes1[i])
				if key2 then
					target[key2] = ease(elapsed, d, froms2[i], changes2[i])
					if hasMore then
						local more = mores[i]
						for k = 7, #more, 3 do
							target[more[k]] = ease(elapsed, d, more[k + 1], more[k + 2])
						end
					end
				end
			end
			i = i + 1
		until groups[i] ~= g
	end
	return i
end

function lib.enterFrame(event)
	local now = event.time
	local list = lib._transitionTable
	lib._enterFrameTweens = list
	local groups, targets, starts, durations, eases = slotGroup, slotTarget, slotStart, slotDuration, slotEase
	local keys1, froms1, changes1 = slotKey1, slotFrom1, slotChange1
	local keys2, froms2, changes2 = slotKey2, slotFrom2, slotChange2
	local mores = slotMore
	local done
	local i, n = 1, #list
	-- g is the group of tween i as read before the tween ahead of it was
	-- stepped, whose callbacks or metamethods may have changed it since: it
	-- only says where a group may start, which is read again before the
	-- group is walked. A tween stepped on its own checks its own duration
	-- (-1 when not plain).
	local g = groups[1]
	-- Tweens added by callbacks land at the end of the list and are stepped in
	-- the same frame, so a chained tween does not wait a frame.
	while i <= n do
		local following = groups[i + 1]
		local elapsed, d = now - starts[i], durations[i]
		if g and g == following and elapsed < d - kEndSlack and elapsed >= 0 and groups[i] == g then
			i = stepGroup(i, g, elapsed, d)
			g = groups[i]
		else
			if elapsed < d - kEndSlack and elapsed >= 0 then
				-- A running plain tween of its own, easing.linear inline.
				local target, ease, key = targets[i], eases[i], keys1[i]
				if not ease then
					if key then
						target[key] = changes1[i] * elapsed / d + froms1[i]
						key = keys2[i]
						if key then
							target[key] = changes2[i] * elapsed / d + froms2[i]
							local more = mores[i]
							if more then
								for k = 7, #more, 3 do
									target[more[k]] = more[k + 2] * elapsed / d + more[k + 1]
								end
							end
						end
					end
				elseif key then
					target[key] = ease(elapsed, d, froms1[i], changes1[i])
					key = keys2[i]
					if key then
						target[key] = ease(elapsed, d, froms2[i], changes2[i])
						local more = mores[i]
						if more then
							for k = 7, #more, 3 do
								target[more[k]] = ease(elapsed, d, more[k + 1], more[k + 2])
							end
						end
					end
				end
			else
				local tween = list[i]
				if step(tween, now) then
					done = done or {}
					done[tween] = true
				else
					-- A repeat moves the start time; a delayed tween may have
					-- just started plain.
					fillSlot(i, tween)
				end
			end
			i = i + 1
			g = following
		end
		if i > n then
			n = #list
			g = groups[i]
		end
	end
	if done then
		removeDone(list, done)
	end
	if #list == 0 and lib._hasEventListener then
		lib._hasEventListener = false
		Runtime:removeEventListener("enterFrame", lib.enterFrame)
	end
end

------------------------------------------------------------------------------
-- Time spent suspended does not count towards any tween.

Runtime:addEventListener("system", function(event)
	if event.type == "applicationSuspend" then
		lib._prevSuspendTime = getTimer()
	elseif event.type == "applicationResume" then
		local suspended = getTimer() - lib._prevSuspendTime
		local list = lib._transitionTable
		for i = 1, #list do
			local tween = list[i]
			tween._timeStart = tween._timeStart + suspended
			slotStart[i] = tween._timeStart
		end
	end
end)

return lib
