-- The switch widget: an on/off switch with a sliding handle, a radio button
-- or a checkbox.

local widget = require("widget")

local rawset = rawset

local M = { _widgetName = "widget.newSwitch" }

local function fail(message, level)
	error("ERROR: " .. M._widgetName .. ": " .. message, level or 4)
end

local frame = widget._frame

-- Listener calls as for buttons: onPress on "began", onRelease on "ended",
-- or onEvent for every phase.
local function dispatch(switch, event)
	event.target = switch
	local phase = event.phase
	if switch._onEvent then
		switch._onEvent(event)
	elseif phase == "began" and switch._onPress then
		switch._onPress(event)
	elseif phase == "ended" and switch._onRelease then
		switch._onRelease(event)
	end
end

-- Radio and checkbox --------------------------------------------------------

local function showToggle(switch)
	switch._onImage.isVisible = switch.isOn
	switch._offImage.isVisible = not switch.isOn
end

local function setToggleState(switch, isOn)
	switch.isOn = isOn
	showToggle(switch)
end

local function toggleTouch(switch, event)
	if event.phase == "began" then
		if switch._style == "checkbox" then
			setToggleState(switch, not switch.isOn)
		else
			setToggleState(switch, true)
			local parent = switch.parent
			for i = 1, parent and parent.numChildren or 0 do
				local sibling = parent[i]
				if sibling ~= switch and sibling._isWidget and sibling._widgetType == "switch"
					and sibling._style == "radio" then
					setToggleState(sibling, false)
				end
			end
		end
	end
	dispatch(switch, event)
	return true
end

-- On/off ------------------------------------------------------------------

local function cancelTransitions(switch)
	for i = 1, #switch._transitions do
		transition.cancel(switch._transitions[i])
	end
	switch._transitions = {}
end

local function showOnOff(switch, animated, onComplete)
	cancelTransitions(switch)
	local handle, time = switch._handle, animated and 200 or 0
	local target = switch.isOn and switch._endX or switch._startX
	local seven = switch._isSeven
	if seven then
		time = animated and 250 or 0
	end
	handle:setSequence(switch.isOn and "on" or "default")
	local function finish()
		if switch._backgroundOn then
			switch._backgroundOn.isVisible = switch.isOn
			switch._backgroundOn.alpha = 1
			switch._background.xScale, switch._background.yScale = 1, 1
			switch._background.isVisible = not switch.isOn
		end
		if onComplete then onComplete() end
	end
	if time > 0 then
		if seven and switch._backgroundOn then
			switch._backgroundInter.isVisible = true
			if switch.isOn then
				switch._transitions[#switch._transitions + 1] = transition.to(switch._background, { time = 250, xScale = 0.1, yScale = 0.1 })
			else
				switch._backgroundOn.isVisible = true
				switch._transitions[#switch._transitions + 1] = transition.to(switch._backgroundOn, { time = 100, alpha = 0 })
				switch._background.isVisible = true
			end
		end
		switch._transitions[#switch._transitions + 1] = transition.to(handle, { time = time, x = target, onComplete = finish })
	else
		handle.x = target
		finish()
	end
end

local function onOffTouch(switch, event)
	local phase = event.phase
	if phase == "began" then
		cancelTransitions(switch)
		display.getCurrentStage():setFocus(switch, event.id)
		switch._isFocus = true
		switch._handle:setSequence("on")
		switch._dragged = false
	elseif switch._isFocus then
		if phase == "moved" then
			local x = switch:contentToLocal(event.x, event.y)
			local low, high = math.min(switch._startX, switch._endX), math.max(switch._startX, switch._endX)
			switch._handle.x = math.min(math.max(x, low), high)
		elseif phase == "ended" or phase == "cancelled" then
			display.getCurrentStage():setFocus(switch, nil)
			switch._isFocus = false
			if phase == "ended" then
				switch.isOn = not switch.isOn
			end
			showOnOff(switch, true)
		end
	end
	dispatch(switch, event)
	return true
end

function M.new(options, theme)
	local opt = options or {}
	local themeOptions = theme or {}
	widget._checkRequirements(opt, themeOptions, M._widgetName)

	local style = opt.style or "onOff"
	local switch = widget._new({ id = opt.id or "widget_switch", baseDir = opt.baseDir, widgetType = "switch" })
	local sheet, ownsSheet = widget._newThemeSheet(opt, themeOptions)
	-- The switch's own fields are stored raw, as widget._new's.
	rawset(switch, "_style", style)
	switch.isOn = opt.initialSwitchState and true or false
	rawset(switch, "_onPress", opt.onPress)
	rawset(switch, "_onRelease", opt.onRelease)
	rawset(switch, "_onEvent", opt.onEvent)
	rawset(switch, "_sheet", sheet)

	if style == "radio" or style == "checkbox" then
		local width = opt.width or themeOptions.width or 20
		local height = opt.height or themeOptions.height or 20
		switch._offImage = display.newImageRect(switch, sheet, frame(opt, themeOptions, "frameOff", "frameOff"), width, height)
		switch._onImage = display.newImageRect(switch, sheet, frame(opt, themeOptions, "frameOn", "frameOn"), width, height)
		showToggle(switch)
		switch.touch = toggleTouch
		function switch:setState(args)
			if type(args) ~= "table" or args.isOn == nil then
				fail("setState - isOn (true/false) expected, got nil", 3)
			end
			setToggleState(self, args.isOn and true or false)
			if args.onComplete then args.onComplete() end
		end
	else
		local bgW = opt.onOffBackgroundWidth or themeOptions.backgroundWidth
		local bgH = opt.onOffBackgroundHeight or themeOptions.backgroundHeight
		local ovW = opt.onOffOverlayWidth or themeOptions.overlayWidth
		local ovH = opt.onOffOverlayHeight or themeOptions.overlayHeight
		if not bgW then fail("backgroundWidth expected, got nil") end
		if not bgH then fail("backgroundHeight expected, got nil") end
		if not ovW then fail("overlayWidth expected, got nil") end
		if not ovH then fail("overlayHeight expected, got nil") end
		local offDirection = opt.offDirection or themeOptions.offDirection or "right"

		rawset(switch, "_isSeven", widget.isSeven() and themeOptions.backgroundOnFrame ~= nil and not opt.onOffBackgroundFrame)
		rawset(switch, "_background", display.newImageRect(switch, sheet,
			frame(opt, themeOptions, "onOffBackgroundFrame", "backgroundFrame"), bgW, bgH))
		if switch._isSeven then
			rawset(switch, "_backgroundInter", display.newImageRect(switch, sheet, widget._getFrameIndex(themeOptions, themeOptions.backgroundInterFrame), bgW, bgH))
			rawset(switch, "_backgroundOn", display.newImageRect(switch, sheet, widget._getFrameIndex(themeOptions, themeOptions.backgroundOnFrame), bgW, bgH))
			-- The intermediate background sits under the others.
			switch._backgroundInter:toBack()
			switch._background.isVisible = not switch.isOn
			switch._backgroundOn.isVisible = switch.isOn
		else
			switch._overlay = display.newImageRect(switch, sheet,
				frame(opt, themeOptions, "onOffOverlayFrame", "overlayFrame"), ovW, ovH)
			switch._overlay.isVisible = false
		end
		local handleDefault = frame(opt, themeOptions, "onOffHandleDefaultFrame", "handleDefaultFrame")
		local handleOver = frame(opt, themeOptions, "onOffHandleOverFrame", "handleOverFrame") or handleDefault
		rawset(switch, "_handle", display.newSprite(switch, sheet, {
			{ name = "default", frames = { handleDefault } },
			{ name = "on", frames = { handleOver } },
		}))
		-- The handle sits 4 inside the left or right edge; a Holo theme swaps the sides.
		local reach = bgW * 0.5 - switch._handle.width * 0.5 - 4
		reach = math.max(reach, 0)
		local offX, onX = -reach, reach
		if widget.isHolo() or offDirection == "left" then offX, onX = reach, -reach end
		rawset(switch, "_startX", offX)
		rawset(switch, "_endX", onX)
		rawset(switch, "_transitions", {})
		showOnOff(switch, false)
		switch.touch = onOffTouch
		function switch:setState(args)
			if type(args) ~= "table" or args.isOn == nil then
				fail("setState - isOn (true/false) expected, got nil", 3)
			end
			self.isOn = args.isOn and true or false
			showOnOff(self, args.isAnimated, args.onComplete)
		end
	end
	switch:addEventListener("touch", switch)

	function switch:_finalize()
		if self._transitions then cancelTransitions(self) end
		if self._isFocus then display.getCurrentStage():setFocus(self, nil) end
		if ownsSheet then self._sheet = nil end
	end

	widget._place(switch, opt)
	return switch
end

return M
