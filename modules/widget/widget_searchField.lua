-- The search field widget: a rounded background with a magnifying glass, a
-- native text field and a cancel button that clears it.

local widget = require("widget")

local M = { _widgetName = "widget.newSearchField" }

local function fail(message)
	error("ERROR: " .. M._widgetName .. ": " .. message, 4)
end

local frame = widget._frame

function M.new(options, theme)
	local opt = options or {}
	local themeOptions = theme or {}
	widget._checkRequirements(opt, themeOptions, M._widgetName)

	local edgeW = opt.edgeWidth or themeOptions.edgeWidth
	local edgeH = opt.edgeHeight or themeOptions.edgeHeight
	local glassW = opt.magnifyingGlassFrameWidth or themeOptions.magnifyingGlassFrameWidth
	local glassH = opt.magnifyingGlassFrameHeight or themeOptions.magnifyingGlassFrameHeight
	local cancelW = opt.cancelFrameWidth or themeOptions.cancelFrameWidth
	local cancelH = opt.cancelFrameHeight or themeOptions.cancelFrameHeight
	if not edgeW then fail("edgeFrameWidth expected, got nil") end
	if not edgeH then fail("edgeFrameHeight expected, got nil") end
	if not glassW then fail("magnifyingGlassFrameWidth expected, got nil") end
	if not glassH then fail("magnifyingGlassFrameHeight expected, got nil") end
	if not cancelW then fail("cancelFrameWidth expected, got nil") end
	if not cancelH then fail("cancelFrameHeight expected, got nil") end

	local width = opt.width or 150
	local fieldW = opt.textFieldWidth or themeOptions.textFieldWidth
	local fieldH = opt.textFieldHeight or themeOptions.textFieldHeight

	local searchField = widget._new({ id = opt.id or "widget_searchField", baseDir = opt.baseDir,
		widgetType = "searchField" })
	local sheet, ownsSheet = widget._newThemeSheet(opt, themeOptions)
	local view = display.newGroup()
	searchField:insert(view)

	local function piece(key, w, h)
		local image = display.newImageRect(view, sheet, frame(opt, themeOptions, key), w, h)
		widget._setAnchor(image, 0)
		return image
	end
	local left = piece("leftFrame", edgeW, edgeH)
	local middle = piece("middleFrame", edgeW, edgeH)
	local right = piece("rightFrame", edgeW, edgeH)
	left.x = 0
	widget._setSize(middle, width)
	middle.x = edgeW
	right.x = edgeW + width
	local glass = piece("magnifyingGlassFrame", glassW, glassH)
	glass.x = widget.isSeven() and edgeW + 2 or edgeW
	local cancel = piece("cancelFrame", cancelW, cancelH)
	cancel.x = edgeW + width - cancelW + (opt.cancelButtonXOffset or 0)
	cancel.y = opt.cancelButtonYOffset or 0
	cancel.isVisible = false
	view._left, view._middle, view._right = left, middle, right
	view._magnifyingGlass, view._cancelButton = glass, cancel

	local listener = opt.listener
	local fieldX = glass.x + glassW + 4 + (opt.textFieldXOffset or 0)
	local fieldY = opt.textFieldYOffset or 0

	-- Without a native text field (the runtime may not offer one yet) the
	-- search field is drawn without it rather than failing.
	local textField
	if type(native.newTextField) == "function" then
		local ok, field = pcall(native.newTextField, 0, 0, fieldW, fieldH)
		textField = ok and field or nil
		if not ok then
			print("WARNING: " .. M._widgetName .. ": no native text field: " .. tostring(field))
		end
		if textField then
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
		end
	end
	view._textField = textField

	local function clear(self, event)
		if event.name == "tap" or event.phase == "ended" then
			if textField then textField.text = "" end
			cancel.isVisible = false
		end
		return true
	end
	cancel.tap, cancel.touch = clear, clear
	cancel:addEventListener("tap", cancel)
	cancel:addEventListener("touch", cancel)
	searchField._view = view

	-- A native field does not follow the display: move it when the widget moves.
	local lastX, lastY
	local function place()
		if not textField then return end
		local cx, cy = view:localToContent(fieldX + fieldW * 0.5, fieldY)
		if cx ~= lastX or cy ~= lastY then
			textField.x, textField.y = cx, cy
			lastX, lastY = cx, cy
		end
	end
	if textField then
		searchField._fieldTimer = timer.performWithDelay(0.01, place, 0)
	end

	function searchField:_finalize()
		if self._fieldTimer then
			timer.cancel(self._fieldTimer)
			self._fieldTimer = nil
		end
		if textField then
			textField:removeSelf()
			textField = nil
			self._view._textField = nil
		end
		if ownsSheet then self._view._sheet = nil end
	end

	widget._place(searchField, opt)
	place()
	return searchField
end

return M
