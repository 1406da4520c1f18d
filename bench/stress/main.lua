-- Stress benchmark: 2000 moving, rotating rects and circles and 200 texts
-- whose strings change every 10 frames, at 480x320 headless.
--
--   orvane --frames 300 --size 480x320 bench/stress
--
-- Frame time is wall time between the enterFrame of the first measured frame
-- and that of the last, as in bench/images; the main thread's CPU time over
-- the same frames is printed beside it.

local socket = require("socket")
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../shared/?.lua;" .. package.path
local bench = require("benchmeter")

local SHAPES, TEXTS = 2000, 200
local WARMUP = 10
local W, H = display.contentWidth, display.contentHeight

-- Park-Miller, as bench/images: the same scene every run.
local random = bench.random(4242)

local shapes, vxs, vys, spins = {}, {}, {}, {}
for i = 1, SHAPES do
	local x, y = random() * W, random() * H
	local shape
	if i % 2 == 0 then
		shape = display.newRect(x, y, 12, 8)
	else
		shape = display.newCircle(x, y, 6)
	end
	shape:setFillColor(random(), random(), random())
	shapes[i] = shape
	vxs[i], vys[i] = (random() - 0.5) * 4, (random() - 0.5) * 4
	spins[i] = (random() - 0.5) * 10
end

local texts = {}
for i = 1, TEXTS do
	texts[i] = display.newText(tostring(i), random() * W, random() * H, native.systemFont, 12)
end

local meter = bench.newMeter(WARMUP)

Runtime:addEventListener("enterFrame", function(event)
	local frame = event.frame
	meter:tick(socket.gettime(), frame)

	for i = 1, SHAPES do
		local shape = shapes[i]
		local x, y = shape.x + vxs[i], shape.y + vys[i]
		if x < 0 or x > W then vxs[i] = -vxs[i] end
		if y < 0 or y > H then vys[i] = -vys[i] end
		shape.x, shape.y = x, y
		shape.rotation = shape.rotation + spins[i]
	end
	if frame % 10 == 0 then
		for i = 1, TEXTS do
			texts[i].text = tostring(frame + i)
		end
	end
end)

Runtime:addEventListener("system", function(event)
	if event.type ~= "applicationExit" then return end
	meter:report(string.format("bench stress shapes=%d texts=%d %dx%d", SHAPES, TEXTS, W, H))
end)
