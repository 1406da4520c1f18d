-- The built-in generators: colour from texture coordinates alone.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
local TOLERANCE = 2.5 / 255
local sample = check.sample
local function near(a, b) return a ~= nil and b ~= nil and math.abs(a - b) <= TOLERANCE end
local function isColor(x, y, r, g, b, what)
	local e = sample(x, y)
	check(e and near(e.r, r) and near(e.g, g) and near(e.b, b),
		what .. (e and string.format(" (got %.3f %.3f %.3f)", e.r, e.g, e.b) or " (nothing)"))
end

-- Every name draws without a compile error (the forbid file fails the test
-- on any "ERROR:" line).
local names = graphics.listEffects("generator")
for i = 1, 64 do
	local r = display.newRect(8 + (i % 20) * 16, 8 + math.floor(i / 20) * 16, 16, 16)
	r.fill.effect = "generator." .. names[i]
	sample(r.x, r.y)
	r:removeSelf()
end

-- checkerboard: 3 x 3 cells of 30 on a 90 x 90 rect, color1 where the
-- cell indices add up to an even number.
local board = display.newRect(60, 60, 90, 90)
board.fill.effect = "generator.checkerboard"
isColor(30, 30, 1, 0, 0, "checkerboard cell 0, 0")
isColor(60, 30, 0, 0, 1, "checkerboard cell 1, 0")
isColor(60, 60, 1, 0, 0, "checkerboard cell 1, 1")
isColor(90, 60, 0, 0, 1, "checkerboard cell 2, 1")
board.fill.effect.xStep = 1
board.fill.effect.yStep = 1
isColor(30, 30, 1, 0, 0, "one cell")
isColor(90, 90, 1, 0, 0, "one cell, other corner")
board.fill.effect.color1 = { 0, 1, 0, 1 }
isColor(60, 60, 0, 1, 0, "color1 changed")

-- linearGradient: the middle colour at the centre.
local linear = display.newRect(200, 60, 90, 90)
linear.fill.effect = "generator.linearGradient"
isColor(200, 60, 0.5, 0, 0.5, "linearGradient at the centre")
check(linear.fill.effect.position2[1] == 1 and #linear.fill.effect.position2 == 2, "linearGradient.position2")

-- radialGradient: colour1 inside the inner radius (extrapolated, clipped),
-- the middle colour half way between the radii.
local radial = display.newRect(60, 200, 80, 80)
radial.fill.effect = "generator.radialGradient"
isColor(60, 200, 1, 0, 0, "radialGradient at the centre")
isColor(60 + 80 * 0.1875, 200, 0.5, 0, 0.5, "radialGradient between the radii")

-- perlinNoise stays between its two colours.
local noise = display.newRect(200, 200, 80, 80)
noise.fill.effect = "generator.perlinNoise"
local e = sample(200, 200)
check(e and e.g < TOLERANCE and math.abs(e.r + e.b - 1) < 0.02, "perlinNoise mixes color1 and color2")

-- Parameters and their defaults.
local probe = display.newRect(300, 460, 16, 16)
local defaults = {
	{ "checkerboard", "xStep", 3 },
	{ "perlinNoise", "scale", 8 },
	{ "radialGradient", "aspectRatio", 1 },
	{ "lenticularHalo", "posX", 0.5 },
	{ "sunbeams", "seed", 0 },
	{ "stripes", "angle", 0 },
}
for _, d in ipairs(defaults) do
	probe.fill.effect = "generator." .. d[1]
	local value = probe.fill.effect and probe.fill.effect[d[2]]
	check(value == d[3], d[1] .. "." .. d[2] .. " = " .. tostring(value))
end
probe.fill.effect = "generator.stripes"
check(#probe.fill.effect.periods == 4, "stripes.periods is a vec4")
probe.fill.effect = "generator.marchingAnts"
check(probe.fill.effect ~= nil, "marchingAnts made")

check.done()
