-- bench/emitters for the peer: 20 particle systems of 500 particles each.
--
--   BENCH_FRAMES=200 love bench/peer/love/emitters
--
-- The same image, places, capacity, rate (capacity over lifetime), lifetime,
-- speeds, directions, gravity, sizes, colours and blending as the engine's
-- scene; particles stay where they were born, as the engine's do by default.
-- Measuring starts with the first frame after WARMUP_MS, when every system
-- is full, and is done as in bench/peer/love/sprites.

-- The shared measure (bench/shared) and loop (bench/peer/love) of the scenes.
local source = love.filesystem.getSource()
package.path = source .. "/../../../shared/?.lua;" .. source .. "/../?.lua;" .. package.path
local bench = require("benchmeter")
love.run = require("unpaced")

local EMITTERS, PER_EMITTER = 20, 500
local FRAMES = tonumber(os.getenv("BENCH_FRAMES")) or 200
local WARMUP_MS = 1500
local W, H = 480, 320
local IMAGE_SIZE = 32

local systems = {}
local frame = 0
local meter = bench.newMeter()
local loadTime

function love.load()
	local image = love.graphics.newImage("ball.png")
	for i = 0, EMITTERS - 1 do
		local ps = love.graphics.newParticleSystem(image, PER_EMITTER)
		ps:setEmissionRate(PER_EMITTER)
		ps:setParticleLifetime(1)
		ps:setSpeed(40, 80)
		ps:setDirection(0)
		ps:setSpread(2 * math.pi)
		ps:setLinearAcceleration(0, 40, 0, 40)
		ps:setSizes(12 / IMAGE_SIZE, 4 / IMAGE_SIZE)
		ps:setColors(1, 0.8, 0.3, 1, 1, 0.2, 0, 0)
		ps:setPosition((i % 5 + 0.5) * W / 5, (math.floor(i / 5) + 0.5) * H / 4)
		ps:start()
		systems[#systems + 1] = ps
	end
	loadTime = love.timer.getTime()
end

function love.update(dt)
	frame = frame + 1
	for i = 1, #systems do
		systems[i]:update(dt)
	end
	if not meter:isStarted() then
		if (love.timer.getTime() - loadTime) * 1000 >= WARMUP_MS then meter:start(love.timer.getTime(), frame) end
		return
	end
	if frame - meter.startFrame < FRAMES then return end
	meter:mark(love.timer.getTime(), frame)
	local live = 0
	for i = 1, #systems do
		live = live + systems[i]:getCount()
	end
	meter:report(string.format("bench love emitters N=%d %dx%d", EMITTERS * PER_EMITTER, W, H), string.format(" live=%d", live))
	love.event.quit()
end

function love.draw()
	love.graphics.setBlendMode("alpha")
	for i = 1, #systems do
		love.graphics.draw(systems[i])
	end
end
