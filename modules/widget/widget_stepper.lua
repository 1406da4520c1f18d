-- The stepper widget: minus and plus halves that step a value once per press
-- and, while held, again and again, faster every few steps.

local widget = require("widget")

local M = { _widgetName = "widget.newStepper" }

local function fail(message)
	error("ERROR: " .. M._widgetName .. ": " .. message, 4)
end

local frame = widget._frame

local function restingSequence(view)
	if view._value >= view._maximumValue then
		return "noPlus"
	elseif view._value <= view._minimumValue then
		return "noMinus"
	end
	return "default"
end

local function cancelTimer(view)
	if view._timer then
		timer.cancel(view._timer)
		view._timer = nil
	end
end

-- One step in the direction of the touch at local x.
local function step(view, x)
	local increment = x >= 0
	local phase
	if increment then
		if view._value >= view._maximumValue then
			phase = "maxLimit"
		else
			view._value = view._value + 1
			phase = "increment"
		end
	else
		if view._value <= view._minimumValue then
			phase = "minLimit"
		else
			view._value = view._value - 1
			phase = "decrement"
		end
	end
	local sequence = (phase == "increment" and "plusActive") or (phase == "decrement" and "minusActive")
		or (phase == "maxLimit" and "noPlus") or "noMinus"
	view._sprite:setSequence(sequence)
	local stepper = view._stepper
	if view._onPress then
		view._onPress({ phase = phase, target = stepper, value = view._value,
			minimumValue = view._minimumValue, maximumValue = view._maximumValue })
	end
end

local function startTimer(view)
	if not view._timer then
		view._timer = timer.performWithDelay(view._interval, view, 0)
	end
end

function M.new(options, theme)
	local opt = options or {}
	local themeOptions = theme or {}
	widget._checkRequirements(opt, themeOptions, M._widgetName)

	local width = opt.width or themeOptions.width
	local height = opt.height or themeOptions.height
	if not width then fail("width expected, got nil") end
	if not height then fail("height expected, got nil") end

	local stepper = widget._new({ id = opt.id or "widget_stepper", baseDir = opt.baseDir, widgetType = "stepper" })
	local sheet, ownsSheet = widget._newThemeSheet(opt, themeOptions)
	local view = display.newSprite(stepper, sheet, {
		{ name = "default", frames = { frame(opt, themeOptions, "defaultFrame") } },
		{ name = "noMinus", frames = { frame(opt, themeOptions, "noMinusFrame") } },
		{ name = "noPlus", frames = { frame(opt, themeOptions, "noPlusFrame") } },
		{ name = "minusActive", frames = { frame(opt, themeOptions, "minusActiveFrame") } },
		{ name = "plusActive", frames = { frame(opt, themeOptions, "plusActiveFrame") } },
	})
	view.xScale, view.yScale = width / view.width, height / view.height
	-- The hit areas: the left half steps down, the right half up.
	local minus = widget._newRect(stepper, -width * 0.25, 0, width * 0.5, height)
	local plus = widget._newRect(stepper, width * 0.25, 0, width * 0.5, height)
	minus.isVisible, plus.isVisible = false, false
	minus.isHitTestable, plus.isHitTestable = true, true

	local state = {
		_stepper = stepper,
		_sprite = view,
		_value = opt.initialValue or 0,
		_minimumValue = opt.minimumValue or 0,
		_maximumValue = opt.maximumValue or math.huge,
		_onPress = opt.onPress,
		_baseInterval = opt.timerIncrementSpeed or 1000,
		_changeSpeedAtIncrement = opt.changeSpeedAtIncrement or 5,
		_count = 0,
	}
	state._interval = state._baseInterval
	if state._value >= state._maximumValue then
		state._value = state._maximumValue
	end
	view:setSequence(restingSequence(state))

	-- Each tick of the held press steps again; every few ticks the interval halves.
	function state:timer()
		self._count = self._count + 1
		if self._count >= self._changeSpeedAtIncrement then
			cancelTimer(self)
			self._interval = self._interval * 0.5
			self._count = 0
			startTimer(self)
		end
		step(self, self._lastX)
	end

	function stepper:touch(event)
		local phase = event.phase
		local x = self:contentToLocal(event.x, event.y)
		if phase == "began" then
			display.getCurrentStage():setFocus(self, event.id)
			self._isFocus = true
			state._lastX = x
			state._interval, state._count = state._baseInterval, 0
			step(state, x)
			startTimer(state)
		elseif self._isFocus then
			if phase == "moved" then
				if (x >= 0) ~= (state._lastX >= 0) then
					state._lastX = x
					step(state, x)
				end
			elseif phase == "ended" or phase == "cancelled" then
				cancelTimer(state)
				view:setSequence(restingSequence(state))
				display.getCurrentStage():setFocus(self, nil)
				self._isFocus = false
			end
		end
		return true
	end
	stepper:addEventListener("touch", stepper)
	stepper._view = view
	stepper._state = state

	function stepper:setValue(value)
		state._value = value
		view:setSequence(restingSequence(state))
	end
	function stepper:getValue()
		return state._value
	end
	function stepper:_finalize()
		cancelTimer(state)
		if self._isFocus then display.getCurrentStage():setFocus(self, nil) end
		if ownsSheet then view._sheet = nil end
	end

	widget._place(stepper, opt)
	return stepper
end

return M
