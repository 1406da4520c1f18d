-- Scrolling physics shared by the scroll view, the table view and the picker
-- wheel: dragging with a rubber band past the limits, momentum that decays by
-- friction after release, bounce back to the limits, the direction lock and
-- the scroll bar.
--
-- `view` is the scrolled group; the widget that owns it sets the `_...` fields
-- read here (sizes, paddings, flags, listener) and `_focusTarget`, the object
-- whose touch listener drives the scrolling.

local Prototype = require("OrvanePrototype")
local widget = require("widget")

local M = Prototype:newClass("widget_momentumScrolling")

M.scrollStopThreshold = 250
M._direction = nil
M._didSetLimits = false

-- Travel in pixels before a drag locks to an axis.
local LOCK_DISTANCE = 12
local BOUNCE_TIME = 400
local abs = math.abs

local function isGraphicsV1()
	return display.getDefault("graphicsCompatibility") == 1
end

local function clampVelocity(view)
	local max = view._maxVelocity
	if view._velocity > max then
		view._velocity = max
	elseif view._velocity < -max then
		view._velocity = -max
	end
end

local function dispatch(view, event)
	if view._listener then
		event.target = view._widget or view
		view._listener(event)
	end
end

local function sendStopped(view)
	dispatch(view, { phase = "stopped" })
end

function M._setLimits(view)
	local top, bottom = view._topPadding or 0, view._bottomPadding or 0
	local left, right = view._leftPadding or 0, view._rightPadding or 0
	M.bottomLimit = top
	M.upperLimit = -view._scrollHeight + view._height - bottom
	M.rightLimit = left
	M.leftLimit = -view._scrollWidth + view._width - right
	if isGraphicsV1() then
		M.bottomLimit = M.bottomLimit - view._height * 0.5
		M.upperLimit = M.upperLimit - view._height * 0.5
		M.rightLimit = M.rightLimit - view._width * 0.5
		M.leftLimit = M.leftLimit - view._width * 0.5
	end
	-- Each view keeps its own copy: several lists may coast at once.
	view._bottomLimit, view._upperLimit = M.bottomLimit, M.upperLimit
	view._rightLimit, view._leftLimit = M.rightLimit, M.leftLimit
	M._didSetLimits = true
end

local function cancelTween(view)
	if view._tween then
		transition.cancel(view._tween)
		view._tween = nil
	end
end

local function scrollBarMove(view)
	if view._scrollBar then
		view._scrollBar:move()
	end
end

local function fadeScrollBar(view)
	if view._scrollBar and view.autoHideScrollBar then
		view._scrollBar:hide()
	end
end

-- Where the view belongs on one axis: nil when it is within its limits.
local function verticalTarget(view)
	if view._isVerticalScrollingDisabled then return nil end
	local shorter = view._scrollHeight <= view._height and not view._isUsedInPickerWheel
	if view.y > view._bottomLimit or shorter then
		if view.y ~= view._bottomLimit then return view._bottomLimit, "top" end
	elseif view.y < view._upperLimit then
		return view._upperLimit, "bottom"
	end
end

local function horizontalTarget(view)
	if view._isHorizontalScrollingDisabled then return nil end
	if view.x > view._rightLimit or view._scrollWidth <= view._width then
		if view.x ~= view._rightLimit then return view._rightLimit end
	elseif view.x < view._leftLimit then
		return view._leftLimit
	end
end

-- Takes the view back within its limits: tweened with bounce, at once
-- without. Returns true when the view was outside them.
local function bounceBack(view, axis)
	local target, edge
	if axis == "horizontal" then
		target = horizontalTarget(view)
	else
		target, edge = verticalTarget(view)
	end
	if not target then return false end
	cancelTween(view)
	local bar = view._scrollBar
	local function done()
		view._tween = nil
		if bar and edge then bar:setPositionTo(edge) end
		fadeScrollBar(view)
		sendStopped(view)
	end
	if view.isBounceEnabled == false then
		if axis == "horizontal" then view.x = target else view.y = target end
		done()
		return true
	end
	local params = { time = BOUNCE_TIME, transition = easing.outQuad, onComplete = done }
	if axis == "horizontal" then params.x = target else params.y = target end
	view._tween = transition.to(view, params)
	return true
end

local function snapOtherAxis(view, axis)
	if axis == "vertical" then
		local target = horizontalTarget(view)
		if target then view.x = target end
	else
		local target = verticalTarget(view)
		if target then view.y = target end
	end
end

local function lockDirection(view, event)
	local dx = abs(event.x - view._startXPos)
	local dy = abs(event.y - view._startYPos)
	if dx <= LOCK_DISTANCE and dy <= LOCK_DISTANCE then return end
	if view._scrollBar and view._scrollHeight > view._height then
		view._scrollBar:show()
	end
	local horizontalOk = not view._isHorizontalScrollingDisabled
	local verticalOk = not view._isVerticalScrollingDisabled
	if dx > dy then
		view._moveDirection = horizontalOk and "horizontal" or (verticalOk and "vertical" or nil)
	else
		view._moveDirection = verticalOk and "vertical" or (horizontalOk and "horizontal" or nil)
	end
	if view._moveDirection then
		snapOtherAxis(view, view._moveDirection)
		-- The content follows the finger from where it went down.
		view._prevXPos, view._prevYPos = view._startXPos, view._startYPos
	end
end

local function dragVertical(view, event)
	local delta = event.y - view._prevYPos
	view._prevYPos = event.y
	if view.y > view._bottomLimit or view.y < view._upperLimit then
		view.y = view.y + delta * 0.5
	else
		view.y = view.y + delta
	end
	local sign = delta ~= 0 and delta or (view._prevDeltaY or 0)
	if sign < 0 then M._direction = "up" elseif sign > 0 then M._direction = "down" end
	if delta ~= 0 then view._prevDeltaY = delta end
	view._delta = delta
	if not view._isUsedInPickerWheel and view.isBounceEnabled == false then
		bounceBack(view, "vertical")
	end
	scrollBarMove(view)
end

local function dragHorizontal(view, event)
	local delta = event.x - view._prevXPos
	view._prevXPos = event.x
	if view.x > view._rightLimit or view.x < view._leftLimit then
		view.x = view.x + delta * 0.5
	else
		view.x = view.x + delta
	end
	local sign = delta ~= 0 and delta or (view._prevDeltaX or 0)
	if sign < 0 then M._direction = "left" elseif sign > 0 then M._direction = "right" end
	if delta ~= 0 then view._prevDeltaX = delta end
	view._delta = delta
	if not view._isUsedInPickerWheel and view.isBounceEnabled == false then
		bounceBack(view, "horizontal")
	end
end

local function began(view, event)
	view._startXPos, view._startYPos = event.x, event.y
	view._prevXPos, view._prevYPos = event.x, event.y
	view._prevX, view._prevY = 0, 0
	view._prevDeltaX, view._prevDeltaY = 0, 0
	view._delta, view._velocity, view._prevTime = 0, 0, 0
	view._timeHeld = event.time or system.getTimer()
	view._moveDirection = nil
	M._direction = nil
	view._trackVelocity = true
	view._updateRuntime = false
	view._hasHitTopLimit, view._hasHitBottomLimit = false, false
	view._hasHitLeftLimit, view._hasHitRightLimit = false, false
	M._setLimits(view)
	cancelTween(view)
	display.getCurrentStage():setFocus(view._focusTarget or view, event.id)
	view._isFocus = true
end

local function ended(view, event)
	view._updateRuntime = true
	view._lastTime = event.time or system.getTimer()
	view._trackVelocity = false
	local threshold = view.scrollStopThreshold or M.scrollStopThreshold
	if view._lastTime - (view._timeHeld or 0) > threshold then
		view._velocity = 0
	end
	-- A finger that turned back at the end throws the way it last moved.
	local delta = view._delta or 0
	if (delta < 0 and view._velocity > 0) or (delta > 0 and view._velocity < 0) then
		view._velocity = -view._velocity
	end
	display.getCurrentStage():setFocus(view._focusTarget or view, nil)
	view._isFocus = false
	local axis = view._moveDirection == "horizontal" and "horizontal" or "vertical"
	if bounceBack(view, axis) then
		view._velocity = 0
		view._updateRuntime = false
	end
end

function M._touch(view, event)
	local phase = event.phase
	if view._isUsedInPickerWheel and phase == "began" and view.parent and view.parent.parent then
		local wheel = view._pickerWheel or view.parent.parent
		if not widget._isWithinBounds(wheel, event) then
			display.getCurrentStage():setFocus(view._focusTarget or view, nil)
			view._isFocus = false
			bounceBack(view, "vertical")
			return true
		end
	end
	if phase == "began" then
		began(view, event)
	elseif view._isFocus then
		if phase == "moved" then
			if not view._moveDirection then
				lockDirection(view, event)
			end
			if view._moveDirection == "vertical" then
				dragVertical(view, event)
			elseif view._moveDirection == "horizontal" then
				dragHorizontal(view, event)
			end
		elseif phase == "ended" or phase == "cancelled" then
			ended(view, event)
		end
	end
	return true
end

local function trackVelocity(view, time)
	local dt = time - view._prevTime
	local axisY = view._moveDirection ~= "horizontal"
	local position = axisY and view.y or view.x
	if dt > 0 and view._prevTime > 0 then
		local previous = axisY and view._prevY or view._prevX
		local velocity = (position - previous) / dt
		if velocity ~= 0 then
			view._velocity = velocity
			clampVelocity(view)
		end
	end
	if axisY then view._prevY = position else view._prevX = position end
	view._prevTime = time
end

local function hitLimit(view, flag, direction, event)
	view._updateRuntime = false
	view[flag] = true
	bounceBack(view, view._moveDirection == "horizontal" and "horizontal" or "vertical")
	view._velocity = 0
	local limitEvent = { direction = direction, limitReached = true }
	if direction == "up" then
		limitEvent.phase = event.phase
		fadeScrollBar(view)
	end
	dispatch(view, limitEvent)
end

local function coast(view, event)
	local time = event.time
	local dt = time - (view._lastTime or time)
	view._lastTime = time
	if abs(view._velocity) < 0.01 then
		local wasMoving = view._velocity ~= 0
		view._velocity = 0
		view._updateRuntime = false
		if wasMoving then sendStopped(view) end
		fadeScrollBar(view)
		return
	end
	view._velocity = view._velocity * view._friction
	clampVelocity(view)
	if view._moveDirection == "horizontal" then
		view.x = view.x + view._velocity * dt
		if view.x > view._rightLimit then
			hitLimit(view, "_hasHitLeftLimit", "right", event)
		elseif view.x < view._leftLimit then
			hitLimit(view, "_hasHitRightLimit", "left", event)
		end
		return
	end
	view.y = view.y + view._velocity * dt
	scrollBarMove(view)
	if view.y > view._bottomLimit then
		hitLimit(view, "_hasHitTopLimit", "down", event)
	elseif view.y < view._upperLimit then
		hitLimit(view, "_hasHitBottomLimit", "up", event)
	end
end

function M._runtime(view, event)
	if view._trackVelocity then
		trackVelocity(view, event.time)
	elseif view._updateRuntime then
		coast(view, event)
	end
end

-- The scroll bar: three frames in the view's fixed group at its right edge.
local function newScrollBar(view, options)
	local opt = options or {}
	local theme = opt.theme or {}
	local sheet = opt.sheet
	if not sheet then
		sheet = widget._newThemeSheet({}, theme)
	end
	local function frameIndex(key)
		if opt[key] then return opt[key] end
		return widget._getFrameIndex(theme, theme[key])
	end
	local width = opt.frameWidth or theme.width or 2
	local cap = opt.frameHeight or theme.height or 2
	local bar = display.newGroup()
	local barHeight = math.max(24, 100 * view._height / math.max(view._scrollHeight, 1))
	local middleHeight = math.max(barHeight - 2 * cap, 1)
	local top, middle, bottom
	if sheet then
		top = display.newImageRect(bar, sheet, frameIndex("topFrame"), width, cap)
		middle = display.newImageRect(bar, sheet, frameIndex("middleFrame"), width, middleHeight)
		bottom = display.newImageRect(bar, sheet, frameIndex("bottomFrame"), width, cap)
	else
		top = widget._newRect(bar, 0, 0, width, cap)
		middle = widget._newRect(bar, 0, 0, width, middleHeight)
		bottom = widget._newRect(bar, 0, 0, width, cap)
		local grey = widget._color({ 0.5, 0.5, 0.5, 0.8 })
		for _, piece in ipairs({ top, middle, bottom }) do piece:setFillColor(unpack(grey)) end
	end
	top.y = cap * 0.5
	middle.y = cap + middleHeight * 0.5
	bottom.y = cap + middleHeight + cap * 0.5
	bar._barHeight = middleHeight + 2 * cap
	bar.x = view._width - width
	bar.alpha = 0

	function bar:move()
		local span = view._bottomLimit - view._upperLimit
		local fraction = 0
		if span > 0 then
			fraction = (view._bottomLimit - view.y) / span
		end
		fraction = math.min(math.max(fraction, 0), 1)
		self.y = fraction * (view._height - self._barHeight)
	end

	function bar:setPositionTo(edge)
		self.y = edge == "bottom" and (view._height - self._barHeight) or 0
	end

	function bar:show()
		if self._fade then
			transition.cancel(self._fade)
			self._fade = nil
		end
		self.alpha = 1
	end

	function bar:hide()
		if self._fade then transition.cancel(self._fade) end
		self._fade = transition.to(self, { alpha = 0, time = 400, transition = easing.outQuad,
			onComplete = function() self._fade = nil end })
	end

	return bar
end

function M.createScrollBar(view, options)
	local first = view._scrollBar == nil
	if view._scrollBar then
		view._scrollBar:removeSelf()
	end
	M._setLimits(view)
	local bar = newScrollBar(view, options)
	view._fixedGroup:insert(bar)
	view._scrollBar = bar
	if first then
		view.y = view._bottomLimit
	end
	bar:move()
	return bar
end

return M
