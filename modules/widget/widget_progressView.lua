-- The progress view widget: a track of three frames and a fill of three
-- frames inside it, filled from 0 to 1.

local widget = require("widget")

local M = { _widgetName = "widget.newProgressView" }

local frame = widget._frame

local function piece(parent, sheet, index, w, h)
	local image = display.newImageRect(parent, sheet, index, w, h)
	widget._setAnchor(image, 0, 0)
	return image
end

-- The track and the fill's caps for the view's width.
local function layout(view)
	local outerW = view._fillOuterWidth
	view._outerLeft.x = 0
	view._outerMiddle.x = outerW
	widget._setSize(view._outerMiddle, math.max(view._width - 2 * outerW, 1))
	view._outerRight.x = view._width - outerW
	view._usable = view._width - 2 * outerW - 2 * view._fillXOffset
	view._innerLeft.x = outerW + view._fillXOffset
	view._innerMiddle.x = view._innerLeft.x + view._innerLeft.contentWidth
end

local function showFill(view, visible)
	view._innerLeft.isVisible = visible
	view._innerMiddle.isVisible = visible
	view._innerRight.isVisible = visible
end

local function setProgress(self, progress)
	local view = self._view
	if type(progress) ~= "number" or progress ~= progress then
		error("ERROR: " .. M._widgetName .. ": setProgress - progress (number) expected, got " .. tostring(progress), 2)
	end
	if progress > 1 then progress = 1 end
	if progress <= 0 then
		showFill(view, false)
		view._currentProgress = 0
		if not view._isAnimated then view._currentPercent = 0 end
		return
	end
	if progress < 0.01 then
		widget._setSize(view._innerMiddle, 1)
		view._innerMiddle.isVisible = false
		return
	end
	showFill(view, true)
	view._currentProgress = progress
	local width = view._usable * progress
	view._currentPercent = width
	local middle, right = view._innerMiddle, view._innerRight
	local rightX = math.floor(view._innerLeft.x + width + right.contentWidth)
	-- The fill's middle ends where the right cap begins.
	local middleWidth = math.max(rightX - right.contentWidth - middle.x, 1)
	if view._isAnimated then
		if view._transition then transition.cancel(view._transition) end
		if view._rightTransition then transition.cancel(view._rightTransition) end
		view._transition = transition.to(widget._sizeTweenTarget(middle), { width = middleWidth })
		view._rightTransition = transition.to(right, { x = rightX - right.contentWidth })
	else
		widget._setSize(middle, middleWidth)
		right.x = rightX - right.contentWidth
	end
end

local function getProgress(self)
	return self._view._currentProgress
end

local function resizeView(self, width)
	local view = self._view
	view._width = width
	layout(view)
	local progress = view._currentProgress
	view._currentProgress = 0
	if progress > 0 then
		local animated = view._isAnimated
		view._isAnimated = false
		setProgress(self, progress)
		view._isAnimated = animated
	else
		view._innerRight.x = view._innerLeft.x + view._innerLeft.contentWidth
	end
end

function M.new(options, theme)
	local opt = options or {}
	local themeOptions = theme or {}
	widget._checkRequirements(opt, themeOptions, M._widgetName)

	local progressView = widget._new({ id = opt.id or "widget_progressView", baseDir = opt.baseDir,
		widgetType = "progressView" })
	local sheet, ownsSheet = widget._newThemeSheet(opt, themeOptions)
	local view = display.newGroup()
	progressView:insert(view)

	local outerW = opt.fillOuterWidth or themeOptions.fillOuterWidth
	local outerH = opt.fillOuterHeight or themeOptions.fillOuterHeight
	local fillW = opt.fillWidth or themeOptions.fillWidth
	local fillH = opt.fillHeight or themeOptions.fillHeight
	view._fillXOffset = opt.fillXOffset or themeOptions.fillXOffset or 0
	view._fillYOffset = opt.fillYOffset or themeOptions.fillYOffset or 0
	view._fillOuterWidth = outerW
	view._width = opt.width or 150
	view._isAnimated = opt.isAnimated and true or false

	view._outerLeft = piece(view, sheet, frame(opt, themeOptions, "fillOuterLeftFrame"), outerW, outerH)
	view._outerMiddle = piece(view, sheet, frame(opt, themeOptions, "fillOuterMiddleFrame"), outerW, outerH)
	view._outerRight = piece(view, sheet, frame(opt, themeOptions, "fillOuterRightFrame"), outerW, outerH)
	view._innerLeft = piece(view, sheet, frame(opt, themeOptions, "fillInnerLeftFrame"), fillW, fillH)
	view._innerMiddle = piece(view, sheet, frame(opt, themeOptions, "fillInnerMiddleFrame"), fillW, fillH)
	view._innerRight = piece(view, sheet, frame(opt, themeOptions, "fillInnerRightFrame"), fillW, fillH)
	for _, inner in ipairs({ view._innerLeft, view._innerMiddle, view._innerRight }) do
		inner.y = view._fillYOffset + (outerH - fillH) * 0.5
	end
	view._currentProgress = 0
	view._currentPercent = 0
	layout(view)
	widget._setSize(view._innerMiddle, 1)
	view._innerRight.x = view._innerLeft.x + view._innerLeft.contentWidth
	showFill(view, false)
	progressView._view = view

	progressView.setProgress = setProgress
	progressView.getProgress = getProgress
	progressView.resizeView = resizeView
	function progressView:_finalize()
		local v = self._view
		if v._transition then transition.cancel(v._transition) end
		if v._rightTransition then transition.cancel(v._rightTransition) end
		if ownsSheet then v._sheet = nil end
	end

	widget._place(progressView, opt)
	return progressView
end

return M
