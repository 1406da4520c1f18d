-- Drawing benchmark: N 32x32 images bouncing inside the screen.
--
--   ORVANE_BENCH_N=5000 orvane --frames 200 --size 480x320 bench/images
--
-- Frame time is wall time (LuaSocket's clock; the runtime's own clock is
-- virtual headless) between the enterFrame of the first measured frame and
-- that of the last: each interval holds one update and one render. The first
-- frames upload the texture and grow the batch buffers, so they are skipped.
-- The main thread's CPU time over the same frames is printed beside it (the
-- drawing threads of a software GL are not in it): it holds still on a busy
-- machine where wall time does not.
-- bench/reference/ makes the same positions from the same seed.
-- ORVANE_BENCH_CASE draws the images through effects (see effects.lua).

local socket = require("socket")

local N = tonumber(os.getenv("ORVANE_BENCH_N")) or 5000
local WARMUP = 10
local SIZE, HALF = 32, 16
local W, H = display.contentWidth, display.contentHeight

-- Park-Miller: exact in doubles, so C++ draws the same numbers.
local seed = 12345
local function random()
	seed = (seed * 16807) % 2147483647
	return seed / 2147483647
end

local newImage = display.newImage
local applyEffect = require("effects")
local objects, xs, ys, vxs, vys = {}, {}, {}, {}, {}
for i = 1, N do
	local x = HALF + random() * (W - SIZE)
	local y = HALF + random() * (H - SIZE)
	vxs[i] = (random() - 0.5) * 6
	vys[i] = (random() - 0.5) * 6
	xs[i], ys[i] = x, y
	local object = newImage and newImage("ball.png", x, y) or display.newRect(x, y, SIZE, SIZE)
	if applyEffect then applyEffect(i, N, object) end
	objects[i] = object
end

-- User plus system time of the calling thread in ms, nil off Linux.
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

-- The process's peak resident memory in KB, -1 off Linux.
local function peakKB()
	local file = io.open("/proc/self/status")
	if not file then return -1 end
	local status = file:read("*a")
	file:close()
	return tonumber(status:match("VmHWM:%s*(%d+)")) or -1
end

local kind = (newImage and "images" or "rects") .. (applyEffect and "+" .. os.getenv("ORVANE_BENCH_CASE") or "")
local startTime, lastTime, startFrame, lastFrame, startCPU, lastCPU

-- Reflect off the edges the half size in from the screen's sides.
local RIGHT, BOTTOM = W - HALF, H - HALF

Runtime:addEventListener("enterFrame", function(event)
	local now = socket.gettime()
	if event.frame == WARMUP + 1 then
		startTime, startFrame, startCPU = now, event.frame, threadCPU()
	end
	lastTime, lastFrame = now, event.frame
	if startTime then lastCPU = threadCPU() end

	for i = 1, N do
		local vx, vy = vxs[i], vys[i]
		local x, y = xs[i] + vx, ys[i] + vy
		if x < HALF then
			x, vxs[i] = HALF + HALF - x, -vx
		elseif x > RIGHT then
			x, vxs[i] = RIGHT * 2 - x, -vx
		end
		if y < HALF then
			y, vys[i] = HALF + HALF - y, -vy
		elseif y > BOTTOM then
			y, vys[i] = BOTTOM * 2 - y, -vy
		end
		xs[i], ys[i] = x, y
		local object = objects[i]
		object.x, object.y = x, y
	end
end)

Runtime:addEventListener("system", function(event)
	if event.type ~= "applicationExit" then return end
	if not startTime or lastFrame <= startFrame then
		print("bench: too few frames to measure (need more than " .. WARMUP + 1 .. ")")
		return
	end
	local frames = lastFrame - startFrame
	local ms = (lastTime - startTime) * 1000 / frames
	local cpu = startCPU and (lastCPU - startCPU) / frames or -1
	print(string.format("bench engine %s N=%d %dx%d frames=%d ms/frame=%.3f cpu-ms/frame=%.3f peak-kb=%d",
		kind, N, W, H, frames, ms, cpu, peakKB()))
end)
