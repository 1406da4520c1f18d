-- The first tween interface, kept for games written against it: to, from,
-- cancel, dissolve and slide. Loaded as "transition-v1".

local easing = require("easing")
local util = require("transition_util")

local pairs = pairs
local type = type
local getTimer = system.getTimer
local callListener = Runtime.callListener

local transition = {
	_activeTweens = {},
	_nonPropertyKeys = { time = true, transition = true, delay = true, delta = true, onStart = true, onComplete = true },
}

local nonPropertyKeys = transition._nonPropertyKeys

local numberKeys = util.numberKeys()

local copy = util.copy

local function checkNumber(key, value)
	util.checkNumber(numberKeys, key, value)
end

local hasListener = false

local function start(tween, params)
	util.startTween(tween, params, nonPropertyKeys, numberKeys, false)
end

function transition.to(target, params)
	if not target or not params then
		return nil
	end
	local tween = {
		_target = target,
		_timeStart = getTimer(),
		_duration = params.time or 500,
		_transition = params.transition or easing.linear,
		_onStart = params.onStart,
		_onComplete = params.onComplete,
	}
	if type(params.delay) == "number" then
		tween._delay = params.delay
		tween._delayParams = copy(params)
	else
		start(tween, params)
	end
	local list = transition._activeTweens
	list[#list + 1] = tween
	if not hasListener then
		hasListener = true
		Runtime:addEventListener("enterFrame", transition.enterFrame)
	end
	return tween
end

function transition.from(target, params)
	if not target or not params then
		return nil
	end
	local toParams = {}
	for key, value in pairs(params) do
		local current = target[key]
		if not nonPropertyKeys[key] and current ~= nil then
			checkNumber(key, value)
			target[key] = value
			toParams[key] = current
		else
			toParams[key] = value
		end
	end
	return transition.to(target, toParams)
end

function transition.cancel(tween)
	if type(tween) == "table" then
		tween._cancelled = true
	end
end

-- Steps one tween; true when it leaves the list.
local function step(tween, now)
	-- A tween whose onComplete raised an error last frame still leaves.
	if tween._cancelled or tween._completed then
		return true
	end
	local delay = tween._delay
	if delay then
		if tween._timeStart + delay > now then
			return false
		end
		tween._delay = nil
		tween._timeStart = now
	end
	local params = tween._delayParams
	if params then
		-- Kept until the start values are read: an onStart that raises an
		-- error runs once, and the tween starts in the next frame.
		start(tween, params)
		tween._delayParams = nil
	end
	local target = tween._target
	local elapsed = now - tween._timeStart
	if elapsed < 0 then
		elapsed = 0
	end
	local d = tween._duration
	if elapsed < d then
		local ease = tween._transition
		local keysStart = tween._keysStart
		for key, finish in pairs(tween._keysFinish) do
			local from = keysStart[key]
			target[key] = ease(elapsed, d, from, finish - from)
		end
		return false
	end
	for key, finish in pairs(tween._keysFinish) do
		target[key] = finish
	end
	tween._completed = true
	if tween._onComplete then
		callListener(tween._onComplete, "onComplete", target)
	end
	return true
end

function transition.enterFrame(event)
	local now = event.time
	local list = transition._activeTweens
	-- Tweens added by callbacks go into a fresh list and move from the next frame.
	transition._activeTweens = {}
	local kept = {}
	for i = 1, #list do
		local tween = list[i]
		if not step(tween, now) then
			kept[#kept + 1] = tween
		end
	end
	local added = transition._activeTweens
	for i = 1, #added do
		kept[#kept + 1] = added[i]
	end
	transition._activeTweens = kept
	if #kept == 0 and hasListener then
		hasListener = false
		Runtime:removeEventListener("enterFrame", transition.enterFrame)
	end
end

function transition.dissolve(src, dst, duration, delay)
	util.dissolve(transition, src, dst, duration, delay)
end

local opposite = { left = "right", right = "left", top = "bottom" }

-- How far an object must travel to leave the stage towards `side`: a key and
-- an offset, or nil when it has no bounds to go by.
local function slideOffset(object, side)
	local bounds = object.stageBounds
	if not bounds then
		return nil
	end
	if side == "left" then
		return "x", bounds.xMax
	end
	if side == "right" then
		return "x", bounds.xMin - display.stageWidth
	end
	if side == "top" then
		return "y", bounds.yMax
	end
	return "y", bounds.yMin - display.stageHeight
end

local function slideOut(object, side, time)
	local key, offset = slideOffset(object, side)
	if not offset or offset == 0 then
		return
	end
	transition.to(object, {
		[key] = object[key] - offset, time = time,
		onComplete = function() object.isVisible = false end,
	})
end

local function slideIn(object, side, time)
	local key, offset = slideOffset(object, side)
	if not offset or offset == 0 then
		return
	end
	local finish = object[key]
	if key == "x" then
		object:translate(-offset, 0)
	else
		object:translate(0, -offset)
	end
	transition.to(object, { [key] = finish, time = time })
end

function transition.slide(src, dst, time, side, mode)
	time = time or 1000
	src.isVisible = true
	dst.isVisible = true
	if mode == "over" then
		src.alpha = 1
		transition.to(src, { alpha = 0, time = time, onComplete = function() src.isVisible = false end })
	else
		slideOut(src, opposite[side] or "top", time)
	end
	slideIn(dst, side, time)
end

return transition
