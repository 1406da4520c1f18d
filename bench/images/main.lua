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
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../shared/?.lua;" .. package.path
local bench = require("benchmeter")

local N = tonumber(os.getenv("ORVANE_BENCH_N")) or 5000
local WARMUP = 10
local SIZE = 32
local W, H = display.contentWidth, display.contentHeight

-- Park-Miller: exact in doubles, so C++ draws the same numbers.
local random = bench.random(12345)

local newImage = display.newImage
local applyEffect = require("effects")
local movers = bench.newBouncers(random, N, SIZE, W, H)
local xs, ys = movers.xs, movers.ys
local objects = {}
for i = 1, N do
	local object = newImage and newImage("ball.png", xs[i], ys[i]) or display.newRect(xs[i], ys[i], SIZE, SIZE)
	if applyEffect then applyEffect(i, N, object) end
	objects[i] = object
end

local kind = (newImage and "images" or "rects") .. (applyEffect and "+" .. os.getenv("ORVANE_BENCH_CASE") or "")
local meter = bench.newMeter(WARMUP)

Runtime:addEventListener("enterFrame", function(event)
	meter:tick(socket.gettime(), event.frame)

	movers:step()
	for i = 1, N do
		local object = objects[i]
		object.x, object.y = xs[i], ys[i]
	end
end)

Runtime:addEventListener("system", function(event)
	if event.type ~= "applicationExit" then return end
	meter:report(string.format("bench engine %s N=%d %dx%d", kind, N, W, H), string.format(" peak-kb=%d", bench.peakKB()))
end)
