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
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../shared/?.lua;" .. package.path
local bench = require("benchmeter")

local N = tonumber(os.getenv("ORVANE_BENCH_N")) or 1000
local WARMUP = 10
local FONT, SIZE = "DejaVu Sans", 12
local W, H = display.contentWidth, display.contentHeight

local random = bench.random(777)

local texts = {}
for i = 1, N do
	local text = display.newText(tostring(i), 0, 0, FONT, SIZE)
	text.anchorX, text.anchorY = 0, 0
	text.x, text.y = random() * (W - 40), random() * (H - 16)
	texts[i] = text
end

local meter = bench.newMeter(WARMUP)
local tostring = tostring

Runtime:addEventListener("enterFrame", function(event)
	local frame = event.frame
	meter:tick(socket.gettime(), frame)

	for i = 1, N do
		texts[i].text = tostring(frame + i)
	end
end)

Runtime:addEventListener("system", function(event)
	if event.type ~= "applicationExit" then return end
	meter:report(string.format("bench engine texts N=%d %dx%d", N, W, H))
end)
