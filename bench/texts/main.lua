-- Text benchmark: N texts (1000 by default) whose strings all change every
-- frame, at 480x320: counters in DejaVu Sans at 12 pixels, white, placed
-- from a fixed seed with their top-left corners at the points.
--
--   ORVANE_BENCH_N=1000 orvane --frames 200 --size 480x320 bench/texts
--
-- Text i shows frame + i, so every text changes every frame and now and then
-- gains a digit. Frame time and the main thread's CPU time are measured as
-- in bench/images; bench/peer/love/texts does the same work in LÖVE.

local socket = require("socket")

local N = tonumber(os.getenv("ORVANE_BENCH_N")) or 1000
local WARMUP = 10
local FONT, SIZE = "DejaVu Sans", 12
local W, H = display.contentWidth, display.contentHeight

local seed = 777
local function random()
	seed = (seed * 16807) % 2147483647
	return seed / 2147483647
end

local texts = {}
for i = 1, N do
	local text = display.newText(tostring(i), 0, 0, FONT, SIZE)
	text.anchorX, text.anchorY = 0, 0
	text.x, text.y = random() * (W - 40), random() * (H - 16)
	texts[i] = text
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
local tostring = tostring

Runtime:addEventListener("enterFrame", function(event)
	local now = socket.gettime()
	local frame = event.frame
	if frame == WARMUP + 1 then
		startTime, startFrame, startCPU = now, frame, threadCPU()
	end
	lastTime, lastFrame = now, frame
	if startTime then lastCPU = threadCPU() end

	for i = 1, N do
		texts[i].text = tostring(frame + i)
	end
end)

Runtime:addEventListener("system", function(event)
	if event.type ~= "applicationExit" then return end
	if not startTime or lastFrame <= startFrame then
		print("bench: too few frames to measure (need more than " .. WARMUP + 1 .. ")")
		return
	end
	local frames = lastFrame - startFrame
	local cpu = startCPU and (lastCPU - startCPU) / frames or -1
	print(string.format("bench engine texts N=%d %dx%d frames=%d ms/frame=%.3f cpu-ms/frame=%.3f",
		N, W, H, frames, (lastTime - startTime) * 1000 / frames, cpu))
end)
