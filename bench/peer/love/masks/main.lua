-- bench/masks for the peer: N 48x48 images bouncing inside 480x320, each
-- shown through the same 64x64 mask (a disc on black) centred on it.
--
--   BENCH_N=300 BENCH_FRAMES=200 love bench/peer/love/masks
--
-- LÖVE has no masks of objects: a pixel shader samples the mask texture at
-- the image's own mask coordinates (its texture coordinates mapped from the
-- 48-unit image onto the 64-unit mask) and multiplies the image by it, as
-- the engine's masked draw does; with premultiplied blending, as the
-- engine's images are premultiplied. Consecutive draws of one image under
-- one shader make one batch (LÖVE batches them itself; BENCH_MODE=batch
-- sets the sprites of a SpriteBatch every frame instead). Same seed,
-- positions, motion and measure as the engine's scene.

local source = love.filesystem.getSource()
package.path = source .. "/../../../shared/?.lua;" .. source .. "/../?.lua;" .. package.path
local bench = require("benchmeter")
love.run = require("unpaced")

local N = tonumber(os.getenv("BENCH_N")) or 300
local FRAMES = tonumber(os.getenv("BENCH_FRAMES")) or 200
local MODE = os.getenv("BENCH_MODE") or "draw"
local WARMUP = 10
local SIZE, HALF = 48, 24
local MASK = 64
local W, H = 480, 320

local random = bench.random(12345)

local image, shader, batch
local movers, xs, ys
local frame = 0
local meter = bench.newMeter(WARMUP)

local kMaskShader = [[
extern Image mask;
extern vec2 maskScale;
vec4 effect(vec4 color, Image tex, vec2 texCoord, vec2 screenCoord)
{
	vec2 maskCoord = (texCoord - 0.5) * maskScale + 0.5;
	return Texel(tex, texCoord) * color * Texel(mask, maskCoord).r;
}
]]

function love.load()
	image = love.graphics.newImage("tile.png")
	local maskImage = love.graphics.newImage("mask.png")
	shader = love.graphics.newShader(kMaskShader)
	shader:send("mask", maskImage)
	shader:send("maskScale", { SIZE / MASK, SIZE / MASK })
	if MODE == "batch" then
		batch = love.graphics.newSpriteBatch(image, N, "stream")
	end
	movers = bench.newBouncers(random, N, SIZE, W, H)
	xs, ys = movers.xs, movers.ys
	if batch then
		for i = 1, N do batch:add(xs[i], ys[i], 0, 1, 1, HALF, HALF) end
	end
end

function love.update()
	frame = frame + 1
	meter:tick(love.timer.getTime(), frame)

	movers:step()
	if batch then
		for i = 1, N do batch:set(i, xs[i], ys[i], 0, 1, 1, HALF, HALF) end
	end

	if frame >= FRAMES then
		meter:report(string.format("bench love masked-images N=%d %dx%d", N, W, H), string.format(" peak-kb=%d", bench.peakKB()))
		love.event.quit()
	end
end

function love.draw()
	love.graphics.setBlendMode("alpha", "premultiplied")
	love.graphics.setShader(shader)
	if batch then
		love.graphics.draw(batch)
	else
		local draw = love.graphics.draw
		for i = 1, N do
			-- Centred, as the engine's images are.
			draw(image, xs[i], ys[i], 0, 1, 1, HALF, HALF)
		end
	end
	love.graphics.setShader()
end
