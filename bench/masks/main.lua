-- Masks benchmark: N 48x48 images bouncing inside the screen, each with its
-- own mask made from one shared mask file (a disc on black, 64x64).
--
--   ORVANE_BENCH_N=300 orvane --frames 200 --size 480x320 bench/masks
--
-- Measured as bench/images is (wall time and the main thread's CPU time
-- between the first measured frame and the last, after a warm-up).
-- bench/peer/love/masks is the same work in LÖVE. make_images.py wrote the
-- two images.

local socket = require("socket")
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../shared/?.lua;" .. package.path
local bench = require("benchmeter")

local N = tonumber(os.getenv("ORVANE_BENCH_N")) or 300
local WARMUP = 10
local SIZE = 48
local W, H = display.contentWidth, display.contentHeight

-- Park-Miller: the same numbers as the LÖVE twin.
local random = bench.random(12345)

local mask = graphics.newMask("mask.png")
local movers = bench.newBouncers(random, N, SIZE, W, H)
local xs, ys = movers.xs, movers.ys
local objects = {}
for i = 1, N do
	local object = display.newImage("tile.png", xs[i], ys[i])
	object:setMask(mask)
	objects[i] = object
end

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
	meter:report(string.format("bench engine masked-images N=%d %dx%d", N, W, H), string.format(" peak-kb=%d", bench.peakKB()))
end)
