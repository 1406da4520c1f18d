-- The picker wheel's art: a resizable picker with a custom sheet (sheet.png,
-- made by make_sheet.py: one plain colour per frame) draws its eight border
-- pieces around the columns, inside its border padding; the theme's mask
-- file (maskFile in the flat theme, mask in the older ones) clips the
-- columns of every picker, stretched over the picker, so a margin of the
-- background shows round them.
local widget = require("widget")

package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
check.label = "FAILED: "

local sample = check.sample
local function isColour(x, y, r, g, b, what)
	local got = sample(x, y)
	local ok = got and math.abs(got.r - r) < 0.02 and math.abs(got.g - g) < 0.02 and math.abs(got.b - b) < 0.02
	check(ok, string.format("%s at %d,%d: %s", what, x, y, got and (got.r .. " " .. got.g .. " " .. got.b) or "no sample"))
end

local sheetFrames = {}
for i = 1, 10 do sheetFrames[i] = { x = 12 * (i - 1) + 2, y = 2, width = 8, height = 8 } end
local sheet = graphics.newImageSheet("sheet.png", { frames = sheetFrames, sheetContentWidth = 120, sheetContentHeight = 12 })
local frames = { topLeftFrame = 1, topMiddleFrame = 2, topRightFrame = 3, middleLeftFrame = 4, middleRightFrame = 5,
	bottomLeftFrame = 6, bottomMiddleFrame = 7, bottomRightFrame = 8, backgroundFrame = 9, separatorFrame = 10 }
local function options(extra)
	local made = { style = "resizable", sheet = sheet, columns = { { labels = { "a", "b", "c" }, startIndex = 2 } } }
	for key, value in pairs(frames) do made[key] = value end
	for key, value in pairs(extra) do made[key] = value end
	return made
end

-- 240 wide, five rows of 30 and 8 of padding round them: 240 by 166.
local framed = widget.newPickerWheel(options({ left = 40, top = 20, width = 240, rowHeight = 30, borderPadding = 8 }))
local b = framed.contentBounds
check(b.xMin == 40 and b.yMin == 20 and b.xMax == 280 and b.yMax == 186, "the padding surrounds five rows: "
	.. b.xMin .. "," .. b.yMin .. " " .. b.xMax .. "," .. b.yMax)
local columnBounds = framed._columns[1].contentBounds
check(columnBounds.xMin == 48 and columnBounds.yMin == 28 and columnBounds.xMax == 272 and columnBounds.yMax == 178,
	"the column inside the padding")

-- Without padding or border frames the column fills the picker: 200 by 150,
-- and the mask (8 of 320 by 222 at the edges, here 5 by 5.4) lets the
-- grey background show at its edges.
local plain = widget.newPickerWheel({ style = "resizable", sheet = sheet, backgroundFrame = 9, left = 60, top = 200,
	width = 200, rowHeight = 30, columns = { { labels = { "a", "b", "c" } } } })
check(plain._columnsGroup._maskFile == "widget_theme_pickerWheel_mask.png", "the flat theme's mask file")

-- The default construction, under the flat theme and an older one: red
-- columns, clipped by the theme's mask to show the theme's background.
local themed = widget.newPickerWheel({ left = 0, top = 360, columnColor = { 1, 0, 0 },
	columns = { { labels = { "a" } } } })
widget.setTheme("widget_theme_ios")
local legacy = widget.newPickerWheel({ left = 0, top = 360, columnColor = { 1, 0, 0 },
	columns = { { labels = { "a" } } } })
legacy.isVisible = false
check(legacy._columnsGroup._maskFile == "widget_theme_pickerWheel_mask.png", "the older theme's mask")
widget.setTheme("widget_theme_ios7")

-- A mask file the options name but that is missing: a warning, no mask.
local lines, savedPrint = {}, print
print = function(line) lines[#lines + 1] = line end
local unmasked = widget.newPickerWheel({ maskFile = "missing.png", columns = { { labels = { "a" } } } })
print = savedPrint
check(lines[1] == "WARNING: widget.newPickerWheel - mask file 'missing.png' not found; the columns are not masked"
	and unmasked._columnsGroup._maskFile == nil, "a missing mask file: " .. tostring(lines[1]))
unmasked:removeSelf()

local grey = 128 / 255
Runtime:addEventListener("enterFrame", function(event)
	if event.frame ~= 3 then return end
	-- The border: corners at their frames' size, sides stretched between.
	local cases = {
		{ 44, 24, 1, 0, 0, "top left" }, { 160, 24, 0, 1, 0, "top middle" }, { 276, 24, 0, 0, 1, "top right" },
		{ 44, 103, 1, 1, 0, "middle left" }, { 276, 103, 1, 0, 1, "middle right" },
		{ 44, 182, 0, 1, 1, "bottom left" }, { 160, 182, 1, 128 / 255, 0, "bottom middle" },
		{ 276, 182, 128 / 255, 0, 1, "bottom right" },
		{ 100, 40, 1, 1, 1, "the column inside the border" },
	}
	for _, case in ipairs(cases) do
		isColour(case[1], case[2], case[3], case[4], case[5], case[6])
	end
	check(plain._border == nil, "no border frames, no border")

	-- The mask: the background outside its opening, the column inside.
	isColour(62, 275, grey, grey, grey, "the background left of the mask's opening")
	isColour(258, 275, grey, grey, grey, "the background right of it")
	isColour(160, 202, grey, grey, grey, "the background above it")
	isColour(70, 275, 1, 1, 1, "the column inside it")
	isColour(2, 380, 1, 1, 1, "the flat theme's background beside its mask's opening")
	isColour(20, 380, 1, 0, 0, "the red column inside it")
	themed.isVisible, legacy.isVisible = false, true
	local got = sample(2, 380)
	check(got and got.g > 0.9, "the older theme's mask shows its background too")
	isColour(20, 380, 1, 0, 0, "and its red column inside")
end)

Runtime:addEventListener("system", function(event)
	if event.type ~= "applicationExit" then return end
	check.done()
end)
