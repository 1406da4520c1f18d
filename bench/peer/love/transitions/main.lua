-- bench/transitions for the peer: N 8x8 rectangles, each moved by its own
-- tween (BENCH_MODE=tweens, the default) or the same motion as one loop
-- (BENCH_MODE=loop), at 480x320.
--
--   BENCH_N=5000 BENCH_FRAMES=200 love bench/peer/love/transitions
--
-- LÖVE has no tweens of its own: these are a small one in plain Lua, a
-- table per tween with its start, change, start time and duration, eased
-- linearly as transition.to's default easing does, run over the live tweens
-- once a frame. Same seed and positions as the engine's scene, same measure:
-- medians over the measured frames of the whole frame and of the moving
-- part, and the main thread's CPU time per frame (/proc/thread-self/stat).
-- love.run is the stock loop without its 1 ms sleep.

-- The shared measure (bench/shared) and loop (bench/peer/love) of the scenes.
local source = love.filesystem.getSource()
package.path = source .. "/../../../shared/?.lua;" .. source .. "/../?.lua;" .. package.path
local bench = require("benchmeter")
love.run = require("unpaced")

local N = tonumber(os.getenv("BENCH_N")) or 5000
local FRAMES = tonumber(os.getenv("BENCH_FRAMES")) or 200
local MODE = os.getenv("BENCH_MODE") or "tweens"
local WARMUP = 10
-- Longer than any run, so every tween is live in every measured frame.
local DURATION = 1000000
local W, H = 480, 320

local random = bench.random(12345)

-- Robert Penner's linear easing, as the engine's easing.linear.
local function linear(t, tMax, start, delta)
	return delta * t / tMax + start
end

local tweens = {}
local function tweenTo(target, x, y, time, now)
	tweens[#tweens + 1] = {
		target = target, start = now, time = time,
		x = target.x, y = target.y, dx = x - target.x, dy = y - target.y,
	}
end

local function updateTweens(now)
	local live = 0
	for i = 1, #tweens do
		local tween = tweens[i]
		local t = now - tween.start
		if t >= tween.time then
			tween.target.x, tween.target.y = tween.x + tween.dx, tween.y + tween.dy
		else
			local target = tween.target
			target.x = linear(t, tween.time, tween.x, tween.dx)
			target.y = linear(t, tween.time, tween.y, tween.dy)
			live = live + 1
			tweens[live] = tween
		end
	end
	for i = #tweens, live + 1, -1 do tweens[i] = nil end
end

local objects, x0, y0, dx, dy = {}, {}, {}, {}, {}
local startMs
local frame = 0
local lastStart
local frameMs, moveMs = {}, {}
local startCPU, lastCPU, startFrame

function love.load()
	startMs = love.timer.getTime() * 1000
	for i = 1, N do
		x0[i], y0[i] = random() * W, random() * H
		dx[i], dy[i] = random() * W - x0[i], random() * H - y0[i]
		objects[i] = { x = x0[i], y = y0[i] }
	end
	if MODE == "tweens" then
		for i = 1, N do
			tweenTo(objects[i], x0[i] + dx[i], y0[i] + dy[i], DURATION, startMs)
		end
	end
end

local function median(values)
	table.sort(values)
	return values[math.floor((#values + 1) / 2)]
end

function love.update()
	frame = frame + 1
	local frameStart = love.timer.getTime()
	local nowMs = frameStart * 1000
	if MODE == "tweens" then
		updateTweens(nowMs)
	else
		local f = (nowMs - startMs) / DURATION
		for i = 1, N do
			local object = objects[i]
			object.x = x0[i] + dx[i] * f
			object.y = y0[i] + dy[i] * f
		end
	end
	local now = love.timer.getTime()
	if frame <= WARMUP then return end
	if not startFrame then startFrame, startCPU = frame, bench.threadCPU() end
	lastCPU = bench.threadCPU()
	moveMs[#moveMs + 1] = (now - frameStart) * 1000
	if lastStart then
		frameMs[#frameMs + 1] = (frameStart - lastStart) * 1000
	end
	lastStart = frameStart

	if frame >= FRAMES then
		print(string.format("bench love transitions %s N=%d frames=%d ms/frame=%.3f move-ms/frame=%.3f cpu-ms/frame=%.3f",
			MODE, N, #frameMs, median(frameMs), median(moveMs), (lastCPU - startCPU) / (frame - startFrame)))
		love.event.quit()
	end
end

function love.draw()
	local rectangle = love.graphics.rectangle
	for i = 1, N do
		local object = objects[i]
		-- Centred, as the engine's rectangles are.
		rectangle("fill", object.x - 4, object.y - 4, 8, 8)
	end
end
