-- Draws whose vertices are all opaque white replay with a form of their
-- program that takes the colour scale as one, its uniforms copied from the
-- program's own. Objects of one effect with different parameters, with
-- tinted and translucent ones between them, all draw as before.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
local TOLERANCE = 1.5 / 255
local sample = check.sample

-- { brightness intensity (nil: no effect), fill tint, alpha, expected grey }
local cases = {
	{ nil, 1, 1, 64 },
	{ 0, 1, 1, 64 },
	{ 0.25, 1, 1, 128 },
	{ 0, 0.5, 1, 32 },
	{ 0.125, 1, 1, 96 },
	{ nil, 0.5, 1, 32 },
	{ 0.25, 1, 1, 128 },
	{ 0, 1, 0.5, 32 },
	{ nil, 1, 1, 64 },
	{ 0.125, 1, 1, 96 },
}
-- Images are small draws; circles of radius 20 are large ones (their
-- outlines hold many vertices), which switch to the form between uploads.
local images = {}
for i, case in ipairs(cases) do
	local image = display.newImageRect("grey64.png", 24, 24)
	image.x, image.y = 20 + (i - 1) * 28, 40
	images[i] = image
end
for i, case in ipairs(cases) do
	local circle = display.newCircle(24 + ((i - 1) % 5) * 44, 120 + math.floor((i - 1) / 5) * 44, 20)
	circle.fill = { type = "image", filename = "grey64.png" }
	images[#cases + i] = circle
end
for i, image in ipairs(images) do
	local case = cases[(i - 1) % #cases + 1]
	if case[1] then
		image.fill.effect = "filter.brightness"
		image.fill.effect.intensity = case[1]
	end
	image:setFillColor(case[2])
	image.alpha = case[3]
end

-- Twice: the second frame replays the forms already built.
for pass = 1, 2 do
	for i, image in ipairs(images) do
		local case = cases[(i - 1) % #cases + 1]
		local e = sample(image.x, image.y)
		local want = case[4] / 255
		local ok = e and math.abs(e.r - want) <= TOLERANCE and math.abs(e.g - want) <= TOLERANCE
			and math.abs(e.b - want) <= TOLERANCE
		check(ok, string.format("pass %d, case %d: want %d, got %s", pass, i, case[4],
			e and string.format("%.1f %.1f %.1f", e.r * 255, e.g * 255, e.b * 255) or "nothing"))
	end
end

check.done()
