-- The spinner widget: a multi-frame sprite played in a loop, or one image
-- turned by a timer.

local widget = require("widget")

local M = { _widgetName = "widget.newSpinner" }

local function fail(message)
	error("ERROR: " .. M._widgetName .. ": " .. message, 4)
end

function M.new(options, theme)
	local opt = options or {}
	local themeOptions = theme or {}
	widget._checkRequirements(opt, themeOptions, M._widgetName)

	local width = opt.width or themeOptions.width
	local height = opt.height or themeOptions.height
	if not width then fail("width expected, got nil") end
	if not height then fail("height expected, got nil") end
	local time = opt.time or themeOptions.time or 1000
	local deltaAngle = opt.deltaAngle or themeOptions.deltaAngle or 1
	local incrementEvery = opt.incrementEvery or themeOptions.incrementEvery or 1
	local count = opt.count or themeOptions.count or 0
	local startFrame = opt.startFrame
	if not startFrame and themeOptions.startFrame then
		startFrame = widget._getFrameIndex(themeOptions, themeOptions.startFrame)
	end

	local spinner = widget._new({ id = opt.id or "widget_spinner", baseDir = opt.baseDir, widgetType = "spinner" })
	local sheet, ownsSheet = widget._newThemeSheet(opt, themeOptions)
	local view
	if count > 1 then
		view = display.newSprite(spinner, sheet, { name = "default", start = startFrame, count = count, time = time })
		view.width, view.height = width, height
	else
		view = display.newImageRect(spinner, sheet, startFrame, width, height)
	end
	spinner._view = view

	function spinner:start()
		local v = self._view
		if count > 1 then
			v:play()
		elseif self._timer then
			if self._paused then
				timer.resume(self._timer)
				self._paused = false
			end
		else
			self._timer = timer.performWithDelay(incrementEvery, function()
				v.rotation = v.rotation + deltaAngle
			end, 0)
		end
	end

	function spinner:stop()
		if count > 1 then
			self._view:pause()
		elseif self._timer and not self._paused then
			timer.pause(self._timer)
			self._paused = true
		end
	end

	function spinner:_finalize()
		if self._timer then
			timer.cancel(self._timer)
			self._timer = nil
		end
		if ownsSheet then self._view._sheet = nil end
	end

	widget._place(spinner, opt)
	return spinner
end

return M
