-- bench/churn for the peer: 500 things made and dropped every frame.
--
--   BENCH_FRAMES=200 love bench/peer/love/churn
--
-- LÖVE keeps no display objects, so what a LÖVE game makes and drops is its
-- own record of each thing to draw: each frame builds 250 records of images
-- of one image loaded at start and 250 of filled 16x16 rects (with their
-- colours), from the same seed and in the same order as the engine's scene,
-- drops the frame before's records, and draws the new ones (the images
-- centred, as the engine's are, then the rects). Measured as in
-- bench/peer/love/sprites. BENCH_PER sets how many of each kind (250).

-- The shared measure (bench/shared) and loop (bench/peer/love) of the scenes.
local source = love.filesystem.getSource()
package.path = source .. "/../../../shared/?.lua;" .. source .. "/../?.lua;" .. package.path
local bench = require("benchmeter")
love.run = require("unpaced")

local PER = tonumber(os.getenv("BENCH_PER")) or 250
local FRAMES = tonumber(os.getenv("BENCH_FRAMES")) or 200
local WARMUP = 10
local SIZE, HALF = 16, 8
local IMAGE_HALF = 16
local W, H = 480, 320

local random = bench.random(4242)

local image
local live = {}
local frame = 0
local meter = bench.newMeter(WARMUP)

function love.load()
	image = love.graphics.newImage("ball.png")
end

function love.update()
	frame = frame + 1
	meter:tick(love.timer.getTime(), frame)

	local made = {}
	for i = 1, PER do
		made[i] = { image = image, x = random() * W, y = random() * H }
	end
	for i = PER + 1, PER * 2 do
		local x, y = HALF + random() * (W - SIZE), HALF + random() * (H - SIZE)
		made[i] = { x = x, y = y, r = random(), g = random(), b = random() }
	end
	live = made

	if frame >= FRAMES then
		meter:report(string.format("bench love churn per-frame=%d %dx%d", PER * 2, W, H), string.format(" peak-kb=%d", bench.peakKB()))
		love.event.quit()
	end
end

function love.draw()
	local graphics = love.graphics
	local draw, rectangle, setColor = graphics.draw, graphics.rectangle, graphics.setColor
	for i = 1, #live do
		local thing = live[i]
		if thing.image then
			setColor(1, 1, 1)
			draw(thing.image, thing.x, thing.y, 0, 1, 1, IMAGE_HALF, IMAGE_HALF)
		else
			setColor(thing.r, thing.g, thing.b)
			rectangle("fill", thing.x - HALF, thing.y - HALF, SIZE, SIZE)
		end
	end
end
