-- The table view under injected touches at 30 fps (args): rows rendered only
-- while visible, the row touch phases and their timings, the pinned category,
-- deletion and its warnings.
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

local rendered, touches = {}, {}
local tv = widget.newTableView{ left = 0, top = 0, width = 320, height = 400,
	onRowRender = function(e)
		rendered[#rendered + 1] = e.row.index
		local row = e.row
		local text = display.newText(row, "Row " .. row.index, 10, row.contentHeight * 0.5, native.systemFont, 14)
		text.anchorX = 0
	end,
	onRowTouch = function(e) touches[#touches + 1] = e.phase .. ":" .. e.row.index end,
}
for i = 1, 100 do
	tv:insertRow{ isCategory = (i == 1 or i == 31), params = { n = i } }
end
check(tv:getNumRows() == 100, "100 rows: " .. tv:getNumRows())
check(#rendered == 10 and rendered[1] == 1 and rendered[10] == 10, "only the ten visible rows rendered: " .. table.concat(rendered, ","))
check(tv:getRowAtIndex(3) ~= nil and tv:getRowAtIndex(3).params.n == 3 and tv:getRowAtIndex(11) == nil, "getRowAtIndex")
check(tv.id == "widget_tableView", "default id")

-- Half-transparent rows over a blue background: the background still shows.
local glass = widget.newTableView{ left = 0, top = 410, width = 320, height = 60, backgroundColor = { 0, 0, 1 } }
for i = 1, 3 do glass:insertRow{ rowColor = { default = { 1, 0, 0, 0.5 }, over = { 1, 0, 0, 0.5 } } } end

local sample = check.sample

local function visibleOnly()
	local view = tv._view
	local top, count = -view.y, 0
	for row in pairs(view._rendered) do
		count = count + 1
		if row.y + row._height <= top or row.y >= top + 400 then return false, "row " .. row.index .. " is outside" end
	end
	return count <= 11, count .. " rows have groups"
end

local function touchesText()
	local text = table.concat(touches, " ")
	touches = {}
	return text
end

local steps = {
	[6] = function()
		check(not tv._background.isVisible, "opaque rows over the whole list hide its background")
		local purple = sample(160, 430)
		check(purple and purple.r > 0.4 and purple.b > 0.4, "translucent rows show the background through them")
	end,
	[8] = function()
		check(touchesText() == "press:3 release:3", "a finger resting 133 ms: press then release, no tap")
	end,
	[14] = function()
		check(touchesText() == "tap:5", "a finger lifted after 66 ms taps only")
	end,
	[20] = function()
		check(touchesText() == "swipeLeft:5", "a 70 px horizontal flick swipes, no release")
	end,
	[25] = function()
		check(touchesText() == "press:3 cancelled:3", "a pressed row dragged 30 px is cancelled")
	end,
	[31] = function()
		local out = capturePrints(tv.deleteRow, tv, 20)
		check(out == "WARNING: A row cannot be deleted while the tableView is scrolling", "deleting while coasting warns: " .. out)
		check(tv:getNumRows() == 100, "and deletes nothing")
	end,
	[36] = function()
		local ok, why = visibleOnly()
		check(ok, "only visible rows have groups while coasting: " .. why)
		check(touchesText() == "", "scrolling touches no row: ")
	end,
	[215] = function()
		local ok, why = visibleOnly()
		check(ok, "only visible rows have groups at rest: " .. why)
		local view = tv._view
		check(view._velocity == 0 and view.y < -400, "the flick coasted and stopped: " .. view.y)
		local expected = view.y < -30 * 40 and 31 or 1
		check(view._currentCategory and view._currentCategory.index == expected, "the category above the top is pinned")
		for _, case in ipairs({
			{ function() tv:deleteRow(1) end, "WARNING: Deleting categories is not supported" },
			{ function() tv:deleteRow(500) end, "WARNING: Function 'deleteRow( 500 )' - Row does not exist" },
			{ function() tv:deleteRows(3) end, "WARNING: Function 'deleteRows()' accepts a table of row indexes as a parameter, for example 'tableView:deleteRows( { 1, 3, 5 } )'" },
			{ function() tv:deleteRows({}) end, "WARNING: Function 'deleteRows()' accepts a table with at least one row index as a parameter, for example 'tableView:deleteRows( { 1, 3, 5 } )'" },
		}) do
			local out = capturePrints(case[1])
			check(out == case[2], "warning: " .. out)
		end
		tv:scrollToIndex(3, 0)
		check(tv:getContentPosition() == -80 and tv:getRowAtIndex(3) ~= nil, "scrollToIndex at once")
		local out = capturePrints(function() tv:getRowAtIndex(3):setRowColor("red") end)
		check(out == "WARNING: Function 'row:setRowColor()' - options table with default/over tables expected, got string", out)
		tv:deleteRow(4)
		out = capturePrints(tv.deleteRow, tv, 6)
		check(out == "WARNING: A row cannot be deleted while another row's deletion animation is running", out)
	end,
	[250] = function()
		check(tv:getNumRows() == 99 and tv:getRowAtIndex(4).params.n == 5 and tv:getRowAtIndex(4).y == 120,
			"a deleted row's successors move up")
		tv:deleteRows({ 2, 3 }, { slideLeftTransitionTime = 0, slideUpTransitionTime = 0 })
		check(tv:getNumRows() == 97 and tv._view._rows[2].params.n == 5, "deleteRows at once")
		tv.xScale = 2
	end,
	[252] = function()
		check(tv.xScale == 1, "scale reset")
		tv:deleteAllRows()
		check(tv:getNumRows() == 0 and tv:getContentPosition() == 0, "deleteAllRows")
		tv:removeSelf()
		local out = capturePrints(tv.insertRow, tv, {})
		check(out == "WARNING: trying to insert a row into a non-existant tableView", out)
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
