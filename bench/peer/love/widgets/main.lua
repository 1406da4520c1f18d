-- bench/widgets for the peer: the CPU time of making a scene of controls.
--
--   BENCH_ART=<build>/ BENCH_N=200 love bench/peer/love/widgets
--
-- LÖVE has no widgets: a game builds its controls itself. This makes the
-- engine scene's 200 on/off switches, 200 buttons with labels and 200 sliders
-- as a LÖVE game would, from the same theme art and frames (the engine's
-- widget_theme_ios7.png and sheet module under BENCH_ART, the build tree):
-- each control a table of quads of the art placed as the engine's widgets
-- place their pieces (a button's nine slices with their over frames and a
-- Text label of DejaVu Sans at 17 pixels, a switch's four backgrounds and
-- two handle frames, a slider's five pieces), at the same seeded places.
-- It prints the main thread's CPU time for making them (build-ms) and for
-- that plus the first frame that draws them (ms), as the engine scene does.

local source = love.filesystem.getSource()
package.path = source .. "/../../../shared/?.lua;" .. source .. "/../?.lua;" .. package.path
local bench = require("benchmeter")

local N = tonumber(os.getenv("BENCH_N")) or 200
local ART = os.getenv("BENCH_ART") or (source .. "/../../../../build-bench-rel/")
local FONT_FILE, SIZE = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 17
local W, H = 480, 320
local SCALE = 2 -- art pixels per content unit

local random = bench.random(2024)
local clock = bench.threadCPUms

local function readFile(path)
	local file = assert(io.open(path, "rb"), "bench: no " .. path)
	local bytes = file:read("*a")
	file:close()
	return bytes
end

local art, sheet, font
local made = {}
local built, split, start

local function quad(name)
	local frame = sheet.sheet.frames[sheet.frameIndex[name]]
	return love.graphics.newQuad(frame.x * SCALE, frame.y * SCALE, frame.width * SCALE, frame.height * SCALE,
		art:getDimensions()), frame.width, frame.height
end

local function piece(control, name, x, y, w, h)
	local q, fw, fh = quad(name)
	local p = { quad = q, x = x, y = y, sx = (w or fw) / fw / SCALE, sy = (h or fh) / fh / SCALE, visible = true }
	control.pieces[#control.pieces + 1] = p
	return p
end

local slices = { "topLeft", "topMiddle", "topRight", "middleLeft", "middle", "middleRight",
	"bottomLeft", "bottomMiddle", "bottomRight" }

local function newButton(i, x, y)
	local button = { x = x - 60, y = y - 20, pieces = {}, id = "button" .. i }
	local columns = { { 0, 10 }, { 10, 100 }, { 110, 10 } }
	local rows = { { 0, 10 }, { 10, 20 }, { 30, 10 } }
	for s, name in ipairs(slices) do
		local column, row = columns[(s - 1) % 3 + 1], rows[math.floor((s - 1) / 3) + 1]
		local p = piece(button, "button_" .. name, column[1], row[1], column[2], row[2])
		p.over = quad("button_" .. name .. "Over")
	end
	button.label = love.graphics.newText(font, "Button " .. i)
	button.labelX = 60 - button.label:getWidth() / 2
	button.labelY = 20 - button.label:getHeight() / 2
	return button
end

local function newSwitch(i, x, y)
	local switch = { x = x - 25.5, y = y - 15.5, pieces = {}, id = "switch" .. i, isOn = i % 2 == 0 }
	piece(switch, "switchBg_off", 0, 0, 51, 31)
	piece(switch, "switchBg_inter", 0, 0, 51, 31).visible = false
	piece(switch, "switchBg_on", 0, 0, 51, 31).visible = switch.isOn
	local handle = piece(switch, "switch_handle", switch.isOn and 20 or 0, 0)
	handle.over = quad("switch_handleOver")
	return switch
end

local function newSlider(i, x, y)
	local slider = { x = x - 80, y = y - 22.5, pieces = {}, id = "slider" .. i, value = (i * 7) % 101 }
	local fill = 156 * slider.value / 100
	piece(slider, "slider_leftFrame", 0, 21.5, 2, 2)
	piece(slider, "silder_middleFrame", 2, 21.5, 156, 2)
	piece(slider, "slider_rightFrame", 158, 21.5, 2, 2)
	piece(slider, "slider_fill", 2, 21.5, math.max(fill, 1), 2)
	piece(slider, "slider_handle", 2 + fill - 22.5, 0, 45, 45)
	return slider
end

local function kind(name, make)
	local before = clock()
	for i = 1, N do
		made[#made + 1] = make(i, 20 + random() * (W - 40), 20 + random() * (H - 40))
	end
	return string.format(" %s-ms=%.1f", name, clock() - before)
end

function love.load()
	start = clock()
	art = love.graphics.newImage(love.filesystem.newFileData(readFile(ART .. "resources/widget_theme_ios7.png"), "art.png"))
	sheet = assert(loadstring(readFile(ART .. "modules/widget/widget_theme_ios7_sheet.lua")))()
	font = love.graphics.newFont(love.filesystem.newFileData(readFile(FONT_FILE), "DejaVuSans.ttf"), SIZE)
	split = kind("switches", newSwitch) .. kind("buttons", newButton) .. kind("sliders", newSlider)
	built = clock() - start
end

local frame = 0
function love.update()
	frame = frame + 1
	-- The first frame has been drawn when the second begins.
	if frame == 2 then
		print(string.format("bench love widgets N=%d %dx%d build-ms=%.1f ms=%.1f%s", N, W, H, built, clock() - start, split))
		love.event.quit()
	end
end

function love.draw()
	local draw = love.graphics.draw
	for _, control in ipairs(made) do
		for _, p in ipairs(control.pieces) do
			if p.visible then draw(art, p.quad, control.x + p.x, control.y + p.y, 0, p.sx, p.sy) end
		end
		if control.label then draw(control.label, control.x + control.labelX, control.y + control.labelY) end
	end
end
