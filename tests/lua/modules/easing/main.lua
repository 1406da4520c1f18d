-- The easing functions: ends, a few points inside, and the named special cases.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
local function near(a, b, tolerance) return type(a) == "number" and math.abs(a - b) < (tolerance or 1e-9) end

local names = {}
for name, f in pairs(easing) do
	if type(f) == "function" then names[#names + 1] = name end
end
check(#names == 42 and easing == require("easing"), "42 functions (" .. #names .. ")")

-- f(0) = b and f(d) = b + c, except where the ends are special.
local specialEnds = { continuousLoop = true, inExpo = true, outInExpo = true }
for _, name in ipairs(names) do
	if not specialEnds[name] then
		local f = easing[name]
		check(near(f(0, 2, 3, 4), 3) and near(f(2, 2, 3, 4), 7), name .. " ends at b and b + c (" .. f(0, 2, 3, 4) .. ", " .. f(2, 2, 3, 4) .. ")")
	end
end

local pi = math.pi
local cases = {
	{ "inExpo", { 0, 1, 5, 10 }, 5 },
	{ "inExpo", { 1, 1, 0, 10 }, 9.99 },
	{ "inOutExpo", { 1, 1, 0, 1 }, 1 },
	{ "outInExpo", { 1, 1, 0, 10 }, 5 + 4.995 },
	{ "outBack", { 0.5, 1, 0, 1 }, 1.0876975 },
	{ "continuousLoop", { 1, 2, 0, 10 }, 10 },
	{ "continuousLoop", { 2, 2, 0, 10 }, 0 },
	{ "linear", { 1, 4, 2, 8 }, 4 },
	{ "inQuad", { 0.5, 1, 0, 1 }, 0.25 },
	{ "inOutQuad", { 0.25, 1, 0, 1 }, 0.125 },
	{ "inOutQuad", { 0.75, 1, 0, 1 }, 0.875 },
	{ "outInQuad", { 0.25, 1, 0, 1 }, 0.375 },
	{ "outInQuad", { 0.75, 1, 0, 1 }, 0.625 },
	{ "inOutCubic", { 0.75, 1, 0, 1 }, 0.9375 },
	{ "outQuart", { 0.5, 1, 0, 1 }, 0.9375 },
	{ "inOutQuint", { 0.25, 1, 0, 1 }, 1 / 64 },
	{ "inOutSine", { 0.5, 1, 0, 1 }, 0.5 },
	{ "outExpo", { 0.5, 1, 0, 1 }, 1 - 2 ^ -5 },
	{ "inOutExpo", { 0.25, 1, 0, 1 }, 0.5 * 2 ^ -5 - 0.0005 },
	{ "inCirc", { 0.5, 1, 0, 1 }, 1 - math.sqrt(0.75) },
	{ "outBounce", { 0.5, 1, 0, 1 }, 7.5625 * (0.5 - 1.5 / 2.75) ^ 2 + 0.75 },
	{ "outBounce", { 0.2, 1, 0, 1 }, 7.5625 * 0.04 },
	{ "outBounce", { 0.85, 1, 0, 1 }, 7.5625 * (0.85 - 2.25 / 2.75) ^ 2 + 0.9375 },
	{ "inBounce", { 0.5, 1, 0, 1 }, 1 - (7.5625 * (0.5 - 1.5 / 2.75) ^ 2 + 0.75) },
	{ "inOutBounce", { 0.25, 1, 0, 1 }, 0.5 * (1 - (7.5625 * (0.5 - 1.5 / 2.75) ^ 2 + 0.75)) },
	{ "inBack", { 0.5, 1, 0, 1 }, 0.25 * (2.70158 * 0.5 - 1.70158) },
	{ "inBack", { 0.5, 1, 0, 1, 0 }, 0.125 },
	{ "inOutBack", { 0.25, 1, 0, 1 }, 0.5 * 0.25 * ((1.70158 * 1.525 + 1) * 0.5 - 1.70158 * 1.525) },
	-- no amplitude: a quarter period of phase
	{ "inElastic", { 0.5, 1, 0, 1 }, -(2 ^ -5 * math.sin((-0.5 - 0.075) * 2 * pi / 0.3)) },
	-- an amplitude above |c|: the phase comes from asin(c / a)
	{ "inElastic", { 0.5, 1, 0, 1, 2 }, -(2 * 2 ^ -5 * math.sin((-0.5 - 0.3 / (2 * pi) * math.asin(0.5)) * 2 * pi / 0.3)) },
	{ "outElastic", { 0.5, 1, 0, 1 }, 2 ^ -5 * math.sin((0.5 - 0.075) * 2 * pi / 0.3) + 1 },
	{ "inOutElastic", { 0.25, 1, 0, 1 }, -0.5 * 2 ^ -5 * math.sin((-0.5 - 0.1125) * 2 * pi / 0.45) },
	-- a zero change stays put
	{ "inOutElastic", { 0.25, 1, 3, 0 }, 3 },
}
for _, case in ipairs(cases) do
	local name, args, expected = case[1], case[2], case[3]
	local value = easing[name](unpack(args))
	check(near(value, expected, 1e-7), name .. "(" .. table.concat(args, ", ") .. ") = " .. expected .. " (got " .. tostring(value) .. ")")
end

check.done({ exit = true })
