-- The segmented control widget: a row of equal segments, one of them active,
-- drawn from a left cap, a stretched middle and a right cap with dividers
-- between the segments.

local widget = require("widget")

local M = { _widgetName = "widget.newSegmentedControl" }

-- This widget's messages have no blank after "ERROR:". The error names the
-- author's line: depth counts the steps between the caller and M.new.
local function fail(message, depth)
	error("ERROR:" .. M._widgetName .. ": " .. message, 4 + (depth or 0))
end

local frame = widget._frame

local copyColor = widget._copyColor

local function fillText(label, color)
	if color then label:setFillColor(unpack(color)) end
end

local function piece(parent, sheet, index, width, height)
	local image = display.newImageRect(parent, sheet, index, width, height)
	widget._setAnchor(image, 0, 0)
	return image
end

-- Shows the active segment: its selected piece (the left cap for the first,
-- the right cap for the last, the middle for any other) and its label in the
-- "over" colour.
local function showActive(view, number)
	local over = view._segmentOver
	local segmentW, edgeW, total = view._segmentWidth, view._edgeWidth, view._totalSegments
	local left = (number - 1) * segmentW
	local right = left + segmentW
	local first, last = number == 1, number == total
	over._left.isVisible = first
	over._right.isVisible = last
	local middleLeft = first and left + edgeW or left
	local middleRight = last and right - edgeW or right
	local middle = over._middle
	middle.isVisible = middleRight > middleLeft
	if middle.isVisible then
		middle.x = middleLeft
		widget._setSize(middle, middleRight - middleLeft)
	end
	over._right.x = right - edgeW
	for i, label in ipairs(view._segmentLabels) do
		fillText(label, i == number and view._labelColor.over or view._labelColor.default)
	end
	view._segmentNumber = number
end

local function setActive(control, number)
	local view = control._view
	showActive(view, number)
	control.segmentNumber = number
	control.segmentLabel = view._segmentLabels[number].segmentName
end

local function isSegmentNumber(view, number)
	return type(number) == "number" and number == math.floor(number) and number >= 1 and number <= view._totalSegments
end

-- The segment under local x, edges inclusive; the left one wins on a shared edge.
local function segmentAt(view, x)
	local segmentW = view._segmentWidth
	for i = 1, view._totalSegments do
		if x >= (i - 1) * segmentW and x <= i * segmentW then
			return i
		end
	end
end

local function touch(control, event)
	local view = control._view
	local phase = event.phase
	if phase == "began" then
		local x = control:contentToLocal(event.x, event.y)
		local number = segmentAt(view, x)
		if number then
			setActive(control, number)
			if view._onPress then
				event.target = control
				view._onPress(event)
			end
		end
	elseif phase == "moved" then
		-- Inside a scroll view a drag scrolls the view: the nearest scroll
		-- view above the control, however deep its content holds it.
		local holder = control.parent
		while holder and not (holder._isWidget and holder._widgetType == "scrollView") do
			holder = holder.parent
		end
		if holder and holder.takeFocus then
			holder:takeFocus(event)
		end
	end
	return true
end

-- The segments, their sizes and the labels' look, from the options, else
-- the theme; the segments and the frames' sizes are required.
local function readLook(opt, theme)
	local segments = opt.segments or { "One", "Two" }
	if type(segments) ~= "table" or #segments < 1 then
		fail("segments (a table of one or more labels) expected, got " .. tostring(segments), 1)
	end
	local look = { segments = segments, total = #segments, segmentWidth = opt.segmentWidth or 50 }
	look.edgeWidth = opt.segmentFrameWidth or theme.segmentFrameWidth
	look.segmentHeight = opt.segmentFrameHeight or theme.segmentFrameHeight
	if not look.edgeWidth then fail("width or segmentFrameWidth expected, got nil", 1) end
	if not look.segmentHeight then fail("height or segmentFrameHeight expected, got nil", 1) end
	look.dividerWidth = opt.dividerFrameWidth or theme.dividerFrameWidth or 1
	look.dividerHeight = opt.dividerFrameHeight or theme.dividerFrameHeight or look.segmentHeight

	local seven = widget.isSeven()
	look.labelSize = opt.labelSize or (seven and 13) or theme.labelSize or 12
	look.labelFont = opt.labelFont or (seven and native.systemFont) or theme.labelFont or native.systemFont
	local labelColor = copyColor(opt.labelColor) or copyColor(theme.labelColor)
	if not labelColor then
		local scale = display.getDefault("isByteColorRange") and 255 or 1
		labelColor = { default = { 0, 0, 0, scale }, over = { scale, scale, scale, scale } }
	end
	labelColor.default = labelColor.default or { 0, 0, 0 }
	labelColor.over = labelColor.over or labelColor.default
	look.labelColor = labelColor
	look.emboss = theme.emboss or false
	if type(opt.emboss) == "boolean" then look.emboss = opt.emboss end
	look.labelXOffset, look.labelYOffset = opt.labelXOffset or 0, opt.labelYOffset or 0
	-- A default segment outside the row falls back to the nearest one.
	local defaultSegment = math.floor(tonumber(opt.defaultSegment) or 1)
	look.defaultSegment = math.min(math.max(defaultSegment, 1), look.total)
	return look
end

-- The resting row: left cap, one middle stretched between the caps, right cap.
local function newRow(view, sheet, opt, theme, look)
	local edgeWidth, height = look.edgeWidth, look.segmentHeight
	local totalWidth = look.segmentWidth * look.total
	view._leftSegment = piece(view, sheet, frame(opt, theme, "leftSegmentFrame"), edgeWidth, height)
	view._middleSegment = piece(view, sheet, frame(opt, theme, "middleSegmentFrame"),
		math.max(totalWidth - 2 * edgeWidth, 1), height)
	view._middleSegment.x = edgeWidth
	view._middleSegment.isVisible = totalWidth > 2 * edgeWidth
	view._rightSegment = piece(view, sheet, frame(opt, theme, "rightSegmentFrame"), edgeWidth, height)
	view._rightSegment.x = totalWidth - edgeWidth
end

-- The highlighted piece over the active segment.
local function newHighlight(view, sheet, opt, theme, look)
	local edgeWidth, height = look.edgeWidth, look.segmentHeight
	local over = display.newGroup()
	view:insert(over)
	over._left = piece(over, sheet, frame(opt, theme, "leftSegmentSelectedFrame"), edgeWidth, height)
	over._middle = piece(over, sheet, frame(opt, theme, "middleSegmentSelectedFrame"), look.segmentWidth, height)
	over._right = piece(over, sheet, frame(opt, theme, "rightSegmentSelectedFrame"), edgeWidth, height)
	view._segmentOver = over
end

-- A divider between two segments, and a label in each.
local function newDividersAndLabels(view, sheet, opt, theme, look)
	local segmentWidth, dividerWidth, dividerHeight = look.segmentWidth, look.dividerWidth, look.dividerHeight
	view._segmentDividers = {}
	local dividerFrame = frame(opt, theme, "dividerFrame")
	for i = 1, look.total - 1 do
		local divider = piece(view, sheet, dividerFrame, dividerWidth, dividerHeight)
		-- On whole units: a one-unit frame between two texels samples its neighbour.
		divider.x = math.floor(i * segmentWidth - dividerWidth * 0.5)
		divider.y = (look.segmentHeight - dividerHeight) * 0.5
		view._segmentDividers[i] = divider
	end

	local newText = look.emboss and display.newEmbossedText or display.newText
	view._segmentLabels = {}
	for i = 1, look.total do
		local text = tostring(look.segments[i])
		local label = newText(view, text, 0, 0, look.labelFont, look.labelSize)
		label.x = (i - 0.5) * segmentWidth + look.labelXOffset
		label.y = look.segmentHeight * 0.5 + look.labelYOffset
		label.segmentName = text
		fillText(label, look.labelColor.default)
		view._segmentLabels[i] = label
	end
end

-- The touch handler and the control's methods.
local function addMethods(control, ownsSheet)
	control.touch = touch
	control:addEventListener("touch", control)

	function control:setActiveSegment(number)
		if not isSegmentNumber(self._view, number) then
			print("WARNING: " .. M._widgetName .. " - 'segmentNumber' parameter for 'object:setActiveSegment()' must be a positive integer between 1 and " .. self._view._totalSegments)
			return
		end
		setActive(self, number)
	end
	function control:getActiveSegment()
		return self._view._segmentNumber
	end
	function control:_finalize()
		if ownsSheet then self._view._sheet = nil end
	end
end

function M.new(options, theme)
	local opt = options or {}
	local themeOptions = theme or {}
	widget._checkRequirements(opt, themeOptions, M._widgetName)
	local look = readLook(opt, themeOptions)
	local control = widget._new({ id = opt.id or "widget_segmentedControl", baseDir = opt.baseDir,
		widgetType = "segmentedControl" })
	local sheet, ownsSheet = widget._newThemeSheet(opt, themeOptions)
	local view = display.newGroup()
	control:insert(view)
	newRow(view, sheet, opt, themeOptions, look)
	newHighlight(view, sheet, opt, themeOptions, look)
	newDividersAndLabels(view, sheet, opt, themeOptions, look)
	view._segmentWidth = look.segmentWidth
	view._edgeWidth = look.edgeWidth
	view._totalSegments = look.total
	view._labelColor = look.labelColor
	view._onPress = opt.onPress
	view._sheet = sheet
	control._view = view
	setActive(control, look.defaultSegment)
	addMethods(control, ownsSheet)
	widget._place(control, opt)
	return control
end

return M
