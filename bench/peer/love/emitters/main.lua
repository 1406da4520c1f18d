-- bench/emitters for the peer: 20 particle systems of 500 particles each.
--
--   BENCH_FRAMES=200 love bench/peer/love/emitters
--
-- The same image, places, capacity, rate (capacity over lifetime), lifetime,
-- speeds, directions, gravity, sizes, colours and blending as the engine's
-- scene; particles stay where they were born, as the engine's do by default.
-- Measuring starts with the first frame after WARMUP_MS, when every system
-- is full, and is done as in bench/peer/love/sprites.

local EMITTERS, PER_EMITTER = 20, 500
local FRAMES = tonumber(os.getenv("BENCH_FRAMES")) or 200
local WARMUP_MS = 1500
local W, H = 480, 320
local IMAGE_SIZE = 32

local function threadCPU()
	local file = io.open("/proc/thread-self/stat")
	if not file then return nil end
	local stat = file:read("*a")
	file:close()
	local fields = {}
	for field in stat:match("%) (.*)"):gmatch("%S+") do
		fields[#fields + 1] = field
	end
	return (tonumber(fields[12]) + tonumber(fields[13])) * 10
end

local systems = {}
local frame = 0
local loadTime, startTime, startFrame, startCPU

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
	if not startTime then
		if (love.timer.getTime() - loadTime) * 1000 >= WARMUP_MS then
			startTime, startFrame, startCPU = love.timer.getTime(), frame, threadCPU()
		end
		return
	end
	if frame - startFrame < FRAMES then return end
	local frames = frame - startFrame
	local live = 0
	for i = 1, #systems do
		live = live + systems[i]:getCount()
	end
	print(string.format("bench love emitters N=%d %dx%d frames=%d ms/frame=%.3f cpu-ms/frame=%.3f live=%d",
		EMITTERS * PER_EMITTER, W, H, frames, (love.timer.getTime() - startTime) * 1000 / frames,
		(threadCPU() - startCPU) / frames, live))
	love.event.quit()
end

function love.draw()
	love.graphics.setBlendMode("alpha")
	for i = 1, #systems do
		love.graphics.draw(systems[i])
	end
end

function love.run()
	love.load()
	love.timer.step()
	return function()
		love.event.pump()
		for name in love.event.poll() do
			if name == "quit" then return 0 end
		end
		love.update(love.timer.step())
		love.graphics.origin()
		love.graphics.clear(0, 0, 0)
		love.draw()
		love.graphics.present()
	end
end
