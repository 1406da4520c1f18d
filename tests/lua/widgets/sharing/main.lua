-- Widgets of one theme share the image sheet made from the theme's art, a
-- sheet nobody holds any more goes, and a theme entry changed between two
-- buttons gives the second the frames it names now.
local widget = require("widget")

package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")

local a = widget.newButton({ label = "A", width = 120, height = 40 })
local b = widget.newButton({ label = "B", width = 120, height = 40 })
local switch = widget.newSwitch({ x = 100, y = 100 })
local slider = widget.newSlider({ x = 100, y = 200, width = 160 })
check(a._view._sheet ~= nil and a._view._sheet == b._view._sheet, "two buttons share their theme's sheet")
check(switch._sheet == a._view._sheet, "a switch of the theme shares it too")

-- A sheet module given as a table may change between widgets: each gets a
-- sheet of its own; a sheet given in the options is used as it is.
local theme = widget.theme.button
local data = require(theme.data)
local own1 = widget._newThemeSheet({ data = data }, theme)
local own2 = widget._newThemeSheet({ data = data }, theme)
check(own1 ~= nil and own2 ~= nil and own1 ~= own2, "a module given as a table gets a sheet each time")
local given, owned = widget._newThemeSheet({ sheet = own1 }, theme)
check(given == own1 and owned == false, "a sheet in the options is used, not owned")

-- A button made after its theme entry names another frame shows that frame.
local topLeft = a._view._sprites[1]
local saved = theme.topLeftFrame
theme.topLeftFrame = "slider_handle"
local c = widget.newButton({ label = "C", width = 120, height = 40 })
theme.topLeftFrame = saved
local d = widget.newButton({ label = "D", width = 120, height = 40 })
check(c._view._sprites[1].width ~= topLeft.width, "the changed entry's frame is used: "
	.. c._view._sprites[1].width .. " against " .. topLeft.width)
check(d._view._sprites[1].width == topLeft.width, "and the restored one after it")

-- Once every widget is gone the shared sheet is collected: the cache holds
-- it only weakly.
local weak = setmetatable({ a._view._sheet }, { __mode = "v" })
for _, w in ipairs({ a, b, switch, slider, c, d }) do
	w:removeSelf()
end
a, b, switch, slider, c, d, topLeft, own1, own2, given = nil, nil, nil, nil, nil, nil, nil, nil, nil, nil

-- Removed objects are collected every 32 frames.
Runtime:addEventListener("enterFrame", function(event)
	if event.frame ~= 40 then return end
	collectgarbage("collect")
	collectgarbage("collect")
	check(weak[1] == nil, "the shared sheet goes with its last widget")
	check.done()
end)
