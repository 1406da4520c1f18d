-- A fill's texture coordinates stay in its geometry once written: a shape
-- that only moves keeps its texture, and a texture transform or a new fill
-- given after drawing writes new coordinates. A rectangle makes its corners
-- again for each move, its corner offsets included.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")

local sample = check.sample
-- Which of red, green and blue is strongest at (x, y), or nil.
local function strongest(x, y)
	local got = sample(x, y)
	if not got then
		return nil
	end
	if got.r > got.g and got.r > got.b then
		return "red"
	elseif got.b > got.r and got.b > got.g then
		return "blue"
	elseif got.g > got.r and got.g > got.b then
		return "green"
	end
	return "mixed"
end

display.setDefault("background", 0, 0, 0)

-- 60x40 from 70 to 130: red on the left, blue on the right.
local rect = display.newRect(100, 100, 60, 40)
rect.fill = { type = "gradient", color1 = { 1, 0, 0 }, color2 = { 0, 0, 1 }, direction = "right" }
check.eq(strongest(75, 100), "red", "the gradient starts on the left")
check.eq(strongest(125, 100), "blue", "and ends on the right")

rect.x, rect.y = 200, 150
check.eq(strongest(175, 150), "red", "moved, the left is still red")
check.eq(strongest(225, 150), "blue", "and the right still blue")

rect.fill.rotation = 180
check.eq(strongest(175, 150), "blue", "a turned texture puts blue on the left")
check.eq(strongest(225, 150), "red", "and red on the right")

rect.x = 100
check.eq(strongest(75, 150), "blue", "moved again, the turned texture stays")

rect.fill = { type = "gradient", color1 = { 0, 1, 0 }, color2 = { 1, 0, 0 }, direction = "down" }
check.eq(strongest(100, 133), "green", "a new fill starts at the top")
check.eq(strongest(100, 167), "red", "and ends at the bottom")

-- 40x40 from 180 to 220 with its top right corner pulled 30 to the right:
-- (230, 285) is inside the pulled corner only.
local pulled = display.newRect(200, 300, 40, 40)
pulled:setFillColor(0, 1, 0)
pulled.path.x4 = 30
check.eq(strongest(230, 285), "green", "the pulled corner draws")
pulled.y = 400
check.eq(strongest(230, 385), "green", "moved, the corner moves along")
check(strongest(230, 285) ~= "green", "and leaves nothing behind")

check.done()
