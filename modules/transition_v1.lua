-- The first tween interface, kept for games written against it: to, from,
-- cancel, dissolve and slide. Loaded as "transition-v1".

local easing = require("easing")

local pairs = pairs
local type = type
local tonumber = tonumber
local error = error
local getTimer = system.getTimer
local callListener = Runtime.callListener

local transition = {
	_activeTweens = {},
	_nonPropertyKeys = { time = true, transition = true, delay = true, delta = true, onStart = true, onComplete = true },
}

local nonPropertyKeys = transition._nonPropertyKeys

local numberKeys = {}
for _, key in pairs({ "x", "y", "xScale", "yScale", "rotation", "width", "height", "alpha",
	"xReference", "yReference", "maskX", "maskY", "maskScaleX", "maskScaleY", "maskRotation", "delta" }) do
	numberKeys[key] = true
end

local function checkNumber(key, value)
	if numberKeys[key] and value ~= value then
		print("ERROR: Invalid number argument provided. Attempt to set property " .. key .. " to NaN.")
		error("assertion failed!")
	end
end

-- Only numbers move; anything else would fail in every frame's arithmetic.
local function checkTweenable(key, start, value)
	local culprit
	if tonumber(start) == nil then
		culprit = start
	elseif tonumber(value) == nil then
		culprit = value
	else
		return
	end
	error("transition: property '" .. tostring(key) .. "' cannot be tweened (number expected, got " .. type(culprit) .. ")", 0)
end

local function copy(t)
	local result = {}
	for k, v in pairs(t) do
		result[k] = v
	end
	return result
end

local hasListener = false

local function start(tween, params)
	local target = tween._target
	local onStart = tween._onStart
	if onStart then
		tween._onStart = nil
		callListener(onStart, "onStart", target)
	end
	local keysStart, keysFinish = {}, {}
	local delta = params.delta
	for key, value in pairs(params) do
		if not nonPropertyKeys[key] then
			local from = target[key]
			if from then
				checkTweenable(key, from, value)
				local finish = delta and from + value or value
				checkNumber(key, finish)
				keysStart[key] = from
				keysFinish[key] = finish
			end
		end
	end
	tween._keysStart = keysStart
	tween._keysFinish = keysFinish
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
	duration = duration or 500
	transition.to(src, {
		alpha = 0, time = duration, delay = delay,
		onStart = function() src.alpha = 1 end,
		onComplete = function() src.isVisible = false end,
	})
	transition.to(dst, {
		alpha = 1, time = duration, delay = delay,
		onStart = function() dst.alpha = 0; dst.isVisible = true end,
	})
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
