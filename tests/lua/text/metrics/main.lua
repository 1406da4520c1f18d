-- graphics.getFontMetrics at content scale 1: shape of the answer, sizes,
-- the font forms it takes, and fonts the platform does not know.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
local function near(a, b, tolerance)
	return type(a) == "number" and type(b) == "number" and math.abs(a - b) <= tolerance
end
local function same(a, b)
	return a and b and a.ascent == b.ascent and a.descent == b.descent and a.leading == b.leading and a.height == b.height
end

local m = graphics.getFontMetrics(native.systemFont, 20)
check(type(m) == "table", "a table of metrics")
m = m or {}
check(type(m.ascent) == "number" and m.ascent > 0, "ascent above the baseline (" .. tostring(m.ascent) .. ")")
check(type(m.descent) == "number" and m.descent < 0, "descent below the baseline is negative (" .. tostring(m.descent) .. ")")
check(type(m.leading) == "number" and m.leading >= 0, "leading (" .. tostring(m.leading) .. ")")
check(near(m.height, (m.ascent or 0) - (m.descent or 0), 1e-3), "height is ascent plus the depth below")
check(m.ascent and m.ascent < 20 * 1.5 and m.height > 20 * 0.8, "in proportion to size 20 (" .. tostring(m.height) .. ")")

local line = display.newText{ text = "Hg", fontSize = 20 }
check(near(line.height, m.height, 20 * 0.1), "as tall as a line of text (" .. line.height .. ")")

local double = graphics.getFontMetrics(native.systemFont, 40) or {}
check(near(double.ascent, 2 * (m.ascent or 0), 20 * 0.1), "twice the size, twice the ascent")

local standard = graphics.getFontMetrics(native.systemFont)
check(same(standard, graphics.getFontMetrics(native.systemFont, 0)), "no size is size 0")
check(standard and near(standard.height, display.newText{ text = "Hg" }.height, 3), "size 0 is the standard text size")

local boxed = native.newFont(native.systemFontBold, 20)
local first = graphics.getFontMetrics(boxed)
check(first and first.ascent > 0, "a native.Font")
check(same(first, graphics.getFontMetrics(boxed, 20)), "its own size, or the same size given")
check(same(first, graphics.getFontMetrics(boxed)), "the font survives being measured")

check(same(graphics.getFontMetrics("NoSuchFontAnywhere", 20), m), "an unknown name answers with the system font")
check(same(graphics.getFontMetrics({}, 20), m), "a non-font value is the system font")
local ok = pcall(graphics.getFontMetrics, io.stdout, 20)
check(not ok, "another userdata is an error")

check.done()
