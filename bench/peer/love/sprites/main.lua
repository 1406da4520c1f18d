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

-- The shared measure (bench/shared) and loop (bench/peer/love) of the scenes.
local source = love.filesystem.getSource()
package.path = source .. "/../../../shared/?.lua;" .. source .. "/../?.lua;" .. package.path
local bench = require("benchmeter")
love.run = require("unpaced")

local N = tonumber(os.getenv("BENCH_N")) or 5000
local FRAMES = tonumber(os.getenv("BENCH_FRAMES")) or 200
local WARMUP = 10
local SIZE, HALF = 32, 16
local W, H = 480, 320

local random = bench.random(12345)

local image
local xs, ys, vxs, vys = {}, {}, {}, {}
local frame = 0
local meter = bench.newMeter(WARMUP)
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
	meter:tick(love.timer.getTime(), frame)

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
		meter:report(string.format("bench love images N=%d %dx%d", N, W, H), string.format(" peak-kb=%d", bench.peakKB()))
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
