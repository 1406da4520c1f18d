-- The tab bar widget: tab buttons spread evenly across a background, the
-- selected one marked by a left cap, a stretched middle and a right cap.

local widget = require("widget")

local M = { _widgetName = "widget.newTabBar" }

-- An error naming the author's line: depth counts the steps added between
-- the caller and M.new since the messages were first placed.
local function fail(message, depth)
	error("ERROR: " .. M._widgetName .. ": " .. message, 4 + (depth or 0))
end

local frame = widget._frame

local copyColor = widget._copyColor

local function scaled(color, scale)
	local copy = {}
	for i = 1, #color do copy[i] = color[i] * scale end
	return copy
end

-- The label colours every tab starts from: the theme's, else the built-in
-- ones. A theme may give one colour for both states.
local function defaultLabelColor(themeOptions)
	local color = copyColor(themeOptions.defaultLabelColor)
	if color then
		if not color.default then color = { default = color, over = color } end
		color.over = color.over or color.default
		return color
	end
	local scale = display.getDefault("isByteColorRange") and 255 or 1
	if widget.isSeven() then
		return { default = scaled({ 0.57 }, scale), over = scaled({ 0.08, 0.49, 0.98, 1 }, scale) }
	end
	return { default = scaled({ 0.86, 0.86, 0.86 }, scale), over = scaled({ 1, 1, 1 }, scale) }
end

local function fillText(label, color)
	if label and color then label:setFillColor(unpack(color)) end
end

local function existing(file, baseDir, message, depth)
	if not widget._fileExists(file, baseDir) then
		fail(message, depth)
	end
	return file
end

-- An image of the bar: from a file when one is given, else from a sheet frame.
local function newPiece(parent, sheet, file, index, baseDir, width, height)
	local image
	if file then
		image = display.newImageRect(parent, file, baseDir, width, height)
	else
		image = display.newImageRect(parent, sheet, index, width, height)
	end
	widget._setAnchor(image, 0, 0)
	return image
end

local function showTab(tab, pressed)
	tab._isPressed = pressed
	tab._defaultImage.isVisible = not pressed
	tab._overImage.isVisible = pressed
	fillText(tab._label, pressed and tab._labelColor.over or tab._labelColor.default)
end

-- Puts the marker under the tab at `index`.
local function placeMarker(view, index)
	local share = view._tabWidth
	local left = (index - 1) * share
	local capW = view._tabSelectedLeft.width
	local middleW = share - 2 * capW
	view._tabSelectedLeft.x = left
	view._tabSelectedMiddle.x = left + capW
	view._tabSelectedMiddle.isVisible = middleW > 0
	if middleW > 0 then
		widget._setSize(view._tabSelectedMiddle, middleW)
	end
	view._tabSelectedRight.x = left + share - capW
	view._tabSelectedLeft.isVisible = true
	view._tabSelectedRight.isVisible = true
end

local function select(bar, index, invokeListener)
	local view = bar._view
	placeMarker(view, index)
	for i, tab in ipairs(view._tabs) do
		showTab(tab, i == index)
	end
	if invokeListener then
		local tab = view._tabs[index]
		local listener = tab._onPress or view._onPress
		if listener then
			listener({ phase = "press", target = tab })
		end
	end
end

-- The tab whose share of the bar holds local x (its centre plus or minus
-- half the share, edges inclusive).
local function tabAt(view, x)
	local share = view._tabWidth
	for i, tab in ipairs(view._tabs) do
		if math.abs(x - tab.x) <= share * 0.5 then
			return i
		end
	end
end

local function press(bar, event)
	local view = bar._view
	local x = bar:contentToLocal(event.x, event.y)
	local index = tabAt(view, x)
	if index and not view._tabs[index]._isPressed then
		select(bar, index, true)
	end
end

local function touch(bar, event)
	if event.phase == "began" then
		press(bar, event)
	end
	return true
end

local function tap(bar, event)
	press(bar, event)
	return true
end

-- Checks a tab definition before anything of the bar is made, so a bad one
-- leaves nothing behind on the stage.
local function checkTab(def, index, sheet, baseDir, depth)
	if type(def) ~= "table" then
		fail("a table defining tab " .. index .. " expected, got " .. tostring(def), depth)
	end
	if not def.defaultFile and not def.defaultFrame then fail("defaultFile expected, got nil", depth) end
	if not def.overFile and not def.overFrame then fail("overFile expected, got nil", depth) end
	if not def.width then fail("width expected, got nil", depth) end
	if not def.height then fail("height expected, got nil", depth) end
	if def.defaultFile then
		existing(def.defaultFile, baseDir, "The defaultFile passed for tab " .. index .. " does not exist", depth)
	end
	if def.overFile then
		existing(def.overFile, baseDir, "The overFile passed for tab " .. index .. " does not exist", depth)
	end
	if (not def.defaultFile or not def.overFile) and not sheet then
		fail("sheet expected for the frames of tab " .. index .. ", got nil", depth)
	end
end

local function newTab(view, index, def, sheet, defaults, baseDir)
	local tab = display.newGroup()
	view:insert(tab)
	tab.id = def.id
	tab._index = index
	tab._onPress = def.onPress
	tab._labelColor = copyColor(def.labelColor) or copyColor(defaults.labelColor)
	tab._labelColor.default = tab._labelColor.default or defaults.labelColor.default
	tab._labelColor.over = tab._labelColor.over or tab._labelColor.default

	local width, height = def.width, def.height
	tab._defaultImage = newPiece(tab, sheet, def.defaultFile, def.defaultFrame, baseDir, width, height)
	tab._overImage = newPiece(tab, sheet, def.overFile, def.overFrame, baseDir, width, height)

	-- The image centred in the room the label leaves at the bar's bottom.
	local room = view._height
	if def.label then
		local label = display.newText(tab, tostring(def.label), 0, 0, def.font or defaults.font, def.size or defaults.size)
		label.x = def.labelXOffset or 0
		label.y = view._height - 3 - label.contentHeight * 0.5 + (def.labelYOffset or defaults.labelYOffset)
		tab._label = label
		room = view._height - 3 - label.contentHeight
	end
	for _, image in ipairs({ tab._defaultImage, tab._overImage }) do
		image.x = -width * 0.5
		image.y = math.floor((room - height) * 0.5)
	end
	tab.x = (index - 0.5) * view._tabWidth
	showTab(tab, false)
	return tab
end

-- The bar's art, checked before anything of the bar is made: its
-- background and the selected tab's marker from files or the theme's
-- frames, and each tab's definition.
local function readArt(opt, theme, sheet, buttons, baseDir)
	if opt.backgroundFile then
		existing(opt.backgroundFile, baseDir, "The backgroundFile passed does not exist", 1)
	end
	local art = { markerFiles = {}, markerFrames = {} }
	for _, side in ipairs({ "Left", "Right", "Middle" }) do
		local file = opt["tabSelected" .. side .. "File"]
		if file then
			art.markerFiles[side] = existing(file, baseDir, "The tabSelected" .. side .. "File passed does not exist", 1)
		else
			art.markerFrames[side] = sheet and frame(opt, theme, "tabSelected" .. side .. "Frame")
			if not art.markerFrames[side] then
				fail("tabSelected" .. side .. "File expected, got nil", 1)
			end
		end
	end
	art.backgroundFrame = not opt.backgroundFile and sheet and frame(opt, theme, "backgroundFrame")
	if not opt.backgroundFile and not art.backgroundFrame then
		fail("backgroundFile expected, got nil", 1)
	end
	for i, definition in ipairs(buttons) do
		checkTab(definition, i, sheet, baseDir, 1)
	end
	return art
end

-- The selected tab's marker, three pieces hidden until a tab is selected.
local function newMarker(view, sheet, opt, theme, art, baseDir, height)
	local capW = opt.tabSelectedFrameWidth or theme.tabSelectedFrameWidth or 5
	local markerH = opt.tabSelectedFrameHeight or theme.tabSelectedFrameHeight or height
	local markerY = (height - markerH) * 0.5
	for _, side in ipairs({ "Left", "Middle", "Right" }) do
		local piece = newPiece(view, sheet, art.markerFiles[side], art.markerFrames[side], baseDir, capW, markerH)
		piece.y = markerY
		piece.isVisible = false
		view["_tabSelected" .. side] = piece
	end
end

-- The tabs, with the label defaults every tab starts from; the first marked
-- selected is the selected one.
local function newTabs(view, buttons, sheet, theme, baseDir)
	local defaults = {
		font = theme.defaultLabelFont or native.systemFont,
		size = theme.defaultLabelSize or 10,
		labelColor = defaultLabelColor(theme),
		labelYOffset = theme.labelYOffset or 0,
	}
	view._tabs = {}
	local selected
	for i, definition in ipairs(buttons) do
		view._tabs[i] = newTab(view, i, definition, sheet, defaults, baseDir)
		if definition.selected and not selected then
			selected = i
		end
	end
	return selected
end

-- The touch and tap handlers and the bar's methods.
local function addMethods(bar, ownsSheet)
	bar.touch, bar.tap = touch, tap
	bar:addEventListener("touch", bar)
	bar:addEventListener("tap", bar)

	function bar:setSelected(buttonIndex, invokeListener)
		local count = #self._view._tabs
		if type(buttonIndex) ~= "number" or buttonIndex ~= math.floor(buttonIndex) or buttonIndex < 1 or buttonIndex > count then
			print("WARNING: " .. M._widgetName .. " - 'buttonIndex' parameter for 'object:setSelected()' must be a positive integer between 1 and " .. count)
			return
		end
		select(self, buttonIndex, invokeListener)
	end
	function bar:_finalize()
		if ownsSheet then self._view._sheet = nil end
	end
end

function M.new(options, theme)
	local opt = options or {}
	local themeOptions = theme or {}
	local baseDir = opt.baseDir or system.ResourceDirectory
	local width = opt.width or themeOptions.width or display.contentWidth
	local height = opt.height or themeOptions.height or 52
	local buttons = opt.buttons or {}
	if type(buttons) ~= "table" then
		fail("buttons (a table of tab definitions) expected, got " .. tostring(buttons))
	end
	-- The theme's art stands in for every image the options leave out.
	if not opt.backgroundFile then
		widget._checkRequirements(opt, themeOptions, M._widgetName)
	end
	local sheet, ownsSheet = widget._newThemeSheet(opt, themeOptions)
	local art = readArt(opt, themeOptions, sheet, buttons, baseDir)

	local bar = widget._new({ id = opt.id or "widget_tabBar", baseDir = opt.baseDir, widgetType = "tabBar" })
	local view = display.newGroup()
	bar:insert(view)
	view._width, view._height = width, height
	view._tabWidth = #buttons > 0 and width / #buttons or width
	view._onPress = opt.onPress
	view._sheet = sheet
	view._background = newPiece(view, sheet, opt.backgroundFile, art.backgroundFrame, baseDir, width, height)
	newMarker(view, sheet, opt, themeOptions, art, baseDir, height)
	local selected = newTabs(view, buttons, sheet, themeOptions, baseDir)
	bar._view = view
	if selected then
		select(bar, selected, false)
	end
	addMethods(bar, ownsSheet)
	widget._place(bar, opt)
	return bar
end

return M
