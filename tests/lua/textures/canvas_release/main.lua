-- A canvas texture drawing objects filled with itself (or with a canvas that
-- draws objects filled with it) would keep itself alive through its own
-- objects. Releasing the canvas deletes its objects whatever their fill, once
-- a render already asked for has drawn them; what is shown keeps its picture.
-- The texture-memory tally tells which canvases still live. Run under the
-- leak checker, the cycles left unreleased at the end must not leak either.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")

local function memory()
	return system.getInfo("textureMemoryUsed")
end

local function canvas()
	return graphics.newTexture({ type = "canvas", width = 32, height = 32 })
end

local function fillWith(object, texture)
	object.fill = { type = "image", filename = texture.filename, baseDir = texture.baseDir }
end

local steps = {}
local base
local shown

-- Textures count from the first frame on (not while main.lua loads).
steps[2] = function()
	base = memory()

	-- Filled with itself, drawn at once.
	local own = canvas()
	local r = display.newRect(0, 0, 10, 10)
	fillWith(r, own)
	own:draw(r)
	own:releaseSelf()

	-- Filled with itself inside a group, the draw asked for before release.
	local later = canvas()
	local group = display.newGroup()
	local inner = display.newRect(group, 0, 0, 10, 10)
	fillWith(inner, later)
	later:draw(group)
	later:invalidate()
	later:releaseSelf()

	-- Two canvases, each drawing an object filled with the other.
	local a, b = canvas(), canvas()
	local ra, rb = display.newRect(0, 0, 10, 10), display.newRect(0, 0, 10, 10)
	fillWith(ra, b)
	fillWith(rb, a)
	a:draw(ra)
	b:draw(rb)
	a:invalidate("cache")
	b:invalidate()
	a:releaseSelf()
	b:releaseSelf()

	-- Shown on the screen and released in the frame it draws: the picture
	-- still comes, from a red square drawn before the release.
	local picture = canvas()
	local red = display.newRect(0, 0, 32, 32)
	red:setFillColor(1, 0, 0)
	picture:draw(red)
	local self = display.newRect(0, 0, 4, 4)
	fillWith(self, picture)
	picture:draw(self)
	picture:invalidate()
	shown = display.newImageRect(picture.filename, picture.baseDir, 32, 32)
	shown.x, shown.y = 40, 40
	picture:releaseSelf()
	check(memory() > base, "live canvases count in the texture memory")
end

steps[4] = function()
	collectgarbage("collect")
	local pixel = check.sample(40, 40)
	check(pixel and pixel.r > 0.9 and pixel.g < 0.1 and pixel.a > 0.9,
		"a canvas released in the frame it draws still shows its objects")
	check.eq(memory() - base, 32 * 32 * 4, "only the canvas still shown is alive")
	shown:removeSelf()
	shown = nil
end

steps[6] = function()
	collectgarbage("collect")
	check.eq(memory(), base, "no canvas outlives its release and its last user")

	-- Left unreleased: the display's end must free these as well.
	local kept = canvas()
	local r = display.newRect(0, 0, 10, 10)
	fillWith(r, kept)
	kept:draw(r)
	kept:invalidate()
	check.done()
end

local frame = 0
Runtime:addEventListener("enterFrame", function()
	frame = frame + 1
	if steps[frame] then steps[frame]() end
end)
