-- bench/texts for the peer: N texts whose strings all change every frame.
--
--   BENCH_N=1000 BENCH_FRAMES=200 love bench/peer/love/texts
--
-- The same font file (DejaVu Sans, read from the system's fonts), size,
-- seed, positions and strings as the engine's scene, each text a Text object
-- set anew every frame and drawn at its top-left corner (BENCH_MODE=print
-- draws the strings with love.graphics.print instead). Measured as in
-- bench/peer/love/sprites.

-- The shared measure (bench/shared) and loop (bench/peer/love) of the scenes.
local source = love.filesystem.getSource()
package.path = source .. "/../../../shared/?.lua;" .. source .. "/../?.lua;" .. package.path
local bench = require("benchmeter")
love.run = require("unpaced")

local N = tonumber(os.getenv("BENCH_N")) or 1000
local FRAMES = tonumber(os.getenv("BENCH_FRAMES")) or 200
local MODE = os.getenv("BENCH_MODE") or "text"
local WARMUP = 10
local FONT_FILE, SIZE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 12
local W, H = 480, 320

local random = bench.random(777)

local font
local texts, strings, xs, ys = {}, {}, {}, {}
local frame = 0
local meter = bench.newMeter(WARMUP)

-- LÖVE reads fonts from the game's folder only: the bytes go in as file data.
local function loadFont()
	local file = assert(io.open(FONT_FILE, "rb"), "bench: no " .. FONT_FILE)
	local bytes = file:read("*a")
	file:close()
	return love.graphics.newFont(love.filesystem.newFileData(bytes, "DejaVuSans.ttf"), SIZE)
end

function love.load()
	font = loadFont()
	for i = 1, N do
		xs[i] = random() * (W - 40)
		ys[i] = random() * (H - 16)
		strings[i] = tostring(i)
		if MODE == "text" then texts[i] = love.graphics.newText(font, strings[i]) end
	end
end

function love.update()
	frame = frame + 1
	meter:tick(love.timer.getTime(), frame)

	for i = 1, N do
		local s = tostring(frame + i)
		if MODE == "text" then texts[i]:set(s) else strings[i] = s end
	end

	if frame >= FRAMES then
		meter:report(string.format("bench love texts-%s N=%d %dx%d", MODE, N, W, H))
		love.event.quit()
	end
end

function love.draw()
	if MODE == "text" then
		local draw = love.graphics.draw
		for i = 1, N do
			draw(texts[i], xs[i], ys[i])
		end
		return
	end
	love.graphics.setFont(font)
	local print = love.graphics.print
	for i = 1, N do
		print(strings[i], xs[i], ys[i])
	end
end
