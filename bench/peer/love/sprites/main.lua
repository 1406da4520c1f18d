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
local movers, xs, ys
local frame = 0
local meter = bench.newMeter(WARMUP)

function love.load()
	image = love.graphics.newImage("ball.png")
	movers = bench.newBouncers(random, N, SIZE, W, H)
	xs, ys = movers.xs, movers.ys
end

function love.update()
	frame = frame + 1
	meter:tick(love.timer.getTime(), frame)

	movers:step()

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
