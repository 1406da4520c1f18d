-- The slider widget: a track of three frames, a fill and a handle dragged
-- along it; the value is a percentage from 0 to 100.

local widget = require("widget")

local M = { _widgetName = "widget.newSlider" }

local function fail(message)
	error("ERROR: " .. M._widgetName .. ": " .. message, 4)
end

local frame = widget._frame

local function sendEvent(view, phase)
	if view._listener then
		view._listener({ name = "sliderEvent", phase = phase, value = math.round(view._currentPercent), target = view })
	end
end

-- Horizontal: positions along x. Vertical: along y, the fill growing from the
-- bottom and the value counted from there.
local function layoutHorizontal(view, percent)
	local start = view._left.x + view._left.contentWidth
	local span = view._middle.contentWidth
	local fillWidth = span / 100 * percent
	if percent < 1 then
		widget._setSize(view._fill, 1)
		view._handle.x = start
	else
		widget._setSize(view._fill, fillWidth)
		view._handle.x = start + fillWidth
	end
	view._fill.x = start
end

local function layoutVertical(view, percent)
	local bottom = view._bottom.y
	local span = view._middle.contentHeight
	local fillHeight = span / 100 * percent
	if percent < 1 then
		widget._setSize(view._fill, nil, 1)
		view._handle.y = bottom
	else
		widget._setSize(view._fill, nil, fillHeight)
		view._handle.y = bottom - fillHeight
	end
	view._fill.y = bottom
end

local function touch(view, event)
	local phase = event.phase
	local handle = view._handle
	local vertical = view._isVertical
	local x, y = view:contentToLocal(event.x, event.y)
	if phase == "began" then
		local halfW, halfH = handle.contentWidth * 0.5, handle.contentHeight * 0.5
		local inside
		if vertical then
			inside = y > handle.y - halfH and y < handle.y + halfH
		else
			inside = x > handle.x - halfW and x < handle.x + halfW
		end
		if inside then
			display.getCurrentStage():setFocus(view, event.id)
			view._isFocus = true
			view._offset = vertical and (y - handle.y) or (x - handle.x)
		end
	elseif view._isFocus then
		if phase == "moved" then
			if vertical then
				local top = view._top.y + view._top.contentHeight
				local bottom = view._bottom.y
				local hy = math.min(math.max(y - view._offset, top), bottom)
				view._currentPercent = 100 - (hy - top) * 100 / (view._height - view._top.contentHeight - view._bottom.contentHeight)
			else
				local left = view._left.x + view._left.contentWidth
				local right = view._right.x
				local hx = math.min(math.max(x - view._offset, left), right)
				view._currentPercent = (hx - left) * 100 / (view._width - view._left.contentWidth - view._right.contentWidth)
			end
			view.value = math.round(view._currentPercent)
			view.parent.value = view.value
			view:_layout(view._currentPercent)
		elseif phase == "ended" or phase == "cancelled" then
			view.value = math.round(view._currentPercent)
			view.parent.value = view.value
			display.getCurrentStage():setFocus(view, nil)
			view._isFocus = false
		end
	end
	sendEvent(view, phase)
	return true
end

function M.new(options, theme)
	local opt = options or {}
	local themeOptions = theme or {}
	widget._checkRequirements(opt, themeOptions, M._widgetName)

	local orientation = opt.orientation or "horizontal"
	if orientation ~= "horizontal" and orientation ~= "vertical" then
		fail("Unexpected orientation widget.newSlider supports either 'horizontal' or 'vertical' for the orientation")
	end
	local vertical = orientation == "vertical"
	local width = opt.width or themeOptions.width or 200
	local height = opt.height or themeOptions.height or 200
	if not vertical and not width then fail("width expected, got nil") end
	if vertical and not height then fail("height expected, got nil") end
	local value = opt.value or 50
	value = math.min(math.max(value, 0), 100)

	local frameW = opt.frameWidth or themeOptions.frameWidth
	local frameH = opt.frameHeight or themeOptions.frameHeight
	local handleW = opt.handleWidth or themeOptions.handleWidth
	local handleH = opt.handleHeight or themeOptions.handleHeight

	local sheet, ownsSheet = widget._newThemeSheet(opt, themeOptions)
	local slider = widget._new({ id = opt.id or "widget_slider", baseDir = opt.baseDir, widgetType = "slider" })
	local view = display.newGroup()
	slider:insert(view)

	local function piece(key, w, h)
		local image = display.newImageRect(view, sheet, frame(opt, themeOptions, key), w, h)
		widget._setAnchor(image, 0, 0)
		return image
	end

	if vertical then
		view._top = piece("topFrame", frameW, frameH)
		view._middle = piece("middleVerticalFrame", frameW, height - 2 * frameH)
		view._bottom = piece("bottomFrame", frameW, frameH)
		view._fill = piece("fillVerticalFrame", frameW, 1)
		view._top.x, view._top.y = 0, 0
		view._middle.x, view._middle.y = 0, frameH
		view._bottom.x, view._bottom.y = 0, height - frameH
		widget._setAnchor(view._fill, nil, 1)
		view._height = height
		view._layout = layoutVertical
	else
		view._left = piece("leftFrame", frameW, frameH)
		view._middle = piece("middleFrame", width - 2 * frameW, frameH)
		view._right = piece("rightFrame", frameW, frameH)
		view._fill = piece("fillFrame", 1, frameH)
		view._left.x, view._left.y = 0, 0
		view._middle.x, view._middle.y = frameW, 0
		view._right.x, view._right.y = width - frameW, 0
		view._width = width
		view._layout = layoutHorizontal
	end
	view._handle = display.newImageRect(view, sheet, frame(opt, themeOptions, "handleFrame"), handleW, handleH)
	if vertical then
		view._handle.x = frameW * 0.5
		view._fill.x = 0
	else
		view._handle.y = frameH * 0.5
		view._fill.y = 0
	end
	view._isVertical = vertical
	view._currentPercent = value
	view.value = math.round(value)
	view._listener = opt.listener
	view:_layout(value)

	view.touch = touch
	view:addEventListener("touch", view)
	slider._view = view

	function slider:setValue(percent)
		local v = self._view
		v._currentPercent = math.min(math.max(percent, 0), 100)
		v.value = math.round(v._currentPercent)
		self.value = v.value
		v:_layout(v._currentPercent)
	end
	slider.value = view.value
	function slider:_finalize()
		local v = self._view
		if v._isFocus then display.getCurrentStage():setFocus(v, nil) end
		if ownsSheet then v._sheet = nil end
	end

	widget._place(slider, opt)
	return slider
end

return M
