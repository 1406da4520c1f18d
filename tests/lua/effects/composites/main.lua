-- The built-in composites over a composite paint: base = paint1, blend =
-- paint2, output mix(base, result, alpha) x the colour scale.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
local TOLERANCE = 2.5 / 255
local sample = check.sample
local function near(a, b) return a ~= nil and b ~= nil and math.abs(a - b) <= TOLERANCE end
local function composite(file1, file2)
	return { type = "composite", paint1 = { type = "image", filename = file1 }, paint2 = { type = "image", filename = file2 } }
end

-- Every built-in composite (most are not among the 64 reserved names) and
-- every reserved name draws without a compile error (the forbid file fails
-- the test on any "ERROR:" line).
local names = graphics.listEffects("composite")
for _, name in ipairs({ "add", "average", "colorBurn", "colorDodge", "color", "darken", "difference", "exclusion",
	"glow", "hardLight", "hardMix", "hue", "lighten", "linearLight", "luminosity", "multiply", "negation",
	"normalMapWith1DirLight", "normalMapWith1PointLight", "overlay", "phoenix", "pinLight", "reflect",
	"saturation", "screen", "softLight", "subtract", "vividLight", "yuv420f" }) do
	names[#names + 1] = name
end
local made = 0
for i = 1, #names do
	local r = display.newRect(8 + (i % 20) * 16, 8 + math.floor(i / 20) * 16, 16, 16)
	r.fill = composite("grey64.png", "grey128.png")
	r.fill.effect = "composite." .. names[i]
	if i > 64 and r.fill.effect then made = made + 1 end
	sample(r.x, r.y)
	r:removeSelf()
end
check(made == 29, "every built-in composite made (" .. made .. ")")

local g = 1 / 255
-- { effect, paint1, paint2, parameters, expected grey }
local cases = {
	{ "add", "grey64.png", "grey128.png", nil, 192 * g },
	{ "add", "grey64.png", "grey128.png", { alpha = 0 }, 64 * g },
	{ "multiply", "grey64.png", "grey128.png", nil, 32 * g },
	{ "screen", "grey64.png", "grey128.png", nil, 160 * g },
	{ "difference", "grey64.png", "grey128.png", nil, 64 * g },
	{ "average", "grey64.png", "grey128.png", nil, 96 * g },
	{ "darken", "grey64.png", "grey128.png", nil, 64 * g },
	{ "lighten", "grey64.png", "grey128.png", nil, 128 * g },
	{ "subtract", "grey153.png", "grey128.png", nil, (153 + 128 - 255) * g },
	{ "exclusion", "grey64.png", "grey128.png", nil, (64 + 128 - 2 * 64 * 128 / 255) * g },
	{ "phoenix", "grey64.png", "grey128.png", nil, (64 - 128 + 255) * g },
	{ "negation", "grey64.png", "grey128.png", nil, (255 - math.abs(255 - 64 - 128)) * g },
	{ "yuv420f", "grey128.png", "grey128.png", nil, 0.5 },
	{ "luminosity", "grey64.png", "grey128.png", nil, 128 * g },
	{ "color", "grey64.png", "grey128.png", nil, 64 * g },
}
for i, case in ipairs(cases) do
	local x, y = 40 + ((i - 1) % 8) * 34, 120 + math.floor((i - 1) / 8) * 34
	local r = display.newRect(x, y, 32, 32)
	r.fill = composite(case[2], case[3])
	r.fill.effect = "composite." .. case[1]
	for key, value in pairs(case[4] or {}) do
		r.fill.effect[key] = value
	end
	local e = sample(x, y)
	local ok = e and near(e.r, case[5]) and near(e.g, case[5]) and near(e.b, case[5])
	check(ok, string.format("%s of %s and %s: got %s, want %.3f", case[1], case[2], case[3],
		e and string.format("%.3f %.3f %.3f", e.r, e.g, e.b) or "nothing", case[5]))
end

-- Parameters and their defaults.
local probe = display.newRect(300, 460, 16, 16)
probe.fill = composite("grey64.png", "grey128.png")
probe.fill.effect = "composite.overlay"
check(probe.fill.effect.alpha == 1, "alpha defaults to 1")
probe.fill.effect = "composite.normalMapWith1PointLight"
local e = probe.fill.effect
check(e.alpha == nil, "the lights have no alpha")
local attenuation = e.attenuationFactors
check(type(attenuation) == "table" and #attenuation == 3 and math.abs(attenuation[1] - 0.4) < 1e-6 and attenuation[3] == 20, "attenuationFactors")
check(e.ambientLightIntensity == 0, "ambientLightIntensity")
probe.fill.effect = "composite.normalMapWith1DirLight"
check(#probe.fill.effect.dirLightColor == 4, "dirLightColor is a vec4")

check.done()
