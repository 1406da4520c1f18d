-- The built-in filters: every one compiles and draws, the kernels compute
-- what their tables give, and the graph filters show their node views.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
local TOLERANCE = 2.5 / 255
local sample = check.sample
local function near(a, b) return a ~= nil and b ~= nil and math.abs(a - b) <= TOLERANCE end

-- Every filter name draws on an image without a compile error (the scene's
-- forbid file fails the test on any "ERROR:" line).
local names = graphics.listEffects("filter")
local shown = 0
for i = 1, 64 do
	local image = display.newImage("red.png", 8 + (i % 20) * 16, 8 + math.floor(i / 20) * 16)
	image.fill.effect = "filter." .. names[i]
	if image.fill.effect ~= nil or names[i] == "color" or names[i] == "blur" then
		shown = shown + 1
	end
	sample(image.x, image.y)
	image:removeSelf()
end
check(shown >= 40, "most filters have a parameter view (" .. shown .. ")")

-- { effect, image, parameters, expected r, g, b, a }
local cases = {
	{ "invert", "red.png", nil, { 0, 1, 1, 1 } },
	{ "grayscale", "red.png", nil, { 54 / 255, 54 / 255, 54 / 255, 1 } },
	{ "exposure", "grey64.png", { exposure = 1 }, { 128 / 255, 128 / 255, 128 / 255, 1 } },
	{ "posterize", "grey153.png", nil, { 0.5, 0.5, 0.5, 1 } },
	{ "colorMatrix", "red.png", { coefficients = { 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1 } }, { 0, 0, 1, 1 } },
	{ "colorMatrix", "red.png", { bias = { 0, 0.5, 0, 0 } }, { 1, 0.5, 0, 1 } },
	{ "brightness", "grey64.png", { intensity = 0.25 }, { 128 / 255, 128 / 255, 128 / 255, 1 } },
	{ "contrast", "grey64.png", { contrast = 0 }, { 0.5, 0.5, 0.5, 1 } },
	{ "desaturate", "red.png", { intensity = 1 }, { 54 / 255, 54 / 255, 54 / 255, 1 } },
	{ "saturate", "red.png", { intensity = 0 }, { 54 / 255, 54 / 255, 54 / 255, 1 } },
	{ "color", "red.png", nil, { 1, 1, 1, 1 } },
	{ "blur", "grey128.png", nil, { 128 / 255, 128 / 255, 128 / 255, 1 } },
	{ "median", "grey77.png", nil, { 77 / 255, 77 / 255, 77 / 255, 1 } },
	{ "levels", "grey153.png", { white = 1, black = 0, gamma = 1 }, { 0.6, 0.6, 0.6, 1 } },
	{ "step", "grey77.png", nil, { 0.1, 0.5, 1, 1 } },
	{ "duotone", "red.png", nil, { 0.2125, 0, 0.5 * (1 - 0.2125), 1 } },
	{ "monotone", "red.png", { r = 1, g = 1, b = 1, a = 0 }, { 1, 0, 0, 1 } },
	{ "sepia", "red.png", { intensity = 0 }, { 1, 0, 0, 1 } },
	{ "vignetteMask", "red.png", { innerRadius = -1, outerRadius = -0.5 }, { 1, 0, 0, 1 } },
	{ "hue", "red.png", { angle = 120 }, { 0, 0, 1, 1 } },
	{ "chromaKey", "red.png", { color = { 1, 0, 0, 1 } }, { 0, 0, 0, 0 } },
	{ "blurGaussian", "grey128.png", nil, { 128 / 255, 128 / 255, 128 / 255, 1 } },
	{ "bloom", "grey64.png", nil, { 64 / 255, 64 / 255, 64 / 255, 1 } },
}
for i, case in ipairs(cases) do
	local x, y = 40 + ((i - 1) % 8) * 34, 120 + math.floor((i - 1) / 8) * 34
	local image = display.newImageRect(case[2], 32, 32)
	image.x, image.y = x, y
	image.fill.effect = "filter." .. case[1]
	for key, value in pairs(case[3] or {}) do
		image.fill.effect[key] = value
	end
	local e = sample(x, y)
	local want = case[4]
	local ok = e and near(e.r, want[1]) and near(e.g, want[2]) and near(e.b, want[3])
	-- The sampled alpha is the screen's; a transparent result shows the black background.
	if want[4] == 0 then ok = e and near(e.r, 0) and near(e.g, 0) and near(e.b, 0) end
	check(ok, string.format("%s on %s: got %s", case[1], case[2],
		e and string.format("%.3f %.3f %.3f", e.r, e.g, e.b) or "nothing"))
end

-- Parameters read back with their defaults.
local probe = display.newImage("red.png", 300, 460)
local defaults = {
	{ "brightness", "intensity", 0 },
	{ "blurHorizontal", "blurSize", 4 },
	{ "blurHorizontal", "sigma", 128 },
	{ "levels", "white", 0.843137 },
	{ "levels", "gamma", 1.06 },
	{ "zoomBlur", "intensity", 0.5 },
	{ "polkaDots", "numPixels", 4 },
	{ "chromaKey", "sensitivity", 0.4 },
	{ "wobble", "amplitude", 10 },
}
for _, d in ipairs(defaults) do
	probe.fill.effect = "filter." .. d[1]
	local value = probe.fill.effect and probe.fill.effect[d[2]]
	check(value and math.abs(value - d[3]) < 1e-5, d[1] .. "." .. d[2] .. " = " .. tostring(value))
end
probe.fill.effect = "filter.step"
local color = probe.fill.effect.lowerColor
check(type(color) == "table" and #color == 4 and math.abs(color[1] - 0.1) < 1e-6, "step.lowerColor is a vec4")
probe.fill.effect = "filter.colorMatrix"
check(#probe.fill.effect.coefficients == 16 and probe.fill.effect.coefficients[6] == 1, "colorMatrix.coefficients is a mat4")

-- Graph filters: nested node views.
probe.fill.effect = "filter.bloom"
local e = probe.fill.effect
check(e.blur ~= nil and e.blur.horizontal ~= nil and e.blur.horizontal.blurSize == 4, "bloom.blur.horizontal.blurSize")
check(e.levels ~= nil and math.abs(e.levels.white - 0.843137) < 1e-5, "bloom.levels.white")
check(e.add ~= nil and e.add.alpha == 1, "bloom.add.alpha")
check(e.paint1 == nil, "bloom.paint1 reads nil")
probe.fill.effect = "filter.water"
check(probe.fill.effect.step ~= nil and math.abs(probe.fill.effect.step.lowerThreshold - 0.25) < 1e-6, "water.step.lowerThreshold")
check(probe.fill.effect.blur.vertical.sigma == 128, "water.blur.vertical.sigma")

check.done()
