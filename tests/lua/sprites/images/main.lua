-- Sheet frames as images and image rectangles, and the fill's frame key.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")

local sheet = graphics.newImageSheet("sheet.png", system.ResourceDirectory, { width = 64, height = 64, numFrames = 16 })

local first = display.newImage(sheet, 0, 10, 20)
check(first.fill.frame == 1 and first.x == 10 and first.y == 20, "frame 0 warns and uses 1")
check(first.width == 64 and first.height == 64, "an image takes its frame's size")
local last = display.newImage(sheet, 99)
check(last.fill.frame == 16, "a frame past the sheet uses the last")
check(display.newImageRect(sheet, 3, 10) == nil, "newImageRect needs a height")
local rect = display.newImageRect(sheet, 99, 10, 20)
check(rect.fill.frame == 16 and rect.width == 10 and rect.height == 20, "newImageRect: the paint clamps the frame")

local fill = first.fill
fill.frame = 0
check(fill.frame == 1, "fill.frame = 0 shows frame 1")
fill.frame = 1000
check(fill.frame == 16, "fill.frame = 1000 shows the last frame")
fill.frame = "x"
check(fill.frame == 16, "non-numbers are ignored")
check(fill.scaleX == 1 and fill.r == 1, "bitmap and paint keys still answer")

local painted = display.newRect(0, 0, 10, 10)
painted.fill = { type = "image", sheet = sheet, frame = 7 }
check(painted.fill.frame == 7, "image paint of a sheet frame")
painted.fill = { type = "image", filename = "missing.png", sheet = sheet, frame = 0 }
check(painted.fill.frame == 1, "without a loadable file the sheet's frame, 0 meaning 1")

-- 32-unit frames of a 128-unit sheet over 256 pixels.
local scaled = graphics.newImageSheet("sheet.png", { width = 32, height = 32, numFrames = 16, sheetContentWidth = 128, sheetContentHeight = 128 })
local small = display.newImage(scaled, 6)
check(small.width == 32 and small.height == 32, "frames in sheet content units")

local listed = graphics.newImageSheet("sheet.png", { frames = { { x = 0, y = 0, width = 20, height = 30 }, { x = 64, y = 64, width = 64, height = 64 } } })
local cut = display.newImage(listed, 1)
check(cut.width == 20 and cut.height == 30, "frame list sizes")

-- A sprite owns the paints given to it from Lua (checked for leaks by the
-- sanitizer build) and keeps drawing after its fill was replaced.
local sprite = display.newSprite(sheet, { name = "all", start = 1, count = 4, time = 400 })
sprite.fill = { 1, 0, 0 }
sprite.fill = { type = "image", sheet = sheet, frame = 2 }
sprite:setFillColor({ type = "gradient", color1 = { 1, 0, 0 }, color2 = { 0, 0, 1 } })
sprite:play()
check(sprite.fill ~= nil, "a sprite takes a fill from Lua")
sprite:removeSelf()

local frameCount = 0
Runtime:addEventListener("enterFrame", function()
	frameCount = frameCount + 1
	if frameCount ~= 2 then return end
	check.done()
end)
