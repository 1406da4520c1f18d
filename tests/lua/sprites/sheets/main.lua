-- A sequence may name its own sheet: the sprite then shows that sheet's
-- frames while the sequence is current, and its own sheet's again after.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
-- Cell n (1-based, row by row) of the 4x4 sheet has this colour.
local function isCell(x, y, n)
	local e
	display.colorSample(x, y, function(event) e = event end)
	local r, g, b = n * 15, 255 - n * 15, (n * 85) % 256
	return e and math.abs(e.r - r / 255) < 0.02 and math.abs(e.g - g / 255) < 0.02 and math.abs(e.b - b / 255) < 0.02
end

local grid = graphics.newImageSheet("sheet.png", { width = 64, height = 64, numFrames = 16 })
local corner = graphics.newImageSheet("sheet.png", { frames = { { x = 192, y = 192, width = 64, height = 64 } } })
local sprite = display.newSprite(grid, {
	{ name = "own", frames = { 6 } },
	{ name = "other", sheet = corner, frames = { 1 } },
})
sprite.x, sprite.y = 160, 240

local frameCount = 0
Runtime:addEventListener("enterFrame", function()
	frameCount = frameCount + 1
	if frameCount ~= 2 then return end
	check(isCell(160, 240, 6), "the first sequence shows the sprite's own sheet")
	sprite:setSequence("other")
	check(isCell(160, 240, 16), "a sequence with its own sheet shows that sheet's frame")
	sprite:setSequence("own")
	check(isCell(160, 240, 6), "back on the sprite's own sheet")
	check.done()
end)
