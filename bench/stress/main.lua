-- Stress benchmark: 2000 moving, rotating rects and circles and 200 texts
-- whose strings change every 10 frames, at 480x320 headless.
--
--   orvane --frames 300 --size 480x320 bench/stress
--
-- Frame time is wall time between the enterFrame of the first measured frame
-- and that of the last, as in bench/images; the main thread's CPU time over
-- the same frames is printed beside it.

local socket = require("socket")

local SHAPES, TEXTS = 2000, 200
local WARMUP = 10
local W, H = display.contentWidth, display.contentHeight

-- Park-Miller, as bench/images: the same scene every run.
local seed = 4242
local function random()
	seed = (seed * 16807) % 2147483647
	return seed / 2147483647
end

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

local function threadCPU()
	local file = io.open("/proc/thread-self/stat")
	if not file then return nil end
	local stat = file:read("*a")
	file:close()
	local fields = {}
	for field in stat:match("%) (.*)"):gmatch("%S+") do
		fields[#fields + 1] = field
	end
	return (tonumber(fields[12]) + tonumber(fields[13])) * 10
end

local startTime, lastTime, startFrame, lastFrame, startCPU, lastCPU

Runtime:addEventListener("enterFrame", function(event)
	local now = socket.gettime()
	local frame = event.frame
	if frame == WARMUP + 1 then
		startTime, startFrame, startCPU = now, frame, threadCPU()
	end
	lastTime, lastFrame = now, frame
	if startTime then lastCPU = threadCPU() end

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
	if not startTime or lastFrame <= startFrame then
		print("bench: too few frames to measure (need more than " .. WARMUP + 1 .. ")")
		return
	end
	local frames = lastFrame - startFrame
	print(string.format("bench stress shapes=%d texts=%d %dx%d frames=%d ms/frame=%.3f cpu-ms/frame=%.3f",
		SHAPES, TEXTS, W, H, frames, (lastTime - startTime) * 1000 / frames,
		startCPU and (lastCPU - startCPU) / frames or -1))
end)
