-- Segmented controls and tab bars under injected touches (args): selection by
-- touch and by method, the listener's fields, the bounds warnings, pixels of
-- the active segment and the tab marker, and the option errors.
display.setDefault("background", 0.5)
local widget = require("widget")

package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
check.label = "FAILED: "

local function sample(x, y)
	local got
	display.colorSample(x, y, function(e) got = e end)
	return got
end
-- The theme's accent blue, the colour of an active segment.
local function isAccent(c) return c and c.b > 0.9 and c.r < 0.2 end
local function isWhite(c) return c and c.r > 0.95 and c.g > 0.95 and c.b > 0.95 end

-- Segmented control: content x 10 to 250, three segments of 80, y 19.5 to 48.5.
local presses = {}
local control = widget.newSegmentedControl{ left = 10, top = 20, segments = { "A", "B", "C" }, segmentWidth = 80,
	onPress = function(event)
		presses[#presses + 1] = { target = event.target, number = event.target.segmentNumber, label = event.target.segmentLabel }
	end }
check(control.segmentNumber == 1 and control.segmentLabel == "A" and control:getActiveSegment() == 1, "the first segment starts active")
check(control.contentWidth == 240, "three segments of 80: " .. control.contentWidth)

local plain = widget.newSegmentedControl()
check(plain._view._totalSegments == 2 and plain.segmentLabel == "One" and plain._view._segmentLabels[2].segmentName == "Two"
	and plain.segmentNumber == 1 and plain.contentWidth == 100, "no options: segments One and Two of 50, the first active")
plain:removeSelf()

-- Placed by its left edge with the default anchor at the left: touches are
-- found from the control's own left edge.
display.setDefault("anchorX", 0)
local leftAnchored = widget.newSegmentedControl{ x = 20, y = 100, segments = { "L", "R" }, defaultSegment = 2 }
display.setDefault("anchorX", 0.5)
check(leftAnchored.contentBounds.xMin == 20 and leftAnchored.segmentLabel == "R", "anchored control and defaultSegment")

-- A control inside a scroll view hands a drag to it.
local taken = 0
local scroller = widget._new({ widgetType = "scrollView" })
scroller.anchorChildren = false
function scroller:takeFocus(event) taken = taken + 1 end
local scrolled = display.newGroup()
scroller:insert(scrolled)
local inScroller = widget.newSegmentedControl{ left = 10, top = 150 }
scrolled:insert(inScroller)

-- Tab bar: content x 10 to 310, three shares of 100, y 400 to 452.
local tabPresses = { 0, 0, 0 }
local lastTabEvent
local function tab(i, id, selected)
	return { id = id, label = id, defaultFrame = widget._getFrameIndex(widget.theme.tabBar, "switch_radioButtonDefault"),
		overFrame = widget._getFrameIndex(widget.theme.tabBar, "switch_radioButtonSelected"), width = 30, height = 30,
		selected = selected, onPress = function(event) tabPresses[i] = tabPresses[i] + 1; lastTabEvent = event end }
end
local bar = widget.newTabBar{ left = 10, top = 400, width = 300, buttons = { tab(1, "one", true), tab(2, "two"), tab(3, "three") } }
local tabs = bar._view._tabs
check(bar.contentWidth == 300 and bar.contentHeight == 52, "the bar's size: " .. bar.contentWidth .. "x" .. bar.contentHeight)
check(tabs[1]._isPressed and not tabs[2]._isPressed and tabs[1]._overImage.isVisible, "the selected tab starts pressed")
check(tabPresses[1] == 0, "the initial selection calls no listener")

-- Tabs from image files, a file background and file markers.
local art = "widget_theme_ios7.png"
local fileBar = widget.newTabBar{ top = 300, backgroundFile = art, tabSelectedLeftFile = art, tabSelectedMiddleFile = art,
	tabSelectedRightFile = art, buttons = { { label = "F", defaultFile = art, overFile = art, width = 20, height = 20, selected = true } } }
check(fileBar._view._tabs[1]._isPressed and fileBar.contentWidth == display.contentWidth, "a bar made from image files")
fileBar:removeSelf()

-- Every theme makes both widgets (the Holo ones give one tab label colour).
for _, name in ipairs({ "widget_theme_ios", "widget_theme_android", "widget_theme_android_holo_light",
	"widget_theme_android_holo_dark" }) do
	widget.setTheme(name)
	local frameIndex = widget._getFrameIndex(widget.theme.tabBar, "switch_checkboxDefault")
	local ok, made = pcall(widget.newTabBar, { buttons = { { label = "T", defaultFrame = frameIndex, overFrame = frameIndex,
		width = 20, height = 20, selected = true } } })
	local ok2, control2 = pcall(widget.newSegmentedControl, {})
	check(ok and ok2 and made._view._tabs[1]._isPressed and control2.segmentNumber == 1, name .. " makes both widgets: "
		.. tostring(made) .. " " .. tostring(control2))
	if ok then made:removeSelf() end
	if ok2 then control2:removeSelf() end
end
widget.setTheme("widget_theme_ios7")

-- Bad options.
local function raises(make, options, message)
	local ok, err = pcall(make, options)
	check(not ok and tostring(err) == message, "expected " .. message .. ", got " .. tostring(err))
end
local good = { defaultFile = art, overFile = art, width = 10, height = 10 }
local function with(changes)
	local def = {}
	for k, v in pairs(good) do def[k] = v end
	for k, v in pairs(changes) do def[k] = v end
	return { buttons = { good, def } }
end
local tabErrors = {
	{ with{ defaultFile = false }, "defaultFile expected, got nil" },
	{ with{ overFile = false }, "overFile expected, got nil" },
	{ with{ width = false }, "width expected, got nil" },
	{ with{ height = false }, "height expected, got nil" },
	{ with{ defaultFile = "missing.png" }, "The defaultFile passed for tab 2 does not exist" },
	{ with{ overFile = "missing.png" }, "The overFile passed for tab 2 does not exist" },
	{ { backgroundFile = "missing.png" }, "The backgroundFile passed does not exist" },
	{ { tabSelectedLeftFile = "missing.png" }, "The tabSelectedLeftFile passed does not exist" },
	{ { tabSelectedMiddleFile = "missing.png" }, "The tabSelectedMiddleFile passed does not exist" },
	{ { tabSelectedRightFile = "missing.png" }, "The tabSelectedRightFile passed does not exist" },
}
local before = display.getCurrentStage().numChildren
for _, case in ipairs(tabErrors) do
	for _, def in ipairs(case[1].buttons or {}) do
		for k, v in pairs(def) do if v == false then def[k] = nil end end
	end
	raises(widget.newTabBar, case[1], "ERROR: widget.newTabBar: " .. case[2])
end
check(display.getCurrentStage().numChildren == before, "a refused tab bar leaves nothing on the stage")

-- A theme without the marker frames or the segment sizes.
local sheet, data = widget.theme.tabBar.sheet, widget.theme.tabBar.data
package.loaded.theme_without_sizes = {
	tabBar = { sheet = sheet, data = data, backgroundFrame = "tabBar_background" },
	segmentedControl = { sheet = sheet, data = data, segmentFrameHeight = 29 },
}
widget.setTheme("theme_without_sizes")
raises(widget.newTabBar, {}, "ERROR: widget.newTabBar: tabSelectedLeftFile expected, got nil")
raises(widget.newTabBar, { tabSelectedLeftFile = art }, "ERROR: widget.newTabBar: tabSelectedRightFile expected, got nil")
raises(widget.newTabBar, { tabSelectedLeftFile = art, tabSelectedRightFile = art },
	"ERROR: widget.newTabBar: tabSelectedMiddleFile expected, got nil")
raises(widget.newSegmentedControl, {}, "ERROR:widget.newSegmentedControl: width or segmentFrameWidth expected, got nil")
package.loaded.theme_without_sizes.segmentedControl = { sheet = sheet, data = data, segmentFrameWidth = 4 }
raises(widget.newSegmentedControl, {}, "ERROR:widget.newSegmentedControl: height or segmentFrameHeight expected, got nil")
-- Raised at the author's line.
local ok, err = pcall(function()
	local made = widget.newSegmentedControl{}
	return made
end)
check(not ok and tostring(err):find("^[^:]*main%.lua:%d+: ERROR:widget%.newSegmentedControl: height"), "the error names the caller's line: " .. tostring(err))
widget.theme = nil
raises(widget.newTabBar, {}, "ERROR: widget.newTabBar: Attempt to create a widget with no custom imageSheet data set and no theme set, if you want to use a theme, you must call widget.setTheme( theme )")
raises(widget.newSegmentedControl, {}, "ERROR: widget.newSegmentedControl: Attempt to create a widget with no custom imageSheet data set and no theme set, if you want to use a theme, you must call widget.setTheme( theme )")
widget.setTheme("widget_theme_ios7")

Runtime:addEventListener("enterFrame", function(event)
	local frame = event.frame
	if frame == 3 then
		-- Touched at x 210: the third segment, the last, with its right cap.
		check(#presses == 1 and presses[1].target == control and presses[1].number == 3 and presses[1].label == "C",
			"a touch on the third segment calls onPress with it")
		check(control._view._segmentOver._right.isVisible and not control._view._segmentOver._left.isVisible, "the last segment uses the right frame")
		check(isAccent(sample(240, 40)) and isWhite(sample(30, 40)), "the third segment is drawn active, the first not")
	elseif frame == 5 then
		-- Touched at x 90: the edge of segments 1 and 2 belongs to the first.
		check(#presses == 2 and presses[2].number == 1 and control.segmentLabel == "A", "a touch on a shared edge picks the left segment")
		control:setActiveSegment(2)
		check(control.segmentNumber == 2 and control.segmentLabel == "B" and control:getActiveSegment() == 2, "setActiveSegment(2)")
		control:setActiveSegment(4)
		control:setActiveSegment(1.5)
		check(control:getActiveSegment() == 2, "a segment number out of the row changes nothing")
	elseif frame == 6 then
		check(#presses == 2, "setActiveSegment calls no listener")
		check(isAccent(sample(130, 40)) and isWhite(sample(30, 40)) and isWhite(sample(210, 40)), "the middle segment is drawn active")
	elseif frame == 7 then
		check(tabPresses[3] == 1 and lastTabEvent.phase == "press" and lastTabEvent.target == tabs[3] and lastTabEvent.target.id == "three",
			"a touch on the third tab calls its onPress")
		check(tabs[3]._isPressed and not tabs[1]._isPressed and not tabs[1]._overImage.isVisible, "the touched tab is the only pressed one")
		local marker, plainTab = sample(218, 410), sample(18, 410)
		check(marker.b - marker.r > 0.1 and math.abs(plainTab.b - plainTab.r) < 0.05, "the marker moved under the third tab")
	elseif frame == 9 then
		check(tabPresses[3] == 1, "touching the selected tab again calls no listener")
	elseif frame == 11 then
		check(tabPresses[2] == 1 and tabs[2]._isPressed, "a touch and tap on the second tab call its listener once")
		bar:setSelected(3)
		check(tabs[3]._isPressed and tabPresses[3] == 1, "setSelected without the flag calls no listener")
		bar:setSelected(1, true)
		check(tabs[1]._isPressed and tabPresses[1] == 1 and lastTabEvent.target == tabs[1], "setSelected with the flag calls the listener")
		bar:setSelected(0)
		bar:setSelected(4)
		bar:setSelected(2.5)
		bar:setSelected("2")
		check(tabs[1]._isPressed and not tabs[2]._isPressed, "an index out of the bar selects nothing")
	elseif frame == 15 then
		check(leftAnchored.segmentLabel == "L", "a touch on the anchored control's left half")
		check(taken == 1, "a drag on a control in a scroll view goes to the scroll view")
	end
end)

Runtime:addEventListener("system", function(event)
	if event.type ~= "applicationExit" then return end
	check.done()
end)
