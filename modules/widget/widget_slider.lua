-- The slider widget: a track of three frames, a fill and a handle dragged
-- along it; the value is a percentage from 0 to 100.

local widget = require("widget")

local rawset = rawset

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
	-- The slider's own fields are stored raw, as widget._new's.

	-- The track's pieces are placed by their top-left corners: made while
	-- the display's default anchors are that corner, they need no anchor of
	-- their own and stand at 0, 0, so only a place other than that is set.
	-- Mode 1 has reference points instead and sets everything.
	local isV1 = widget._isGraphicsV1()
	local restoreAnchors = widget._anchorDefaultsAtCorner()
	local function piece(key, w, h, x, y)
		local image = display.newImageRect(view, sheet, frame(opt, themeOptions, key), w, h)
		if isV1 then widget._setAnchor(image, 0, 0) end
		widget._placeNew(image, isV1, x, y)
		return image
	end

	if vertical then
		rawset(view, "_top", piece("topFrame", frameW, frameH, 0, 0))
		rawset(view, "_middle", piece("middleVerticalFrame", frameW, height - 2 * frameH, 0, frameH))
		rawset(view, "_bottom", piece("bottomFrame", frameW, frameH, 0, height - frameH))
		rawset(view, "_fill", piece("fillVerticalFrame", frameW, 1))
		widget._setAnchor(view._fill, nil, 1)
		rawset(view, "_height", height)
		rawset(view, "_layout", layoutVertical)
	else
		rawset(view, "_left", piece("leftFrame", frameW, frameH, 0, 0))
		rawset(view, "_middle", piece("middleFrame", width - 2 * frameW, frameH, frameW, 0))
		rawset(view, "_right", piece("rightFrame", frameW, frameH, width - frameW, 0))
		rawset(view, "_fill", piece("fillFrame", 1, frameH))
		rawset(view, "_width", width)
		rawset(view, "_layout", layoutHorizontal)
	end
	restoreAnchors()
	rawset(view, "_handle", display.newImageRect(view, sheet, frame(opt, themeOptions, "handleFrame"), handleW, handleH))
	if vertical then
		view._handle.x = frameW * 0.5
		view._fill.x = 0
	else
		view._handle.y = frameH * 0.5
		view._fill.y = 0
	end
	rawset(view, "_isVertical", vertical)
	rawset(view, "_currentPercent", value)
	view.value = math.round(value)
	rawset(view, "_listener", opt.listener)
	view:_layout(value)

	view.touch = touch
	view:addEventListener("touch", view)
	rawset(slider, "_view", view)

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
