-- Easing functions f(t, d, b, c): t the elapsed time, d the duration, b the
-- start value, c the change. f(0) is b and f(d) is b + c, except for
-- continuousLoop, which goes there and back.

local pow = math.pow
local sin = math.sin
local cos = math.cos
local pi = math.pi
local sqrt = math.sqrt
local abs = math.abs
local asin = math.asin

local easing = {}

-- The first half eases out towards the middle, the second half eases in from it.
local function outIn(outFunction, inFunction)
	return function(t, d, b, c, ...)
		if t < d / 2 then
			return outFunction(t * 2, d, b, c / 2, ...)
		end
		return inFunction((t * 2) - d, d, b + c / 2, c / 2, ...)
	end
end

function easing.linear(t, d, b, c)
	return c * t / d + b
end

function easing.inQuad(t, d, b, c)
	t = t / d
	return c * pow(t, 2) + b
end

function easing.outQuad(t, d, b, c)
	t = t / d
	return -c * t * (t - 2) + b
end

function easing.inOutQuad(t, d, b, c)
	t = t / d * 2
	if t < 1 then
		return c / 2 * pow(t, 2) + b
	end
	return -c / 2 * ((t - 1) * (t - 3) - 1) + b
end

easing.outInQuad = outIn(easing.outQuad, easing.inQuad)

function easing.inCubic(t, d, b, c)
	t = t / d
	return c * pow(t, 3) + b
end

function easing.outCubic(t, d, b, c)
	t = t / d - 1
	return c * (pow(t, 3) + 1) + b
end

function easing.inOutCubic(t, d, b, c)
	t = t / d * 2
	if t < 1 then
		return c / 2 * pow(t, 3) + b
	end
	t = t - 2
	return c / 2 * (pow(t, 3) + 2) + b
end

easing.outInCubic = outIn(easing.outCubic, easing.inCubic)

function easing.inQuart(t, d, b, c)
	t = t / d
	return c * pow(t, 4) + b
end

function easing.outQuart(t, d, b, c)
	t = t / d - 1
	return -c * (pow(t, 4) - 1) + b
end

function easing.inOutQuart(t, d, b, c)
	t = t / d * 2
	if t < 1 then
		return c / 2 * pow(t, 4) + b
	end
	t = t - 2
	return -c / 2 * (pow(t, 4) - 2) + b
end

easing.outInQuart = outIn(easing.outQuart, easing.inQuart)

function easing.inQuint(t, d, b, c)
	t = t / d
	return c * pow(t, 5) + b
end

function easing.outQuint(t, d, b, c)
	t = t / d - 1
	return c * (pow(t, 5) + 1) + b
end

function easing.inOutQuint(t, d, b, c)
	t = t / d * 2
	if t < 1 then
		return c / 2 * pow(t, 5) + b
	end
	t = t - 2
	return c / 2 * (pow(t, 5) + 2) + b
end

easing.outInQuint = outIn(easing.outQuint, easing.inQuint)

function easing.inSine(t, d, b, c)
	return -c * cos(t / d * (pi / 2)) + c + b
end

function easing.outSine(t, d, b, c)
	return c * sin(t / d * (pi / 2)) + b
end

function easing.inOutSine(t, d, b, c)
	return -c / 2 * (cos(pi * (t / d)) - 1) + b
end

easing.outInSine = outIn(easing.outSine, easing.inSine)

function easing.inExpo(t, d, b, c)
	if t == 0 then
		return b
	end
	return c * pow(2, 10 * (t / d - 1)) + b - c * 0.001
end

function easing.outExpo(t, d, b, c)
	if t == d then
		return b + c
	end
	return c * (1 - pow(2, -10 * (t / d))) + b
end

function easing.inOutExpo(t, d, b, c)
	if t == 0 then
		return b
	end
	if t == d then
		return b + c
	end
	t = t / d * 2
	if t < 1 then
		return c / 2 * pow(2, 10 * (t - 1)) + b - c * 0.0005
	end
	t = t - 1
	return 1.0005 * c / 2 * (2 - pow(2, -10 * t)) + b
end

easing.outInExpo = outIn(easing.outExpo, easing.inExpo)

function easing.inCirc(t, d, b, c)
	t = t / d
	return -c * (sqrt(1 - pow(t, 2)) - 1) + b
end

function easing.outCirc(t, d, b, c)
	t = t / d - 1
	return c * sqrt(1 - pow(t, 2)) + b
end

function easing.inOutCirc(t, d, b, c)
	t = t / d * 2
	if t < 1 then
		return -c / 2 * (sqrt(1 - t * t) - 1) + b
	end
	t = t - 2
	return c / 2 * (sqrt(1 - t * t) + 1) + b
end

easing.outInCirc = outIn(easing.outCirc, easing.inCirc)

-- The amplitude and the phase shift of the elastic functions.
local function elasticShape(c, a, p)
	if not a or a < abs(c) then
		return c, p / 4
	end
	return a, p / (2 * pi) * asin(c / a)
end

function easing.inElastic(t, d, b, c, a, p)
	if t == 0 then
		return b
	end
	t = t / d
	if t == 1 then
		return b + c
	end
	p = p or d * 0.3
	local s
	a, s = elasticShape(c, a, p)
	t = t - 1
	return -(a * pow(2, 10 * t) * sin((t * d - s) * (2 * pi) / p)) + b
end

function easing.outElastic(t, d, b, c, a, p)
	if t == 0 then
		return b
	end
	t = t / d
	if t == 1 then
		return b + c
	end
	p = p or d * 0.3
	local s
	a, s = elasticShape(c, a, p)
	return a * pow(2, -10 * t) * sin((t * d - s) * (2 * pi) / p) + c + b
end

function easing.inOutElastic(t, d, b, c, a, p)
	if t == 0 then
		return b
	end
	t = t / d * 2
	if t == 2 then
		return b + c
	end
	p = p or d * (0.3 * 1.5)
	-- A missing amplitude counts as 0, which a zero change would turn into
	-- asin(0 / 0): the quarter-period phase keeps that case at b.
	local s
	a, s = elasticShape(c, a or 0, p)
	if c == 0 and a == 0 then
		s = p / 4
	end
	t = t - 1
	if t < 0 then
		return -0.5 * (a * pow(2, 10 * t) * sin((t * d - s) * (2 * pi) / p)) + b
	end
	return a * pow(2, -10 * t) * sin((t * d - s) * (2 * pi) / p) * 0.5 + c + b
end

easing.outInElastic = outIn(easing.outElastic, easing.inElastic)

function easing.inBack(t, d, b, c, s)
	s = s or 1.70158
	t = t / d
	return c * t * t * ((s + 1) * t - s) + b
end

function easing.outBack(t, d, b, c, s)
	s = s or 1.70158
	t = t / d - 1
	return c * (t * t * ((s + 1) * t + s) + 1) + b
end

function easing.inOutBack(t, d, b, c, s)
	s = (s or 1.70158) * 1.525
	t = t / d * 2
	if t < 1 then
		return c / 2 * (t * t * ((s + 1) * t - s)) + b
	end
	t = t - 2
	return c / 2 * (t * t * ((s + 1) * t + s) + 2) + b
end

easing.outInBack = outIn(easing.outBack, easing.inBack)

function easing.outBounce(t, d, b, c)
	t = t / d
	if t < 1 / 2.75 then
		return c * (7.5625 * t * t) + b
	end
	if t < 2 / 2.75 then
		t = t - (1.5 / 2.75)
		return c * (7.5625 * t * t + 0.75) + b
	end
	if t < 2.5 / 2.75 then
		t = t - (2.25 / 2.75)
		return c * (7.5625 * t * t + 0.9375) + b
	end
	t = t - (2.625 / 2.75)
	return c * (7.5625 * t * t + 0.984375) + b
end

function easing.inBounce(t, d, b, c)
	return c - easing.outBounce(d - t, d, 0, c) + b
end

function easing.inOutBounce(t, d, b, c)
	if t < d / 2 then
		return easing.inBounce(t * 2, d, 0, c) * 0.5 + b
	end
	return easing.outBounce(t * 2 - d, d, 0, c) * 0.5 + c * 0.5 + b
end

easing.outInBounce = outIn(easing.outBounce, easing.inBounce)

function easing.continuousLoop(t, d, b, c)
	local x = t / d
	if x < 0.5 then
		return b + 2 * c * x
	end
	return b + 2 * c * (1 - x)
end

return easing
