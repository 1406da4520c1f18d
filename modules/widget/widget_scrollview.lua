-- The scroll view widget: a container that clips a view group the finger
-- scrolls, with momentum, bounce and a scroll bar (widget_momentumScrolling).
-- The table view builds its list on the same frame (`_newFrame`).

local widget = require("widget")
local momentum = require("widget_momentumScrolling")

local M = { _widgetName = "widget.newScrollView" }

local function copyEvent(event, target)
	local copy = {}
	for key, value in pairs(event) do copy[key] = value end
	copy.target = target
	copy.direction = momentum._direction
	return copy
end

local function option(value, default)
	if value == nil then return default end
	return value
end

-- The container, its background, the scrolled view and the fixed group
-- (scroll bar, pinned headers), with the options every scrolling widget
-- shares. Children of a container sit around its centre: the collector
-- starts at its top-left corner so that view.x, view.y 0 shows the content's
-- top-left. In graphics compatibility mode 1 the view's limits are half the
-- view further up and left, so the collector sits at the centre instead
-- (`_xOffset`, `_yOffset`: how far the collector sits from that corner).
function M._newFrame(opt, defaults)
	local width = opt.width or display.contentWidth
	local height = opt.height or display.contentHeight
	local frame = widget._newContainer({ width = width, height = height, id = opt.id or defaults.id,
		baseDir = opt.baseDir, widgetType = defaults.widgetType })

	local background = widget._newRect(frame, 0, 0, width, height)
	local white = display.getDefault("isByteColorRange") and 255 or 1
	local colour = opt.backgroundColor or { white, white, white, white }
	background:setFillColor(unpack(colour))
	-- Hidden, it still takes the touches that reach no content.
	background.isHitTestable = true
	frame._showBackground = not opt.hideBackground
	background.isVisible = frame._showBackground
	frame._background = background

	local collector = display.newGroup()
	frame:insert(collector)
	local view = display.newGroup()
	collector:insert(view)
	local fixed = display.newGroup()
	fixed.x, fixed.y = -width * 0.5, -height * 0.5
	frame:insert(fixed)
	frame._collectorGroup = collector
	frame._fixedGroup = fixed
	frame._view = view

	view._widget = frame
	view._focusTarget = frame
	view._fixedGroup = fixed
	view._width, view._height = width, height
	view._scrollWidth = math.max(opt.scrollWidth or width, width)
	view._scrollHeight = math.max(opt.scrollHeight or height, height)
	view._topPadding = opt.topPadding or 0
	view._bottomPadding = opt.bottomPadding or 0
	view._leftPadding = opt.leftPadding or 0
	view._rightPadding = opt.rightPadding or 0
	view._isHorizontalScrollingDisabled = opt.horizontalScrollDisabled == true
	view._isVerticalScrollingDisabled = opt.verticalScrollDisabled == true
	view._isLocked = opt.isLocked == true
		or (view._isHorizontalScrollingDisabled and view._isVerticalScrollingDisabled)
	view._listener = opt.listener
	view._friction = opt.friction or 0.972
	view._maxVelocity = opt.maxVelocity or 1.5
	view._velocity = 0
	view._hideScrollBar = opt.hideScrollBar == true
	view.scrollStopThreshold = opt.scrollStopThreshold or 250
	view.isBounceEnabled = option(opt.isBounceEnabled, true) ~= false
	view.autoHideScrollBar = option(opt.autoHideScrollBar, true) ~= false
	M._placeCollector(frame, width, height)
	momentum._setLimits(view)
	view.y = view._bottomLimit
	view.x = view._rightLimit
	return frame, view
end

function M._placeCollector(frame, width, height)
	local view = frame._view
	local v1 = display.getDefault("graphicsCompatibility") == 1
	view._xOffset = v1 and width * 0.5 or 0
	view._yOffset = v1 and height * 0.5 or 0
	frame._collectorGroup.x = view._xOffset - width * 0.5
	frame._collectorGroup.y = view._yOffset - height * 0.5
end

-- The scroll bar from the options or the theme, unless hidden.
function M._addScrollBar(view, opt)
	if view._hideScrollBar then return end
	local barOptions = opt.scrollBarOptions
	local themed = { theme = widget.theme and widget.theme.scrollBar }
	if type(barOptions) == "table" and barOptions.sheet then
		themed = barOptions
	end
	momentum.createScrollBar(view, themed)
	if not view.autoHideScrollBar then
		view._scrollBar.alpha = 1
	end
end

-- The frame handler every scrolling widget runs: momentum, the scale rule and
-- the scroll bar following the view.
function M._newEnterFrame(frame, warning, extra)
	local function enterFrame(event)
		if not frame.parent or frame._isRemoved then
			Runtime:removeEventListener("enterFrame", enterFrame)
			return
		end
		local view = frame._view
		momentum._runtime(view, event)
		if frame.xScale ~= 1 or frame.yScale ~= 1 then
			frame.xScale, frame.yScale = 1, 1
			print(warning)
		end
		if view._scrollBar and view._tween then
			view._scrollBar:move()
		end
		if extra then extra(event) end
	end
	Runtime:addEventListener("enterFrame", enterFrame)
	return enterFrame
end

function M._stopMotion(view)
	view._velocity = 0
	view._updateRuntime = false
	view._trackVelocity = false
	if view._tween then
		transition.cancel(view._tween)
		view._tween = nil
	end
end

-- Scroll-wheel events move the view within its limits.
function M._mouse(self, event)
	if not widget.mouseEventsEnabled or event.type ~= "scroll" then return false end
	local view = self._view
	momentum._setLimits(view)
	local y = view.y - (event.scrollY or 0)
	view.y = math.min(math.max(y, view._upperLimit), view._bottomLimit)
	if view._scrollBar then view._scrollBar:move() end
	return true
end

local function touch(self, event)
	local view = self._view
	if view._isLocked then
		if self._listener then self._listener(copyEvent(event, self)) end
		return true
	end
	momentum._touch(view, event)
	if view._listener then
		view._listener(copyEvent(event, self))
	end
	return true
end

-- What the scroll view holds: inserting and removing, where the content is
-- and how fast it moves, and the scroll area that follows it.
local function addContentMethods(scrollView, view)
	-- An object removed on its own gives its room back.
	local function adopt(object)
		local removeSelf = object.removeSelf
		object.removeSelf = function(o, ...)
			local result = removeSelf(o, ...)
			scrollView:updateScrollAreaSize()
			return result
		end
	end

	function scrollView:insert(a, b)
		local object = b or a
		if b then view:insert(a, b) else view:insert(a) end
		adopt(object)
		self:updateScrollAreaSize()
	end

	function scrollView:remove(objectOrIndex)
		local result = view:remove(objectOrIndex)
		self:updateScrollAreaSize()
		return result
	end

	function scrollView:getContentPosition()
		return view.x, view.y
	end

	function scrollView:getView()
		return view
	end

	function scrollView:getVelocity()
		return view._velocity
	end

	-- The scroll area is the content's extent (at least the view's size).
	function scrollView:updateScrollAreaSize()
		local bounds = view.numChildren > 0 and view.contentBounds
		if not bounds then return end
		local originX, originY = view:localToContent(0, 0)
		local width = bounds.xMax - originX
		local height = bounds.yMax - originY
		local explicit = self._options
		self:setScrollWidth(math.max(width, explicit.scrollWidth or 0))
		self:setScrollHeight(math.max(height, explicit.scrollHeight or 0))
	end
end

-- Scrolling by the game: to a position or an edge, a drag handed over, and
-- locks.
local function addScrollMethods(scrollView, view)
	function scrollView:scrollToPosition(options)
		local opt = options or {}
		M._stopMotion(view)
		local params = { time = opt.time or 400, transition = easing.inOutQuad, tag = "_widgetScrollTransition" }
		params.x, params.y = opt.x, opt.y
		params.onComplete = function()
			view._tween = nil
			if view._scrollBar then view._scrollBar:move() end
			if opt.onComplete then opt.onComplete() end
		end
		if params.time <= 0 then
			if opt.x then view.x = opt.x end
			if opt.y then view.y = opt.y end
			params.onComplete()
			return
		end
		view._tween = transition.to(view, params)
	end

	function scrollView:scrollTo(position, options)
		local opt = options or {}
		transition.cancel("_widgetScrollTransition")
		momentum._setLimits(view)
		local target = {
			top = { y = view._bottomLimit },
			bottom = { y = view._upperLimit },
			left = { x = view._rightLimit },
			right = { x = view._leftLimit },
		}
		local where = target[position]
		if not where then return end
		self:scrollToPosition({ x = where.x, y = where.y, time = opt.time, onComplete = opt.onComplete })
	end

	function scrollView:takeFocus(event)
		local target = event.target
		if target and target ~= self then
			display.getCurrentStage():setFocus(target, nil)
			target.isFocus = false
			target._isFocus = false
		end
		local began = {}
		for key, value in pairs(event) do began[key] = value end
		began.phase = "began"
		began.x, began.y = event.xStart or event.x, event.yStart or event.y
		began.target = self
		touch(self, began)
		-- The finger has already travelled: the move locks at once.
		local moved = {}
		for key, value in pairs(event) do moved[key] = value end
		moved.phase = "moved"
		moved.target = self
		touch(self, moved)
	end

	function scrollView:setIsLocked(isLocked, axis)
		if axis == "horizontal" then
			view._isHorizontalScrollingDisabled = isLocked
		elseif axis == "vertical" then
			view._isVerticalScrollingDisabled = isLocked
		else
			view._isLocked = isLocked
		end
	end
end

-- Sizes: the scroll area's and the view's.
local function addSizeMethods(scrollView, view)
	function scrollView:setScrollWidth(width)
		view._scrollWidth = math.max(width, view._width)
		momentum._setLimits(view)
	end

	function scrollView:setScrollHeight(height)
		view._scrollHeight = math.max(height, view._height)
		momentum._setLimits(view)
		if view._scrollBar then
			M._addScrollBar(view, self._options)
		end
	end

	function scrollView:setSize(width, height)
		self.width, self.height = width, height
		self._background.width, self._background.height = width, height
		M._placeCollector(self, width, height)
		self._fixedGroup.x, self._fixedGroup.y = -width * 0.5, -height * 0.5
		view._width, view._height = width, height
		self:setScrollWidth(view._scrollWidth)
		self:setScrollHeight(view._scrollHeight)
	end
end

local function addMethods(scrollView)
	local view = scrollView._view
	addContentMethods(scrollView, view)
	addScrollMethods(scrollView, view)
	addSizeMethods(scrollView, view)
	scrollView.mouse = M._mouse
end

function M.new(options)
	local opt = options or {}
	local scrollView, view = M._newFrame(opt, { id = "widget_scrollView", widgetType = "scrollView" })
	scrollView._options = { scrollWidth = opt.scrollWidth, scrollHeight = opt.scrollHeight,
		scrollBarOptions = opt.scrollBarOptions }
	scrollView._listener = opt.listener
	addMethods(scrollView)
	M._addScrollBar(view, opt)

	scrollView.touch = touch
	scrollView:addEventListener("touch", scrollView)
	if widget.mouseEventsEnabled then
		scrollView:addEventListener("mouse", scrollView)
	end
	local enterFrame = M._newEnterFrame(scrollView, "WARNING: widget.newScrollView does not support scaling")

	function scrollView:_finalize()
		self._isRemoved = true
		Runtime:removeEventListener("enterFrame", enterFrame)
		M._stopMotion(self._view)
		if self._view._isFocus then
			display.getCurrentStage():setFocus(self, nil)
		end
		if self._view._scrollBar and self._view._scrollBar._fade then
			transition.cancel(self._view._scrollBar._fade)
		end
	end

	local x, y = widget._calculatePosition(scrollView, opt)
	scrollView.x, scrollView.y = x, y
	return scrollView
end

return M
