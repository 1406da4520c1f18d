-- Tween benchmark: N rectangles each moved by its own transition.to, or the
-- same motion written as one enterFrame loop.
--
--   ORVANE_BENCH_N=5000 ORVANE_BENCH_MODE=tweens|loop orvane --frames 200 --size 480x320 bench/transitions
--
-- Prints wall ms per frame (update and drawing, as in bench/images) and the
-- ms per frame spent moving the objects: between an enterFrame listener added
-- before the movers and one added after them. Both are medians over the
-- measured frames, so that frames another process took the CPU from do not
-- count. bench/run-transitions.sh runs both modes and prints their ratio.

local socket = require("socket")

local N = tonumber(os.getenv("ORVANE_BENCH_N")) or 5000
local MODE = os.getenv("ORVANE_BENCH_MODE") or "tweens"
local WARMUP = 10
-- Longer than any run, so every tween is live in every measured frame.
local DURATION = 1000000
local W, H = display.contentWidth, display.contentHeight

local seed = 12345
local function random()
	seed = (seed * 16807) % 2147483647
	return seed / 2147483647
end

local frameStart, lastStart = 0, nil
local frameMs, moveMs = {}, {}

Runtime:addEventListener("enterFrame", function()
	frameStart = socket.gettime()
end)

local objects, x0, y0, dx, dy = {}, {}, {}, {}, {}
for i = 1, N do
	x0[i], y0[i] = random() * W, random() * H
	dx[i], dy[i] = random() * W - x0[i], random() * H - y0[i]
	objects[i] = display.newRect(x0[i], y0[i], 8, 8)
end

if MODE == "tweens" then
	for i = 1, N do
		transition.to(objects[i], { x = x0[i] + dx[i], y = y0[i] + dy[i], time = DURATION })
	end
else
	-- What transition.to with linear easing does, by hand.
	local startMs = system.getTimer()
	Runtime:addEventListener("enterFrame", function(event)
		local f = (event.time - startMs) / DURATION
		for i = 1, N do
			local object = objects[i]
			object.x = x0[i] + dx[i] * f
			object.y = y0[i] + dy[i] * f
		end
	end)
end

Runtime:addEventListener("enterFrame", function(event)
	local now = socket.gettime()
	if event.frame <= WARMUP then return end
	moveMs[#moveMs + 1] = (now - frameStart) * 1000
	if lastStart then
		frameMs[#frameMs + 1] = (frameStart - lastStart) * 1000
	end
	lastStart = frameStart
end)

local function median(values)
	table.sort(values)
	return values[math.floor((#values + 1) / 2)]
end

Runtime:addEventListener("system", function(event)
	if event.type ~= "applicationExit" then return end
	if #frameMs == 0 then
		print("bench: too few frames to measure (need more than " .. WARMUP + 1 .. ")")
		return
	end
	print(string.format("bench transitions %s N=%d frames=%d ms/frame=%.3f move-ms/frame=%.3f",
		MODE, N, #frameMs, median(frameMs), median(moveMs)))
end)
