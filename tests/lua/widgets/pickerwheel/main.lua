-- The picker wheel at 30 fps under injected touches (args): its size, columns
-- start at their rows, selectValue and onValueSelected, a drag that snaps to
-- the row under the middle, a tap on a row.
local widget = require("widget")

package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
check.label = "FAILED: "

local function capturePrints(f, ...)
	local lines, savedPrint = {}, print
	print = function(line) lines[#lines + 1] = line end
	local results = { pcall(f, ...) }
	print = savedPrint
	return table.concat(lines, "\n"), unpack(results)
end

local selected = {}
local letters = {}
for i = 1, 10 do letters[i] = string.char(64 + i) end
local picker = widget.newPickerWheel{ left = 0, top = 100,
	columns = {
		{ labels = letters, startIndex = 2, align = "left", width = 160 },
		{ labels = { "x", "y", "z" }, startIndex = 3 },
	},
	onValueSelected = function(e) selected[#selected + 1] = e.column .. ":" .. e.row end,
}

local function values()
	local parts = {}
	for _, v in ipairs(picker:getValues()) do parts[#parts + 1] = tostring(v.value) .. v.index end
	return table.concat(parts, " ")
end
local function selections()
	local text = table.concat(selected, " ")
	selected = {}
	return text
end

-- The default picker is the theme's 320 by 222 wheel, its five rows of 40 in
-- the middle; rows that need more make it taller.
check(picker.contentHeight == 222 and picker.contentWidth == 320, "320 by 222: " .. picker.contentWidth .. " by "
	.. picker.contentHeight)
local columnBounds = picker._columns[1].contentBounds
check(columnBounds.yMin == 111 and columnBounds.yMax == 311, "five rows in the middle: " .. columnBounds.yMin .. " to "
	.. columnBounds.yMax)
check(picker._columnsGroup.maskScaleX == 1 and picker._columnsGroup.maskScaleY == 1, "the theme's mask at its size")
local tall = widget.newPickerWheel{ rowHeight = 50, columns = { { labels = { "a" } } } }
check(tall.contentHeight == 250, "five rows of 50: " .. tall.contentHeight)
tall:removeSelf()
check(values() == "B2 z3", "columns start at their rows: " .. values())
local column = picker._columns[1]
check(column._view.y == 80 - 40, "the start row sits in the middle: " .. column._view.y)
picker:selectValue(1, 3)
check(selections() == "1:3", "selectValue calls onValueSelected with column and row")
check(values() == "C3 z3", "getValues after selectValue: " .. values())

local steps = {
	[16] = function()
		check(column._view.y == 80 - 80, "selectValue scrolls the column: " .. column._view.y)
	end,
	[40] = function()
		check(selections() == "1:4", "a drag settles on the row under the middle: " .. table.concat(selected, " "))
		check(column._view.y == 80 - 120 and values() == "D4 z3", "and snaps it there: " .. column._view.y .. " " .. values())
	end,
	[53] = function()
		check(selections() == "2:2", "a tap on a row selects it")
		check(values() == "D4 y2", values())
		picker.yScale = 3
	end,
	[55] = function()
		check(picker.yScale == 1, "scale reset")
		local out = capturePrints(widget.newPickerWheel, { style = "resizable", width = "wide", rowHeight = 30.4,
			columns = { { labels = { "a" } } } })
		check(out == "WARNING: widget.newPickerWheel - for resizable construction, 'width' parameter must be specified as a positive integer; using default instead (320)\n"
			.. "WARNING: widget.newPickerWheel - for resizable construction, 'rowHeight' parameter must be a positive integer; using 30 instead", out)
		picker:removeSelf()
		check(#picker._columns == 0, "removing the picker removes its columns")
	end,
}

Runtime:addEventListener("enterFrame", function(event)
	local step = steps[event.frame]
	if step then step() end
end)

Runtime:addEventListener("system", function(event)
	if event.type ~= "applicationExit" then return end
	check.done()
end)
