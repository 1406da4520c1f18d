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
local SIZE, HALF = 48, 24
local W, H = display.contentWidth, display.contentHeight

-- Park-Miller: the same numbers as the LÖVE twin.
local random = bench.random(12345)

local mask = graphics.newMask("mask.png")
local objects, xs, ys, vxs, vys = {}, {}, {}, {}, {}
for i = 1, N do
	local x = HALF + random() * (W - SIZE)
	local y = HALF + random() * (H - SIZE)
	vxs[i] = (random() - 0.5) * 6
	vys[i] = (random() - 0.5) * 6
	xs[i], ys[i] = x, y
	local object = display.newImage("tile.png", x, y)
	object:setMask(mask)
	objects[i] = object
end

local meter = bench.newMeter(WARMUP)
local RIGHT, BOTTOM = W - HALF, H - HALF

Runtime:addEventListener("enterFrame", function(event)
	meter:tick(socket.gettime(), event.frame)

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
	meter:report(string.format("bench engine masked-images N=%d %dx%d", N, W, H), string.format(" peak-kb=%d", bench.peakKB()))
end)
