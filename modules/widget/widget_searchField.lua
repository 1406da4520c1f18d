-- The search field widget: a rounded background with a magnifying glass, a
-- native text field and a cancel button that clears it.

local widget = require("widget")

local M = { _widgetName = "widget.newSearchField" }

-- An error naming the author's line: depth counts the steps between the
-- caller and M.new.
local function fail(message, depth)
	error("ERROR: " .. M._widgetName .. ": " .. message, 4 + (depth or 0))
end

local frame = widget._frame

-- The pieces' sizes, from the options, else the theme; each is required.
local function readSizes(opt, theme)
	local sizes = {
		edgeW = opt.edgeWidth or theme.edgeWidth,
		edgeH = opt.edgeHeight or theme.edgeHeight,
		glassW = opt.magnifyingGlassFrameWidth or theme.magnifyingGlassFrameWidth,
		glassH = opt.magnifyingGlassFrameHeight or theme.magnifyingGlassFrameHeight,
		cancelW = opt.cancelFrameWidth or theme.cancelFrameWidth,
		cancelH = opt.cancelFrameHeight or theme.cancelFrameHeight,
	}
	if not sizes.edgeW then fail("edgeFrameWidth expected, got nil", 1) end
	if not sizes.edgeH then fail("edgeFrameHeight expected, got nil", 1) end
	if not sizes.glassW then fail("magnifyingGlassFrameWidth expected, got nil", 1) end
	if not sizes.glassH then fail("magnifyingGlassFrameHeight expected, got nil", 1) end
	if not sizes.cancelW then fail("cancelFrameWidth expected, got nil", 1) end
	if not sizes.cancelH then fail("cancelFrameHeight expected, got nil", 1) end
	sizes.width = opt.width or 150
	sizes.fieldW = opt.textFieldWidth or theme.textFieldWidth
	sizes.fieldH = opt.textFieldHeight or theme.textFieldHeight
	return sizes
end

-- The rounded background in three pieces, the magnifying glass and the
-- hidden cancel button, in the view.
local function newPieces(view, sheet, opt, theme, sizes)
	local function piece(key, w, h)
		local image = display.newImageRect(view, sheet, frame(opt, theme, key), w, h)
		widget._setAnchor(image, 0)
		return image
	end
	local edgeW, width = sizes.edgeW, sizes.width
	local left = piece("leftFrame", edgeW, sizes.edgeH)
	local middle = piece("middleFrame", edgeW, sizes.edgeH)
	local right = piece("rightFrame", edgeW, sizes.edgeH)
	left.x = 0
	widget._setSize(middle, width)
	middle.x = edgeW
	right.x = edgeW + width
	local glass = piece("magnifyingGlassFrame", sizes.glassW, sizes.glassH)
	glass.x = widget.isSeven() and edgeW + 2 or edgeW
	local cancel = piece("cancelFrame", sizes.cancelW, sizes.cancelH)
	cancel.x = edgeW + width - sizes.cancelW + (opt.cancelButtonXOffset or 0)
	cancel.y = opt.cancelButtonYOffset or 0
	cancel.isVisible = false
	view._left, view._middle, view._right = left, middle, right
	view._magnifyingGlass, view._cancelButton = glass, cancel
	return glass, cancel
end

-- The native text field, whose typing shows the cancel button. Without one
-- (the runtime may not offer it) the search field is drawn without it
-- rather than failing.
local function newTextField(opt, sizes, cancel)
	if type(native.newTextField) ~= "function" then return nil end
	local ok, field = pcall(native.newTextField, 0, 0, sizes.fieldW, sizes.fieldH)
	local textField = ok and field or nil
	if not ok then
		print("WARNING: " .. M._widgetName .. ": no native text field: " .. tostring(field))
	end
	if not textField then return nil end
	local listener = opt.listener
	textField.isEditable = true
	textField.hasBackground = false
	textField.align = "left"
	textField.placeholder = opt.placeholder or ""
	function textField:userInput(event)
		if event.phase == "editing" then
			cancel.isVisible = type(event.text) == "string" and #event.text > 0
		elseif event.phase == "submitted" then
			native.setKeyboardFocus(nil)
		end
		if listener then listener(event) end
	end
	textField:addEventListener("userInput", textField)
	return textField
end

-- A tap or touch on the cancel button empties the field and hides it.
local function addClearing(cancel, field)
	local function clear(self, event)
		if event.name == "tap" or event.phase == "ended" then
			if field.textField then field.textField.text = "" end
			cancel.isVisible = false
		end
		return true
	end
	cancel.tap, cancel.touch = clear, clear
	cancel:addEventListener("tap", cancel)
	cancel:addEventListener("touch", cancel)
end

-- A native field does not follow the display: a timer moves it when the
-- widget moves. Returns the move, for the first placing.
local function followWidget(searchField, view, field, fieldX, fieldY, fieldW)
	local lastX, lastY
	local function place()
		local textField = field.textField
		if not textField then return end
		local cx, cy = view:localToContent(fieldX + fieldW * 0.5, fieldY)
		if cx ~= lastX or cy ~= lastY then
			textField.x, textField.y = cx, cy
			lastX, lastY = cx, cy
		end
	end
	if field.textField then
		searchField._fieldTimer = timer.performWithDelay(0.01, place, 0)
	end
	return place
end

local function addFinalize(searchField, field, ownsSheet)
	function searchField:_finalize()
		if self._fieldTimer then
			timer.cancel(self._fieldTimer)
			self._fieldTimer = nil
		end
		if field.textField then
			field.textField:removeSelf()
			field.textField = nil
			self._view._textField = nil
		end
		if ownsSheet then self._view._sheet = nil end
	end
end

function M.new(options, theme)
	local opt = options or {}
	local themeOptions = theme or {}
	widget._checkRequirements(opt, themeOptions, M._widgetName)
	local sizes = readSizes(opt, themeOptions)
	local searchField = widget._new({ id = opt.id or "widget_searchField", baseDir = opt.baseDir,
		widgetType = "searchField" })
	local sheet, ownsSheet = widget._newThemeSheet(opt, themeOptions)
	local view = display.newGroup()
	searchField:insert(view)
	local glass, cancel = newPieces(view, sheet, opt, themeOptions, sizes)
	local fieldX = glass.x + sizes.glassW + 4 + (opt.textFieldXOffset or 0)
	local fieldY = opt.textFieldYOffset or 0
	-- The text field while the widget holds it: the steps below share it.
	local field = { textField = newTextField(opt, sizes, cancel) }
	view._textField = field.textField
	addClearing(cancel, field)
	searchField._view = view
	local place = followWidget(searchField, view, field, fieldX, fieldY, sizes.fieldW)
	addFinalize(searchField, field, ownsSheet)
	widget._place(searchField, opt)
	place()
	return searchField
end

return M
