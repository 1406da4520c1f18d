-- bench/texts for the peer: N texts whose strings all change every frame.
--
--   BENCH_N=1000 BENCH_FRAMES=200 love bench/peer/love/texts
--
-- The same font file (DejaVu Sans, read from the system's fonts), size,
-- seed, positions and strings as the engine's scene, each text a Text object
-- set anew every frame and drawn at its top-left corner (BENCH_MODE=print
-- draws the strings with love.graphics.print instead). Measured as in
-- bench/peer/love/sprites.

local N = tonumber(os.getenv("BENCH_N")) or 1000
local FRAMES = tonumber(os.getenv("BENCH_FRAMES")) or 200
local MODE = os.getenv("BENCH_MODE") or "text"
local WARMUP = 10
local FONT_FILE, SIZE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 12
local W, H = 480, 320

local seed = 777
local function random()
	seed = (seed * 16807) % 2147483647
	return seed / 2147483647
end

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

local font
local texts, strings, xs, ys = {}, {}, {}, {}
local frame = 0
local startTime, lastTime, startFrame, lastFrame, startCPU, lastCPU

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
	local now = love.timer.getTime()
	if frame == WARMUP + 1 then
		startTime, startFrame, startCPU = now, frame, threadCPU()
	end
	lastTime, lastFrame = now, frame
	if startTime then lastCPU = threadCPU() end

	for i = 1, N do
		local s = tostring(frame + i)
		if MODE == "text" then texts[i]:set(s) else strings[i] = s end
	end

	if frame >= FRAMES then
		local frames = lastFrame - startFrame
		print(string.format("bench love texts-%s N=%d %dx%d frames=%d ms/frame=%.3f cpu-ms/frame=%.3f",
			MODE, N, W, H, frames, (lastTime - startTime) * 1000 / frames, (lastCPU - startCPU) / frames))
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
