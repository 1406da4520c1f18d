-- Widgets in graphics compatibility mode 1: each kind made by left/top has
-- its top-left corner there and its centre as its reference point (x = left
-- + half the width); made by x/y it is centred there. The placement rule,
-- the widget group without anchorChildren, byte colours, and a reference
-- point an author sets. Then everything on the stage has the bounds it has in
-- the default mode (mode2/, recorded first by CMakeLists.txt), before and
-- after drags scroll the scroll view and a picker column (args).
local widget = require("widget")

package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
check.label = "FAILED: "
local function near(a, b) return math.abs(a - b) < 0.01 end

local here = system.pathForFile("main.lua", system.ResourceDirectory):match("^(.*)/[^/]*$")
package.path = here .. "/?.lua;" .. here .. "/../common/?.lua;" .. package.path
local layout = require("layout")

check(display.getDefault("graphicsCompatibility") == 1, "the scene runs in mode 1")
local made = require("kinds")()
layout.run({ file = "widgets_compat1.lua", frames = { 3, 45 }, boundsTolerance = 0.51, check = check })

local function placement(entry)
	local name, object, options = entry[1], entry[2], entry[3]
	local b = object.contentBounds
	local w, h = object.contentWidth, object.contentHeight
	local text = string.format("%s at %s: bounds %g,%g..%g,%g, x %g y %g", name,
		options.left and "left/top" or "x/y", b.xMin, b.yMin, b.xMax, b.yMax, object.x, object.y)
	if options.left then
		check(near(b.xMin, options.left) and near(b.yMin, options.top), text)
		check(near(object.x, options.left + w * 0.5) and near(object.y, options.top + h * 0.5), text .. " (reference point)")
	else
		check(object.x == options.x and object.y == options.y, text)
		check(near((b.xMin + b.xMax) * 0.5, options.x) and near((b.yMin + b.yMax) * 0.5, options.y), text .. " (centred)")
	end
end

Runtime:addEventListener("enterFrame", function(event)
	if event.frame ~= 4 then return end
	local kinds = {}
	for _, entry in ipairs(made) do
		placement(entry)
		kinds[entry[1]] = kinds[entry[1]] or entry[2]
	end

	-- The placement rule: half the size, not rounded; a widget group has no
	-- anchorChildren in this mode.
	local x, y, ux, uy = widget._calculatePosition({ contentWidth = 33, contentHeight = 29 }, { left = 10, top = 20 })
	check(x == 26.5 and y == 34.5 and ux == 26.5 and uy == 34.5, "left + width / 2 unrounded: " .. x .. " " .. y)
	local group = widget._new({})
	check(group.anchorChildren ~= true, "no anchorChildren")
	group:removeSelf()

	-- The picker's default colours in the byte range: a white column.
	local picker = kinds.pickerWheel
	local b = picker.contentBounds
	local got
	display.colorSample(b.xMin + 20, b.yMin + 10, function(e) got = e end)
	check(got and got.r > 0.95 and got.g > 0.95 and got.b > 0.95, "the picker's columns are white: "
		.. (got and (got.r .. " " .. got.g .. " " .. got.b) or "no sample"))
end)

-- Once the layouts are compared: an author's reference point moves the
-- widget by that point.
Runtime:addEventListener("enterFrame", function(event)
	if event.frame ~= 46 then return end
	local button = made[1][2]
	button:setReferencePoint(display.TopLeftReferencePoint)
	button.x, button.y = 100, 300
	local b = button.contentBounds
	check(b.xMin == 100 and b.yMin == 300, "a top-left reference point places the corner: " .. b.xMin .. " " .. b.yMin)

	-- The Holo themes' own colours are in the byte range too: dark grey columns.
	widget.setTheme("widget_theme_android_holo_dark")
	local picker = widget.newPickerWheel({ left = 0, top = 0, columns = { { labels = { "a" } } } })
	local got
	display.colorSample(40, 20, function(e) got = e end)
	check(got and math.abs(got.r - 0.2) < 0.02 and math.abs(got.b - 0.2) < 0.02, "the Holo picker's columns are dark grey: "
		.. (got and (got.r .. " " .. got.g .. " " .. got.b) or "no sample"))
	picker:removeSelf()
	widget.setTheme("widget_theme_ios7")
end)

Runtime:addEventListener("system", function(event)
	if event.type ~= "applicationExit" then return end
	check.done()
end)
