-- What both tween interfaces ("transition" and "transition-v1") check and
-- copy the same way.

local pairs = pairs
local type = type
local tonumber = tonumber
local error = error
local callListener = Runtime.callListener

local util = {}

-- A fresh set of the display properties that must never become NaN; each
-- interface keeps its own, so changing one leaves the other alone.
function util.numberKeys()
	local keys = {}
	for _, key in pairs({ "x", "y", "xScale", "yScale", "rotation", "width", "height", "alpha",
		"xReference", "yReference", "maskX", "maskY", "maskScaleX", "maskScaleY", "maskRotation", "delta" }) do
		keys[key] = true
	end
	return keys
end

function util.checkNumber(numberKeys, key, value)
	if numberKeys[key] and value ~= value then
		print("ERROR: Invalid number argument provided. Attempt to set property " .. key .. " to NaN.")
		error("assertion failed!")
	end
end

-- Only numbers move; anything else would fail in every frame's arithmetic.
function util.checkTweenable(key, start, value)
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

function util.copy(t)
	local result = {}
	for k, v in pairs(t) do
		result[k] = v
	end
	return result
end

-- Starts a tween: calls its onStart once, then reads the start and finish
-- of every property in params but the keys in `ignored`. With `withSteps`
-- the same keys also go into one array of key, start and change triples,
-- walked by the frame step without pairs.
function util.startTween(tween, params, ignored, numberKeys, withSteps)
	local target = tween._target
	local onStart = tween._onStart
	if onStart then
		tween._onStart = nil
		callListener(onStart, "onStart", target)
	end
	local keysStart, keysFinish = {}, {}
	local steps, n = withSteps and {} or nil, 0
	local delta = params.delta
	for key, value in pairs(params) do
		if not ignored[key] then
			local start = target[key]
			if start then
				util.checkTweenable(key, start, value)
				local finish = delta and start + value or value
				util.checkNumber(numberKeys, key, finish)
				keysStart[key] = start
				keysFinish[key] = finish
				if steps then
					steps[n + 1], steps[n + 2], steps[n + 3] = key, start, finish - start
					n = n + 3
				end
			end
		end
	end
	tween._keysStart = keysStart
	tween._keysFinish = keysFinish
	tween._steps = steps
end

-- Fades src out and dst in through the interface's own `to`.
function util.dissolve(transition, src, dst, duration, delay)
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

return util
