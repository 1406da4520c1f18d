-- A tour of the widget library: a tab bar switches between three pages of
-- widgets, and a status line reports what each one sends (in a window, with
-- the mouse; headless, with --touch).
local widget = require("widget")

-- The sample runs in either graphics mode (config.lua's graphicsCompatibility):
-- mode 1 takes colours from 0 to 255 and places new texts by their top-left
-- corner, so colours go through rgb() and texts are centred after creation.
local range = display.getDefault("isByteColorRange") and 255 or 1
local function rgb(...)
	local colour = { ... }
	for i = 1, #colour do colour[i] = colour[i] * range end
	return unpack(colour)
end
local function newText(options)
	local text = display.newText(options)
	text.x, text.y = options.x, options.y
	return text
end

display.setDefault("background", rgb(0.94, 0.94, 0.96))

local cx = display.contentCenterX
local title = newText({ text = "Widgets", x = cx, y = 28, font = native.systemFontBold, fontSize = 22 })
title:setFillColor(rgb(0.1, 0.1, 0.15))
local status = newText({ text = "Touch a widget", x = cx, y = 395, fontSize = 14 })
status:setFillColor(rgb(0.3, 0.3, 0.35))
local function report(text)
	status.text = text
end

local pages = {}
local function newPage()
	local page = display.newGroup()
	page.isVisible = false
	pages[#pages + 1] = page
	return page
end

-- Page 1: a button, a slider and the three kinds of switch.
local controls = newPage()
controls:insert(widget.newButton({ label = "Press me", x = cx, y = 90,
	onRelease = function() report("Button released") end }))
local sliderLabel = newText({ parent = controls, text = "Volume", x = 40, y = 150, fontSize = 14 })
sliderLabel:setFillColor(rgb(0.2))
controls:insert(widget.newSlider({ x = cx + 30, y = 150, width = 200, value = 30,
	listener = function(event) report("Slider: " .. event.value) end }))
local switchRow = display.newGroup()
controls:insert(switchRow)
switchRow:insert(widget.newSwitch({ x = 70, y = 220, initialSwitchState = true,
	onRelease = function(event) report("Switch " .. (event.target.isOn and "on" or "off")) end }))
switchRow:insert(widget.newSwitch({ style = "checkbox", x = 150, y = 220,
	onPress = function(event) report("Checkbox " .. (event.target.isOn and "ticked" or "cleared")) end }))
for i = 1, 2 do
	switchRow:insert(widget.newSwitch({ style = "radio", x = 200 + i * 40, y = 220, initialSwitchState = i == 1,
		onPress = function() report("Radio " .. i) end }))
end

-- Page 2: a segmented control, a stepper and a progress view it fills.
local choices = newPage()
choices:insert(widget.newSegmentedControl({ x = cx, y = 90, segments = { "Easy", "Normal", "Hard" }, segmentWidth = 90,
	defaultSegment = 2,
	onPress = function(event) report("Level: " .. event.target.segmentLabel) end }))
local progress = widget.newProgressView({ x = cx, y = 210, width = 240 })
choices:insert(progress)
progress:setProgress(0.3)
choices:insert(widget.newStepper({ x = cx, y = 150, initialValue = 3, minimumValue = 0, maximumValue = 10,
	onPress = function(event)
		progress:setProgress(event.value / 10)
		report("Stepper: " .. event.value .. " (" .. event.phase .. ")")
	end }))
local spinner = widget.newSpinner({ x = cx, y = 270 })
choices:insert(spinner)
spinner:start()

-- Page 3: a few words.
local about = newPage()
local words = newText({ parent = about, text = "Every widget here is drawn from\nthe theme's image sheet and\ndriven by touch.",
	x = cx, y = 150, width = 260, fontSize = 16, align = "center" })
words:setFillColor(rgb(0.2))

local function showPage(index)
	for i, page in ipairs(pages) do
		page.isVisible = i == index
	end
end

-- The tab icons come from the theme's own sheet.
local tabTheme = widget.theme.tabBar
local function icon(name)
	return widget._getFrameIndex(tabTheme, name)
end
local tabs = {}
for i, name in ipairs({ "Controls", "Choices", "About" }) do
	tabs[i] = { id = name, label = name, width = 26, height = 26, size = 11, selected = i == 1,
		defaultFrame = icon("switch_radioButtonDefault"), overFrame = icon("switch_radioButtonSelected"),
		onPress = function(event)
			showPage(i)
			report("Tab: " .. event.target.id)
		end }
end
widget.newTabBar({ left = 0, top = display.contentHeight - 52, width = display.contentWidth, buttons = tabs })
showPage(1)
