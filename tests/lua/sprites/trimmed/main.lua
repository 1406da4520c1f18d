-- A trimmed sheet frame is drawn where it sat in its untrimmed source image.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
local sample = check.sample
local function isCell1(e)
	-- Cell 1 of the sheet is (15, 240, 85).
	return e and math.abs(e.r - 15 / 255) < 0.02 and math.abs(e.g - 240 / 255) < 0.02 and math.abs(e.b - 85 / 255) < 0.02
end

-- The 64x64 cell is the lower-right quarter of a 128x128 source: offset (32, 32).
local sheet = graphics.newImageSheet("sheet.png", { frames = {
	{ x = 0, y = 0, width = 64, height = 64, sourceX = 64, sourceY = 64, sourceWidth = 128, sourceHeight = 128 },
	{ x = 0, y = 0, width = 64, height = 64 },
} })
local trimmed = display.newImage(sheet, 1, 160, 240)
local plain = display.newImage(sheet, 2, 60, 60)

local frameCount = 0
Runtime:addEventListener("enterFrame", function()
	frameCount = frameCount + 1
	if frameCount ~= 2 then return end
	check(isCell1(sample(192, 272)), "the trimmed frame is drawn at its offset")
	check(not isCell1(sample(140, 220)), "nothing where the untrimmed centre would put it")
	check(isCell1(sample(60, 60)), "an untrimmed frame stays centred")
	trimmed.fill.frame = 2
	display.colorSample(0, 0, function() end)
	check(isCell1(sample(135, 215)), "switching to an untrimmed frame drops the offset")
	check.done()
end)
