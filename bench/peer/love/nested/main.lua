-- bench/nested for the peer: 2000 32x32 images in 200 groups, 20 chains
-- nested 10 deep with 10 images each, at 480x320, as transform stacks.
--
--   BENCH_FRAMES=200 love bench/peer/love/nested
--
-- The same seed, layout and motion as the engine's scene: each frame the
-- update works out every group's rotation and scale and every image's
-- rotation, and the draw walks each chain with push, translate, rotate and
-- scale, drawing a group's images before its child group, as the engine draws
-- a group's children in order. Same measure: wall time between the update of
-- the first measured frame and that of the last, the main thread's CPU time
-- from /proc/thread-self/stat. love.run is the stock loop without its 1 ms
-- sleep.

-- The shared measure (bench/shared) and loop (bench/peer/love) of the scenes.
local source = love.filesystem.getSource()
package.path = source .. "/../../../shared/?.lua;" .. source .. "/../?.lua;" .. package.path
local bench = require("benchmeter")
love.run = require("unpaced")

local CHAINS, DEPTH, PER = 20, 10, 10
local FRAMES = tonumber(os.getenv("BENCH_FRAMES")) or 200
local WARMUP = 10
local HALF = 16
local W, H = 480, 320

local random = bench.random(12345)

local image
local groupXs, groupYs, groupSpins, groupPhases, groupRotations, groupScales = {}, {}, {}, {}, {}, {}
local imageXs, imageYs, imageSpins, imageRotations = {}, {}, {}, {}
local frame = 0
local meter = bench.newMeter(WARMUP)

function love.load()
	image = love.graphics.newImage("ball.png")
	for _ = 1, CHAINS do
		local x, y = random() * W, random() * H
		for _ = 1, DEPTH do
			local g = #groupXs + 1
			groupXs[g], groupYs[g] = x, y
			groupSpins[g] = (random() - 0.5) * 4
			groupPhases[g] = random() * 2 * math.pi
			for _ = 1, PER do
				local i = #imageXs + 1
				imageXs[i], imageYs[i] = (random() - 0.5) * 64, (random() - 0.5) * 64
				imageSpins[i] = (random() - 0.5) * 8
			end
			x, y = (random() - 0.5) * 40, (random() - 0.5) * 40
		end
	end
end

function love.update()
	frame = frame + 1
	meter:tick(love.timer.getTime(), frame)

	-- The engine's rotations are degrees; LÖVE's are radians.
	local sin, rad = math.sin, math.rad
	for i = 1, #groupXs do
		groupRotations[i] = rad(groupSpins[i] * frame)
		groupScales[i] = 1 + 0.05 * sin(frame * 0.1 + groupPhases[i])
	end
	for i = 1, #imageXs do
		imageRotations[i] = rad(imageSpins[i] * frame)
	end

	if frame >= FRAMES then
		meter:report(string.format("bench love nested groups=%d images=%d %dx%d", #groupXs, #imageXs, W, H))
		love.event.quit()
	end
end

function love.draw()
	local graphics = love.graphics
	local draw, push, pop = graphics.draw, graphics.push, graphics.pop
	local translate, rotate, scale = graphics.translate, graphics.rotate, graphics.scale
	local g, i = 0, 0
	for _ = 1, CHAINS do
		for _ = 1, DEPTH do
			g = g + 1
			push()
			translate(groupXs[g], groupYs[g])
			rotate(groupRotations[g])
			scale(groupScales[g])
			for _ = 1, PER do
				i = i + 1
				-- Centred, as the engine's images are.
				draw(image, imageXs[i], imageYs[i], imageRotations[i], 1, 1, HALF, HALF)
			end
		end
		for _ = 1, DEPTH do pop() end
	end
end
