-- graphics.getFontMetrics answers in content units: the font is measured at
-- its pixel size and the numbers scaled back, so they match text objects.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
local function near(a, b, tolerance)
	return type(a) == "number" and type(b) == "number" and math.abs(a - b) <= tolerance
end

check(display.contentScaleX == 0.5 and display.contentScaleY == 0.5, "content scale 0.5")

for _, size in ipairs{ 10, 20, 40 } do
	local m = graphics.getFontMetrics(native.systemFont, size) or {}
	local line = display.newText{ text = "Hg", fontSize = size }
	check(near(m.height, line.height, size * 0.1), size .. ": as tall as a line of text ("
		.. tostring(m.height) .. " / " .. line.height .. ")")
	check(m.ascent and m.ascent > size * 0.6 and m.descent < 0, size .. ": ascent in content units")
	check(near(m.height, (m.ascent or 0) - (m.descent or 0), 1e-3), size .. ": height")
end

local standard = graphics.getFontMetrics(native.systemFont)
check(standard and near(standard.height, display.newText{ text = "Hg" }.height, 3), "standard size in content units")

check.done()
