-- bench/images for the peer: N 32x32 images bouncing inside 480x320.
--
--   BENCH_N=5000 BENCH_FRAMES=200 love bench/peer/love/sprites
--
-- Same seed, same positions, same motion and the same measure as the
-- engine's scene: wall time between the update of the first measured frame
-- and that of the last (each interval holds one update and one draw), the
-- first WARMUP frames skipped, and the main thread's CPU time over the same
-- frames from /proc/thread-self/stat. love.run is the stock loop without its
-- 1 ms sleep, so that frames follow each other as in `orvane --unpaced`.

local N = tonumber(os.getenv("BENCH_N")) or 5000
local FRAMES = tonumber(os.getenv("BENCH_FRAMES")) or 200
local WARMUP = 10
local SIZE, HALF = 32, 16
local W, H = 480, 320

local seed = 12345
local function random()
	seed = (seed * 16807) % 2147483647
	return seed / 2147483647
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

-- The process's peak resident memory in KB, -1 off Linux.
local function peakKB()
	local file = io.open("/proc/self/status")
	if not file then return -1 end
	local status = file:read("*a")
	file:close()
	return tonumber(status:match("VmHWM:%s*(%d+)")) or -1
end

local image
local xs, ys, vxs, vys = {}, {}, {}, {}
local frame = 0
local startTime, lastTime, startFrame, lastFrame, startCPU, lastCPU
local RIGHT, BOTTOM = W - HALF, H - HALF

function love.load()
	image = love.graphics.newImage("ball.png")
	for i = 1, N do
		xs[i] = HALF + random() * (W - SIZE)
		ys[i] = HALF + random() * (H - SIZE)
		vxs[i] = (random() - 0.5) * 6
		vys[i] = (random() - 0.5) * 6
	end
end

function love.update()
	frame = frame + 1
	local now = love.timer.getTime()
	if frame == WARMUP + 1 then
		startTime, startFrame, startCPU = now, frame, threadCPU()
	end
	lastTime, lastFrame = now, frame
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
	end

	if frame >= FRAMES then
		local frames = lastFrame - startFrame
		print(string.format("bench love images N=%d %dx%d frames=%d ms/frame=%.3f cpu-ms/frame=%.3f peak-kb=%d",
			N, W, H, frames, (lastTime - startTime) * 1000 / frames, (lastCPU - startCPU) / frames, peakKB()))
		love.event.quit()
	end
end

function love.draw()
	local draw = love.graphics.draw
	for i = 1, N do
		-- Centred, as the engine's images are.
		draw(image, xs[i], ys[i], 0, 1, 1, HALF, HALF)
	end
end

function love.run()
	love.load()
	love.timer.step()
	return function()
		love.event.pump()
		for name in love.event.poll() do
			if name == "quit" then return 0 end
		end
		love.update(love.timer.step())
		love.graphics.origin()
		love.graphics.clear(0, 0, 0)
		love.draw()
		love.graphics.present()
	end
end
