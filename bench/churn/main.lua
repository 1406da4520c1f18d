-- Churn benchmark: objects made and removed every frame, at 480x320. Each
-- frame makes 250 images of one file loaded at start, then 250 filled 16x16
-- rects, all at seeded random places (the rects in random colours), and
-- removes the 500 the frame before made.
--
--   orvane --frames 200 --size 480x320 bench/churn
--
-- One image made at start stays, hidden, so the file is loaded once and
-- every image made in a frame is an image of a file already loaded. Frame
-- time and the main thread's CPU time are measured as in bench/images;
-- bench/peer/love/churn does the same work in LÖVE. ORVANE_BENCH_PER sets
-- how many of each kind a frame makes (250).

local socket = require("socket")
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../shared/?.lua;" .. package.path
local bench = require("benchmeter")

local PER = tonumber(os.getenv("ORVANE_BENCH_PER")) or 250
local WARMUP = 10
local SIZE, HALF = 16, 8
local W, H = display.contentWidth, display.contentHeight

local random = bench.random(4242)

local kept = display.newImage("ball.png")
kept.isVisible = false

local newImage, newRect = display.newImage, display.newRect
local live, count = {}, 0
local meter = bench.newMeter(WARMUP)

Runtime:addEventListener("enterFrame", function(event)
	meter:tick(socket.gettime(), event.frame)

	local last, lastCount = live, count
	live, count = {}, 0
	for _ = 1, PER do
		count = count + 1
		live[count] = newImage("ball.png", random() * W, random() * H)
	end
	for _ = 1, PER do
		local x, y = HALF + random() * (W - SIZE), HALF + random() * (H - SIZE)
		local rect = newRect(x, y, SIZE, SIZE)
		rect:setFillColor(random(), random(), random())
		count = count + 1
		live[count] = rect
	end
	for i = 1, lastCount do
		last[i]:removeSelf()
	end
end)

Runtime:addEventListener("system", function(event)
	if event.type ~= "applicationExit" then return end
	meter:report(string.format("bench engine churn per-frame=%d %dx%d", PER * 2, W, H), string.format(" peak-kb=%d", bench.peakKB()))
end)
