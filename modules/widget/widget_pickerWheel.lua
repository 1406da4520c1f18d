-- The picker wheel widget: side-by-side spinning columns of labels, each a
-- table view, under an overlay marking the middle row. A column's value is
-- the row that comes to rest in the middle.

local widget = require("widget")
local tableview = require("widget_tableview")

local M = { _widgetName = "widget.newPickerWheel" }

local VISIBLE_ROWS = 5
local SNAP_TIME = 200
local SELECT_TIME = 400

local function warn(message)
	print("WARNING: " .. M._widgetName .. " - " .. message)
end

local function colour(value, default)
	if value then return value end
	local copy = { unpack(default) }
	if display.getDefault("isByteColorRange") then
		widget._convertColorToV1(copy)
	end
	return copy
end

-- Width, row height and border padding of the resizable construction, each
-- checked with a warning and a fallback.
local function resizableSizes(opt)
	local width = 320
	if type(opt.width) ~= "number" then
		warn("for resizable construction, 'width' parameter must be specified as a positive integer; using default instead (320)")
	else
		width = math.abs(opt.width)
	end
	local rowHeight = 40
	if type(opt.rowHeight) ~= "number" then
		warn("for resizable construction, 'rowHeight' parameter must be specified as a positive integer; using default instead (40)")
	else
		rowHeight = math.abs(opt.rowHeight)
		local rounded = math.floor(rowHeight + 0.5)
		if rounded ~= rowHeight then
			warn("for resizable construction, 'rowHeight' parameter must be a positive integer; using " .. rounded .. " instead")
			rowHeight = rounded
		end
	end
	local padding = 0
	if opt.sheet and opt.borderPadding ~= nil then
		if type(opt.borderPadding) ~= "number" then
			warn("for resizable construction, 'borderPadding' parameter must be a number; using 0 instead")
		elseif opt.borderPadding < 0 then
			warn("for resizable construction, 'borderPadding' parameter must be a positive number; using 0 instead")
		else
			padding = opt.borderPadding
		end
	end
	return width, math.max(rowHeight, 1), padding
end

-- Columns with a width keep it; the others share what is left.
local function columnWidths(columns, total)
	local fixed, open = 0, 0
	for _, column in ipairs(columns) do
		if type(column.width) == "number" then fixed = fixed + column.width else open = open + 1 end
	end
	local share = open > 0 and math.max(total - fixed, 0) / open or 0
	local widths = {}
	for i, column in ipairs(columns) do
		widths[i] = type(column.width) == "number" and column.width or share
	end
	return widths
end

-- A frame the options name, else (unless the options bring their own sheet,
-- whose frames the theme's names do not index) the theme's frame.
local function frameIndex(opt, theme, key, altKey)
	if opt[key] then return opt[key] end
	if altKey and opt[altKey] then return opt[altKey] end
	if opt.sheet then return nil end
	local name = theme[key] or (altKey and theme[altKey])
	if name then return widget._getFrameIndex(theme, name) end
end

-- An image of a sheet frame at its own size, centred on (x, y).
local function newFrameImage(parent, sheet, index, x, y)
	local image = display.newImage(parent, sheet, index)
	if image then
		image.x, image.y = x, y
	end
	return image
end

-- The eight border pieces of the resizable construction at the picker's
-- edges, the corners at their frames' sizes and the sides stretched between
-- them; the middle piece fills the inside, behind the columns.
local BORDER_KEYS = { "topLeftFrame", "topMiddleFrame", "topRightFrame", "middleLeftFrame", "middleRightFrame",
	"bottomLeftFrame", "bottomMiddleFrame", "bottomRightFrame" }

local function newBorder(picker, sheet, frames, width, height)
	local group = display.newGroup()
	picker:insert(group)
	local pieces = {}
	for _, key in ipairs(BORDER_KEYS) do
		if frames[key] then
			pieces[key] = newFrameImage(group, sheet, frames[key], 0, 0)
		end
	end
	local function size(key)
		local piece = pieces[key]
		if piece then return piece.width, piece.height end
		return 0, 0
	end
	local function put(key, left, top, w, h)
		local piece = pieces[key]
		if not piece then return end
		widget._setSize(piece, math.max(w, 1), math.max(h, 1))
		piece.x, piece.y = left + piece.width * 0.5, top + piece.height * 0.5
	end
	local tlW, tlH = size("topLeftFrame")
	local trW, trH = size("topRightFrame")
	local blW, blH = size("bottomLeftFrame")
	local brW, brH = size("bottomRightFrame")
	local _, tmH = size("topMiddleFrame")
	local _, bmH = size("bottomMiddleFrame")
	local mlW = size("middleLeftFrame")
	local mrW = size("middleRightFrame")
	put("topLeftFrame", 0, 0, tlW, tlH)
	put("topRightFrame", width - trW, 0, trW, trH)
	put("bottomLeftFrame", 0, height - blH, blW, blH)
	put("bottomRightFrame", width - brW, height - brH, brW, brH)
	put("topMiddleFrame", tlW, 0, width - tlW - trW, tmH)
	put("bottomMiddleFrame", blW, height - bmH, width - blW - brW, bmH)
	put("middleLeftFrame", 0, tlH, mlW, height - tlH - blH)
	put("middleRightFrame", width - mrW, trH, mrW, height - trH - brH)
	picker._border = group
	return group
end

-- The default wheel is the size the theme's art is drawn for, its mask too.
local DEFAULT_WIDTH, DEFAULT_HEIGHT = 320, 222

-- Clips the columns with the theme's mask (or the options' own, as table
-- views take one), stretched over the picker. Without the file the columns
-- only clip themselves.
local function maskColumns(group, opt, theme, width, height)
	local file, baseDir = opt.maskFile, opt.baseDir
	if not file then
		file, baseDir = theme.maskFile or theme.mask, system.ResourceDirectory
	end
	if type(file) ~= "string" then
		return
	end
	if not widget._fileExists(file, baseDir) then
		warn("mask file '" .. file .. "' not found; the columns are not masked")
		return
	end
	group:setMask(graphics.newMask(file, baseDir or system.ResourceDirectory))
	group.maskX, group.maskY = width * 0.5, height * 0.5
	group.maskScaleX, group.maskScaleY = width / DEFAULT_WIDTH, height / DEFAULT_HEIGHT
	group._maskFile = file
end

-- Whether the options ask for the resizable construction and the theme
-- allows it.
local function isResizable(opt)
	if opt.style ~= "resizable" and opt.style ~= "resizeable" then
		return false
	end
	local themeName = widget.themeName
	if themeName == "widget_theme_ios" or themeName == "widget_theme_android" then
		warn("resizable construction is not compatible with the legacy widget theme '" .. themeName
			.. "'; please use a different theme or the default widget construction method")
		return false
	end
	return true
end

-- What the options and the theme ask for: the labels' font and colours, the
-- construction, and the sizes. The resizable picker is five rows of columns
-- and the padding round them; the default one is the theme's wheel (taller
-- when five rows need more), the columns in its middle.
local function readLook(opt, theme)
	local seven = widget.isSeven()
	local look = {
		font = opt.font or theme.font or (seven and native.systemFont or native.systemFontBold),
		fontSize = opt.fontSize or theme.fontSize or (seven and 20 or 22),
		fontColor = colour(opt.fontColor or theme.fontColor, { 0.6 }),
		fontColorSelected = colour(opt.fontColorSelected or theme.fontColorSelected, { 0 }),
		columnColor = colour(opt.columnColor or theme.columnColor, { 1 }),
		resizable = isResizable(opt),
	}
	local width, rowHeight, padding = DEFAULT_WIDTH, opt.rowHeight or 40, 0
	if look.resizable then
		width, rowHeight, padding = resizableSizes(opt)
	end
	local columnsHeight = rowHeight * VISIBLE_ROWS
	local height = look.resizable and columnsHeight + 2 * padding or math.max(DEFAULT_HEIGHT, columnsHeight)
	look.width, look.height, look.rowHeight, look.padding = width, height, rowHeight, padding
	look.columnsHeight, look.columnsTop = columnsHeight, (height - columnsHeight) * 0.5
	look.innerWidth = math.max(width - 2 * padding, 1)
	return look
end

-- The backdrop (the theme's background frame or the column colour) and, for
-- a resizable picker with its own sheet, the middle frame behind the columns.
local function addBackground(picker, sheet, opt, theme, look)
	local width, height = look.width, look.height
	local background = sheet and frameIndex(opt, theme, "backgroundFrame")
	local backdrop
	if background then
		backdrop = display.newImageRect(picker, sheet, background, width, height)
		backdrop.x, backdrop.y = width * 0.5, height * 0.5
	else
		backdrop = widget._newRect(picker, width * 0.5, height * 0.5, width, height)
		backdrop:setFillColor(unpack(look.columnColor))
	end
	picker._background = backdrop
	local middle = look.resizable and opt.sheet and opt.middleFrame
	if middle then
		local image = display.newImageRect(picker, sheet, middle, look.innerWidth, look.columnsHeight)
		image.x, image.y = width * 0.5, height * 0.5
	end
end

-- Labels in the selected row take fontColorSelected, the others fontColor.
local function recolour(column)
	local look = column._pickerLook
	for _, row in ipairs(column._view._rows) do
		local group = row._view
		if group and group._pickerLabel then
			group._pickerLabel:setFillColor(unpack(row.index == column._selected and look.fontColorSelected
				or look.fontColor))
		end
	end
end

-- Brings a row of a column to the middle and reports it.
local function select(picker, column, rowIndex, time)
	local count = #column._labels
	if count == 0 then return end
	rowIndex = math.min(math.max(rowIndex, 1), count)
	column._selected = rowIndex
	recolour(column)
	column:scrollToIndex(rowIndex, time)
	if picker._onValueSelected then
		picker._onValueSelected({ column = column._index, row = rowIndex, target = picker })
	end
end

-- The row under the middle once a column comes to rest.
local function snap(picker, column)
	local view = column._view
	local offset = (view._bottomLimit - view.y) / column._pickerLook.rowHeight
	select(picker, column, math.floor(offset + 0.5) + 1, SNAP_TIME)
end

-- A column's row: its label, aligned in the column with its padding.
local function renderRow(column, definition, width, event)
	local look = column._pickerLook
	local row = event.row
	local label = display.newText(row, tostring(column._labels[row.index] or ""), 0, 0, look.font, look.fontSize)
	label.y = look.rowHeight * 0.5
	local align, labelPadding = definition.align or "center", definition.labelPadding or 6
	if align == "left" then
		widget._setAnchor(label, 0)
		label.x = labelPadding
	elseif align == "right" then
		widget._setAnchor(label, 1)
		label.x = width - labelPadding
	else
		label.x = width * 0.5
	end
	label:setFillColor(unpack(row.index == column._selected and look.fontColorSelected or look.fontColor))
	row._pickerLabel = label
end

-- One column in the group: a table view of the labels, five rows high,
-- padded so that the first and last labels reach the middle, started at its
-- row.
local function newColumn(picker, group, definition, index, x, width, look)
	local rowHeight = look.rowHeight
	local column
	column = tableview.new({
		x = x + width * 0.5, y = look.height * 0.5,
		width = width, height = look.columnsHeight,
		topPadding = rowHeight * 2, bottomPadding = rowHeight * 2,
		rowHeight = rowHeight, noLines = true, hideScrollBar = true,
		backgroundColor = look.columnColor,
		onRowRender = function(event) renderRow(column, definition, width, event) end,
		onRowTouch = function(event)
			if event.phase == "tap" or event.phase == "release" then
				select(picker, column, event.row.index, SELECT_TIME)
			end
		end,
		listener = function(event)
			local view = column._view
			if event.phase == "stopped" then
				snap(picker, column)
			elseif event.phase == "ended" and view._moveDirection and view._velocity == 0 and not view._tween then
				snap(picker, column)
			end
		end,
	}, widget.theme and widget.theme.tableView)
	local labels = definition.labels or {}
	column._index = index
	column._labels = labels
	column._pickerLook = look
	column._selected = math.min(math.max(definition.startIndex or 1, 1), math.max(#labels, 1))
	column._view._isUsedInPickerWheel = true
	column._view._pickerWheel = picker
	group:insert(column)
	for _ in ipairs(labels) do
		column:insertRow({ rowHeight = rowHeight, rowColor = { default = look.columnColor, over = look.columnColor } })
	end
	column:scrollToIndex(column._selected, 0)
	return column
end

-- The columns side by side in one group, which the theme's mask clips
-- together, with the theme's separator between two.
local function addColumns(picker, sheet, opt, theme, look)
	local group = display.newGroup()
	picker:insert(group)
	picker._columnsGroup = group
	local columns = opt.columns or {}
	local widths = columnWidths(columns, look.width - 2 * look.padding)
	local x = look.padding
	for i, definition in ipairs(columns) do
		picker._columns[i] = newColumn(picker, group, definition, i, x, widths[i], look)
		x = x + widths[i]
		if sheet and i < #columns then
			local separator = frameIndex(opt, theme, "separatorFrame", "seperatorFrame")
			if separator then
				local line = display.newImageRect(picker, sheet, separator, 1, look.columnsHeight)
				line.x, line.y = x, look.height * 0.5
			end
		end
	end
	maskColumns(group, opt, theme, look.width, look.height)
end

-- Over the columns: the default construction lays the theme's overlay over
-- the whole wheel; the resizable one fades the outer rows instead. Both mark
-- the middle row's edges, and a resizable picker with its own sheet draws
-- its border.
local function addOverlay(picker, sheet, opt, theme, look)
	local width, rowHeight, top = look.width, look.rowHeight, look.columnsTop
	if not look.resizable then
		local overlay = frameIndex(opt, theme, "overlayFrame")
		if overlay then
			local image = display.newImageRect(picker, sheet, overlay, width, look.height)
			image.x, image.y = width * 0.5, look.height * 0.5
		end
	else
		for _, key in ipairs({ "topFadeFrame", "bottomFadeFrame" }) do
			local fade = frameIndex(opt, theme, key)
			if fade then
				local image = display.newImageRect(picker, sheet, fade, look.innerWidth, rowHeight * 2)
				image.x = width * 0.5
				image.y = key == "topFadeFrame" and top + rowHeight or top + look.columnsHeight - rowHeight
			end
		end
	end
	for _, key in ipairs({ "middleSpanTopFrame", "middleSpanBottomFrame" }) do
		local span = frameIndex(opt, theme, key)
		if span then
			local line = display.newImageRect(picker, sheet, span, look.innerWidth, 1)
			line.x = width * 0.5
			line.y = top + (key == "middleSpanTopFrame" and rowHeight * 2 or rowHeight * 3)
		end
	end
	if look.resizable and opt.sheet then
		for _, key in ipairs(BORDER_KEYS) do
			if opt[key] then
				newBorder(picker, sheet, opt, width, look.height)
				break
			end
		end
	end
end

-- The picker's methods, and the scale it keeps at 1 while it lives.
local function addMethods(picker)
	function picker:getValues()
		local values = {}
		for i, column in ipairs(self._columns) do
			values[i] = { value = column._labels[column._selected], index = column._selected }
		end
		return values
	end

	function picker:selectValue(columnIndex, rowIndex, snapNow)
		local column = self._columns[columnIndex]
		if not column then return end
		select(self, column, rowIndex, snapNow and 0 or SELECT_TIME)
	end

	local function enterFrame()
		if picker.xScale ~= 1 or picker.yScale ~= 1 then
			picker.xScale, picker.yScale = 1, 1
			print("WARNING: widget.newPickerWheel does not support scaling")
		end
	end
	Runtime:addEventListener("enterFrame", enterFrame)

	function picker:_finalize()
		Runtime:removeEventListener("enterFrame", enterFrame)
		for _, column in ipairs(self._columns) do
			column:removeSelf()
		end
		self._columns = {}
	end
end

function M.new(options, theme)
	local opt = options or {}
	local themeOptions = theme or {}
	widget._checkRequirements(opt, themeOptions, M._widgetName)
	local look = readLook(opt, themeOptions)
	local picker = widget._new({ id = opt.id or "widget_pickerWheel", baseDir = opt.baseDir, widgetType = "pickerWheel" })
	local sheet = widget._newThemeSheet(opt, themeOptions)
	picker._columns = {}
	picker._onValueSelected = opt.onValueSelected
	addBackground(picker, sheet, opt, themeOptions, look)
	addColumns(picker, sheet, opt, themeOptions, look)
	if sheet then
		addOverlay(picker, sheet, opt, themeOptions, look)
	end
	addMethods(picker)
	widget._place(picker, opt)
	return picker
end

return M
