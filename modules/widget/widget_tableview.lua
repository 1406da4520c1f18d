-- The table view widget: a vertically scrolling list of any number of rows,
-- of which only those inside the visible area have display objects. The game
-- draws a row when the list asks (onRowRender) and reacts to its touches
-- (onRowTouch). Scrolling is the scroll view's (widget_scrollview).

local widget = require("widget")
local momentum = require("widget_momentumScrolling")
local scrollview = require("widget_scrollview")

local M = { _widgetName = "widget.newtableView" }

local abs = math.abs
-- Vertical travel after which a touch on a row becomes a scroll.
local SCROLL_DISTANCE = 20
local SWIPE_DISTANCE = 50
local TAP_FLASH = 100

local defaultColours = {
	rowColor = { default = { 1, 1, 1, 1 }, over = { 0.85, 0.85, 0.85, 1 } },
	catColor = { default = { 0.96, 0.96, 0.96, 1 }, over = { 0.96, 0.96, 0.96, 1 } },
	lineColor = { 0.78, 0.78, 0.8, 1 },
}

-- The fallback colours in the game's colour range.
local function fallbackColour(name)
	local copy = {}
	for key, value in pairs(defaultColours[name]) do
		copy[key] = type(value) == "table" and { unpack(value) } or value
		if display.getDefault("isByteColorRange") then
			if type(value) == "table" then widget._convertColorToV1(copy[key]) else copy[key] = value * 255 end
		end
	end
	return copy
end

local function isOpaque(colour)
	if type(colour) ~= "table" then return false end
	local count = #colour
	if count == 0 then return false end
	local alpha = (count == 2 and colour[2]) or (count >= 4 and colour[4])
	if not alpha then return true end
	return alpha >= (display.getDefault("isByteColorRange") and 255 or 1)
end

local function hasOpaqueColours(row)
	return isOpaque(row._rowColor.default) and isOpaque(row._rowColor.over)
end

local function warn(message)
	print("WARNING: " .. message)
end

local function setFill(object, colour)
	if object and colour then object:setFillColor(unpack(colour)) end
end

-- The first row whose bottom lies below `y` (rows are in content order).
local function firstRowBelow(rows, y)
	local low, high = 1, #rows
	while low < high do
		local middle = math.floor((low + high) / 2)
		local row = rows[middle]
		if row.y + row._height > y then high = middle else low = middle + 1 end
	end
	return low
end

local function rowAt(view, contentX, contentY)
	local rows = view._rows
	if #rows == 0 then return nil end
	local _, y = view:contentToLocal(contentX, contentY)
	local row = rows[firstRowBelow(rows, y)]
	if row and y >= row.y and y < row.y + row._height then return row end
end

local function showSeparators(view, row, visible)
	if row._view and row._view._separator then row._view._separator.isVisible = visible end
	local above = view._rows[row.index - 1]
	if above and above._view and above._view._separator then above._view._separator.isVisible = visible end
end

local function sendRowTouch(view, row, phase)
	if view._onRowTouch and row._view then
		view._onRowTouch({ name = "rowTouch", phase = phase, target = row._view, row = row._view })
	end
end

-- Builds the display group of a row record: cell, separator, label, then the
-- game's own content through onRowRender.
local function newRowGroup(tableView, row, parent)
	local view = tableView._view
	local group = display.newGroup()
	parent:insert(group)
	local cell = widget._newRect(group, 0, 0, row._width, row._height)
	widget._setAnchor(cell, 0, 0)
	setFill(cell, row._rowColor.default)
	group._cell = cell
	if not row._noLines then
		local left, right = tableView._separatorLeft, tableView._separatorRight
		local line = widget._newRect(group, left, row._height - 1, math.max(row._width - left - right, 1), 1)
		widget._setAnchor(line, 0, 0)
		setFill(line, row._lineColor)
		group._separator = line
	end
	if row._label then
		local text = display.newText(group, tostring(row._label), 0, 0, native.systemFont, 16)
		text.x, text.y = 15, row._height * 0.5
		widget._setAnchor(text, 0)
		text:setFillColor(0)
		group._label = text
	end
	group.index, group.id, group.params, group.isCategory = row.index, row.id, row.params, row.isCategory
	group._row = row

	function group:setRowColor(colours)
		if type(colours) ~= "table" or type(colours.default) ~= "table" or type(colours.over) ~= "table" then
			warn("Function 'row:setRowColor()' - options table with default/over tables expected, got " .. type(colours))
			return
		end
		row._rowColor = colours
		row._opaque = hasOpaqueColours(row)
		setFill(self._cell, colours.default)
	end

	function group:tap(event)
		if row._cannotTap or not view._permitRowTouches or row.isCategory or not row._view then return true end
		setFill(cell, row._rowColor.over)
		timer.performWithDelay(TAP_FLASH, function()
			if row._view == group then setFill(cell, row._rowColor.default) end
		end)
		sendRowTouch(view, row, "tap")
		return true
	end
	group:addEventListener("tap", group)

	if view._onRowRender then
		view._onRowRender({ name = "rowRender", row = group, target = tableView })
	end
	return group
end

local function renderRow(tableView, row)
	local view = tableView._view
	local group = newRowGroup(tableView, row, view)
	group.y = row.y
	row._view = group
	view._rendered[row] = true
end

local function unrenderRow(view, row)
	if row._view then
		if view._pressedRow == row then view._pressedRow = nil end
		row._view:removeSelf()
		row._view = nil
	end
	view._rendered[row] = nil
end

-- The category above the visible top stays pinned at the top of the list.
local function updateCategory(tableView, top)
	local view = tableView._view
	-- The last category above top: categories are in row order, so a binary
	-- search keeps the frame's cost flat in the number of rows.
	local categories = view._categories
	local low, high = 1, #categories
	while low <= high do
		local middle = math.floor((low + high) / 2)
		if categories[middle].y < top then low = middle + 1 else high = middle - 1 end
	end
	local current = categories[high]
	if current == view._currentCategory then return end
	if view._categoryGroup then
		view._categoryGroup:removeSelf()
		view._categoryGroup = nil
	end
	view._currentCategory = current
	if current then
		view._categoryGroup = newRowGroup(tableView, current, tableView._fixedGroup)
		view._categoryGroup.y = view._topPadding
		if view._scrollBar then view._scrollBar:toFront() end
	end
end

-- Gives the rows inside the visible area their groups and takes them from
-- the rows that left it.
local function updateVisible(tableView)
	local view = tableView._view
	local rows = view._rows
	local top = -view.y - view._yOffset
	local bottom = top + view._height
	local first = #rows > 0 and firstRowBelow(rows, top) or 1
	local last = first - 1
	while rows[last + 1] and rows[last + 1].y < bottom do last = last + 1 end
	for row in pairs(view._rendered) do
		if row.index < first or row.index > last or rows[row.index] ~= row then
			unrenderRow(view, row)
		end
	end
	for i = first, last do
		local row = rows[i]
		if not row._view then renderRow(tableView, row) end
	end
	if view._numCategories > 0 then
		updateCategory(tableView, top)
	end
	-- Opaque rows over the whole view hide the background: drawing it as
	-- well would cost a screen of fill each frame.
	local covered = last >= first and rows[first].y <= top and rows[last].y + rows[last]._height >= bottom
		and not view._isDeletingRow
	for i = first, covered and last or 0 do
		local row = rows[i]
		if not row._opaque or row._width < view._width or row._view.x ~= 0 then
			covered = false
			break
		end
	end
	tableView._background.isVisible = tableView._showBackground and not covered
end

local function setContentHeight(tableView, height)
	local view = tableView._view
	view._contentHeight = height
	if view._isUsedInPickerWheel then
		view._scrollHeight = height
	else
		view._scrollHeight = math.max(height, view._height)
	end
	momentum._setLimits(view)
	view._scrollBarDirty = true
end

local function reindex(view, from)
	local rows = view._rows
	local y = from > 1 and (rows[from - 1].y + rows[from - 1]._height) or 0
	for i = from, #rows do
		local row = rows[i]
		row.index, row.y = i, y
		if row._view then row._view.index = i end
		y = y + row._height
	end
	view._numberOfRows = #rows
end

local function rebuildCategories(view)
	view._categories = {}
	for _, row in ipairs(view._rows) do
		if row.isCategory then view._categories[#view._categories + 1] = row end
	end
	view._numCategories = #view._categories
end

local function isScrolling(view)
	return (view._updateRuntime and view._velocity ~= 0) or view._tween ~= nil
		or (view._isFocus and view._isScrolling)
end

local function pressRow(view, time)
	local row = view._targetRow
	if not view._initialTouch or view._pressedRow or not view._permitRowTouches then return end
	if not row or row.isCategory or not row._view then return end
	if time - view._timeHeld < view._rowTouchDelay then return end
	view._pressedRow = row
	setFill(row._view._cell, row._rowColor.over)
	showSeparators(view, row, false)
	sendRowTouch(view, row, "press")
end

local function unpress(view, row)
	if row._view then setFill(row._view._cell, row._rowColor.default) end
	showSeparators(view, row, true)
end

local function touchBegan(view, event)
	view._timeHeld = event.time
	view._initialTouch = true
	view._isScrolling = false
	view._pressedRow = nil
	local moving = abs(view._velocity or 0) > 0.05
	local atLimit = view._hasHitTopLimit or view._hasHitBottomLimit
	view._permitRowTouches = not moving or atLimit
	if atLimit then view._velocity = 0 end
	momentum._touch(view, event)
	view._targetRow = rowAt(view, event.x, event.y)
	if view._targetRow then view._targetRow._cannotTap = false end
end

local function touchEnded(view, event)
	view._initialTouch = false
	local wasScrolling = view._isScrolling
	momentum._touch(view, event)
	view._isScrolling = false
	local row = view._targetRow
	view._targetRow = nil
	if wasScrolling or not row or not view._permitRowTouches then return end
	local pressed = view._pressedRow == row
	view._pressedRow = nil
	local dx = event.x - (event.xStart or event.x)
	local dy = event.y - (event.yStart or event.y)
	if abs(view._velocity) < 0.01 and abs(dx) > abs(dy) and abs(dx) > SWIPE_DISTANCE and not row.isCategory then
		if pressed then unpress(view, row) end
		row._cannotTap = true
		sendRowTouch(view, row, dx < 0 and "swipeLeft" or "swipeRight")
	elseif pressed then
		unpress(view, row)
		row._cannotTap = true
		sendRowTouch(view, row, "release")
	end
end

local function touch(self, event)
	local view = self._view
	local phase = event.phase
	if phase == "began" then
		touchBegan(view, event)
	elseif view._isFocus then
		if phase == "moved" then
			if not view._isScrolling and abs(event.y - (event.yStart or event.y)) > SCROLL_DISTANCE then
				view._isScrolling = true
				view._initialTouch = false
				local pressed = view._pressedRow
				if pressed then
					view._pressedRow = nil
					unpress(view, pressed)
					sendRowTouch(view, pressed, "cancelled")
				end
			end
			-- A locked list keeps its row touches but does not move.
			if view._isScrolling and not view._isLocked then
				momentum._touch(view, event)
			end
		elseif phase == "ended" or phase == "cancelled" then
			touchEnded(view, event)
		end
	end
	if view._listener then
		local copy = {}
		for key, value in pairs(event) do copy[key] = value end
		copy.target, copy.direction = self, momentum._direction
		view._listener(copy)
	end
	return true
end

local function finishDeletion(tableView, removed, slideUpTime)
	local view = tableView._view
	local lowest = math.huge
	for _, row in ipairs(removed) do
		unrenderRow(view, row)
		lowest = math.min(lowest, row.index)
		if view._currentCategory == row then view._currentCategory = nil end
	end
	local kept = {}
	for _, row in ipairs(view._rows) do
		if not row._deleted then kept[#kept + 1] = row end
	end
	view._rows = kept
	reindex(view, math.min(lowest, #kept + 1))
	setContentHeight(tableView, #kept > 0 and (kept[#kept].y + kept[#kept]._height) or 0)
	if view.y < view._upperLimit then view.y = view._upperLimit end
	local function done()
		view._isDeletingRow = false
		view._deletionTimer = nil
		updateVisible(tableView)
	end
	-- Rows already shown slide up to their new places.
	for row in pairs(view._rendered) do
		if row._view and row._view.y ~= row.y then
			if slideUpTime > 0 then
				transition.to(row._view, { y = row.y, time = slideUpTime, transition = easing.outQuad })
			else
				row._view.y = row.y
			end
		end
	end
	if slideUpTime > 0 then
		view._deletionTimer = timer.performWithDelay(slideUpTime, done)
	else
		done()
	end
end

local function deleteRecords(tableView, records, options)
	local view = tableView._view
	local opt = options or {}
	local slideLeft = opt.slideLeftTransitionTime or 500
	local slideUp = opt.slideUpTransitionTime or 500
	view._isDeletingRow = true
	for _, row in ipairs(records) do
		row._deleted = true
		if row._view and slideLeft > 0 then
			transition.to(row._view, { x = -row._width, time = slideLeft, transition = easing.outQuad })
		end
	end
	if slideLeft > 0 then
		view._deletionTimer = timer.performWithDelay(slideLeft, function()
			finishDeletion(tableView, records, slideUp)
		end)
	else
		finishDeletion(tableView, records, slideUp)
	end
end

local function canDelete(view)
	if isScrolling(view) then
		warn("A row cannot be deleted while the tableView is scrolling")
		return false
	end
	if view._isDeletingRow then
		warn("A row cannot be deleted while another row's deletion animation is running")
		return false
	end
	return true
end

-- Rows: inserting one (drawn at once when it shows), deleting some or all.
local function addRowMethods(tableView, view)
	function tableView:insertRow(options)
		if self._isRemoved then
			warn("trying to insert a row into a non-existant tableView")
			return
		end
		local opt = options or {}
		local colours = self._colours
		local isCategory = opt.isCategory == true
		local index = #view._rows + 1
		local last = view._rows[index - 1]
		local row = {
			id = opt.id or index,
			index = index,
			isCategory = isCategory,
			params = opt.params,
			_rowColor = opt.rowColor or (isCategory and colours.catColor or colours.rowColor),
			_lineColor = opt.lineColor or colours.lineColor,
			_noLines = view._noLines,
			_width = view._rowWidth,
			_height = opt.rowHeight or view._defaultRowHeight,
			_label = opt.label,
			y = last and (last.y + last._height) or 0,
		}
		row._opaque = hasOpaqueColours(row)
		view._rows[index] = row
		view._numberOfRows = index
		if isCategory then
			view._numCategories = view._numCategories + 1
			view._categories[view._numCategories] = row
		end
		setContentHeight(self, row.y + row._height)
		local top = -view.y - view._yOffset
		if row.y < top + view._height and row.y + row._height > top then
			renderRow(self, row)
		end
		return row
	end

	function tableView:deleteRow(rowOrIndex)
		local index = type(rowOrIndex) == "table" and rowOrIndex.index or rowOrIndex
		if not canDelete(view) then return end
		local row = view._rows[index]
		if not row then
			warn("Function 'deleteRow( " .. tostring(index) .. " )' - Row does not exist")
			return
		end
		if row.isCategory then
			warn("Deleting categories is not supported")
			return
		end
		deleteRecords(self, { row })
	end

	function tableView:deleteRows(indexes, animationOptions)
		if type(indexes) ~= "table" then
			warn("Function 'deleteRows()' accepts a table of row indexes as a parameter, for example 'tableView:deleteRows( { 1, 3, 5 } )'")
			return
		end
		if #indexes == 0 then
			warn("Function 'deleteRows()' accepts a table with at least one row index as a parameter, for example 'tableView:deleteRows( { 1, 3, 5 } )'")
			return
		end
		if not canDelete(view) then return end
		local records, seen = {}, {}
		for _, index in ipairs(indexes) do
			local row = view._rows[index]
			if not row then
				warn("Function 'deleteRows()' on 'rowIndex' " .. tostring(index) .. " - Row does not exist")
			elseif row.isCategory then
				warn("Function 'deleteRows()' on 'rowIndex' " .. tostring(index) .. " - Deleting categories is not supported")
			elseif not seen[row] then
				seen[row] = true
				records[#records + 1] = row
			end
		end
		if #records > 0 then deleteRecords(self, records, animationOptions) end
	end

	function tableView:deleteAllRows()
		for row in pairs(view._rendered) do unrenderRow(view, row) end
		if view._categoryGroup then
			view._categoryGroup:removeSelf()
			view._categoryGroup = nil
		end
		view._rows, view._categories = {}, {}
		view._numberOfRows, view._numCategories, view._currentCategory = 0, 0, nil
		scrollview._stopMotion(view)
		setContentHeight(self, 0)
		view.y = view._bottomLimit
	end
end

-- Scrolling by the game: to a row or a position, the rows shown once there.
local function addScrollMethods(tableView, view)
	local function scrollViewTo(y, time, onComplete)
		scrollview._stopMotion(view)
		local function done()
			view._tween = nil
			if view._scrollBar then view._scrollBar:move() end
			updateVisible(tableView)
			if onComplete then onComplete() end
		end
		if not time or time <= 0 then
			view.y = y
			done()
			return
		end
		view._tween = transition.to(view, { y = y, time = time, transition = easing.outQuad, onComplete = done })
	end

	function tableView:scrollToIndex(index, time, onComplete)
		local row = view._rows[index]
		if not row then return end
		momentum._setLimits(view)
		local y = view._bottomLimit - row.y
		if not view._isUsedInPickerWheel then
			y = math.max(math.min(y, view._bottomLimit), math.min(view._upperLimit, view._bottomLimit))
		end
		scrollViewTo(y, time or 400, onComplete)
	end

	function tableView:scrollToY(options)
		local opt = options or {}
		scrollViewTo(opt.y or 0, opt.time or 400, opt.onComplete)
	end

	function tableView:getContentPosition()
		return view.y
	end
end

-- The rows asked for, drawn again, locked; the view's own insert and the
-- mouse wheel.
local function addViewMethods(tableView, view)
	function tableView:getNumRows()
		return #view._rows
	end

	function tableView:getRowAtIndex(index)
		local row = view._rows[index]
		return row and row._view or nil
	end

	function tableView:reloadData()
		for row in pairs(view._rendered) do unrenderRow(view, row) end
		updateVisible(self)
	end

	function tableView:setIsLocked(isLocked)
		view._isLocked = isLocked
	end

	function tableView:insert(...)
		return view:insert(...)
	end

	function tableView:mouse(event)
		local result = scrollview._mouse(self, event)
		updateVisible(self)
		return result
	end
end

local function addMethods(tableView)
	local view = tableView._view
	addRowMethods(tableView, view)
	addScrollMethods(tableView, view)
	addViewMethods(tableView, view)
end

function M.new(options, theme)
	local opt = options or {}
	local themeOptions = theme or {}
	local themeColours = themeOptions.colours or {}
	local tableView, view = scrollview._newFrame(opt, { id = "widget_tableView", widgetType = "tableView" })
	tableView._colours = {
		rowColor = themeColours.rowColor or fallbackColour("rowColor"),
		catColor = themeColours.catColor or fallbackColour("catColor"),
		lineColor = themeColours.lineColor or fallbackColour("lineColor"),
	}
	tableView._separatorLeft = themeOptions.separatorLeftPadding or 16
	tableView._separatorRight = themeOptions.separatorRightPadding or 2

	view._isHorizontalScrollingDisabled = true
	view._isVerticalScrollingDisabled = opt.verticalScrollDisabled == true
	view._isLocked = opt.isLocked == true or view._isVerticalScrollingDisabled
	view._rows, view._categories, view._rendered = {}, {}, {}
	view._numberOfRows, view._numCategories = 0, 0
	view._noLines = opt.noLines == true
	view._rowWidth = opt.rowWidth or view._width
	view._defaultRowHeight = opt.rowHeight or 40
	view._rowTouchDelay = opt.rowTouchDelay or 110
	view._onRowRender, view._onRowUpdate, view._onRowTouch = opt.onRowRender, opt.onRowUpdate, opt.onRowTouch
	view._permitRowTouches = true
	view._scrollHeight = view._height
	view._contentHeight = 0
	tableView._options = { scrollBarOptions = opt.scrollBarOptions }
	addMethods(tableView)
	scrollview._addScrollBar(view, opt)

	tableView.touch = touch
	tableView:addEventListener("touch", tableView)
	if widget.mouseEventsEnabled then
		tableView:addEventListener("mouse", tableView)
	end

	local enterFrame = scrollview._newEnterFrame(tableView, "WARNING: widget.newtableView does not support scaling",
		function(event)
			pressRow(view, event.time)
			if view._scrollBarDirty then
				view._scrollBarDirty = false
				if view._scrollBar then
					local alpha = view._scrollBar.alpha
					scrollview._addScrollBar(view, opt)
					view._scrollBar.alpha = alpha
				end
			end
			updateVisible(tableView)
		end)

	function tableView:_finalize()
		self._isRemoved = true
		Runtime:removeEventListener("enterFrame", enterFrame)
		scrollview._stopMotion(view)
		if view._deletionTimer then timer.cancel(view._deletionTimer) end
		if view._isFocus then
			display.getCurrentStage():setFocus(self, nil)
		end
		for row in pairs(view._rendered) do unrenderRow(view, row) end
	end

	local x, y = widget._calculatePosition(tableView, opt)
	tableView.x, tableView.y = x, y
	return tableView
end

return M
