-- Buttons: sizes and placement, the listener phases of injected touches
-- (args), labels, enabling, a drag inside a scroll view and the no-theme
-- errors.
local widget = require("widget")

package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
check.label = "FAILED: "

check(widget.themeName == "widget_theme_ios7", "the Linux theme is widget_theme_ios7")
check(widget.isSeven() == true and widget.isHolo() == nil, "isSeven and isHolo")
local sheetData = require("widget_theme_ios7_sheet")
check(#sheetData.sheet.frames == 74 and sheetData.sheet.sheetContentWidth == 512
	and sheetData.sheet.sheetContentHeight == 228, "the sheet has 74 frames on 512x228")
check(sheetData:getFrameIndex("button_bottomLeft") == 1, "frames are numbered alphabetically")

local go = widget.newButton{ label = "Go" }
check(go.contentWidth == 180 and go.contentHeight == 50, "themed button is 180x50: " .. go.contentWidth .. "x" .. go.contentHeight)
check(go._isWidget and go._widgetType == "button" and go.id == "widget_button", "widget group fields")
check(go:getLabel() == "Go", "getLabel")
go:setLabel("Stop")
check(go:getLabel() == "Stop", "setLabel")

-- The themed frame's stretched middle samples only its own colour: the last
-- row above the bottom corners stays white (a shared gap between sheet frames
-- once drew a blue line there).
local framed = widget.newButton{ left = 20, top = 360, label = "" }
local stray = 0
for x = 24, 120, 4 do
	display.colorSample(x, 360 + 39.5, function(e)
		if e.r < 0.95 then stray = stray + 1 end
	end)
end
check(stray == 0, "the themed frame's inside is clean: " .. stray .. " stray samples")
framed:removeSelf()

-- A themed button's slices and a slider's track pieces sit by their top-left
-- corners, whatever the author's default anchors, which stay the author's.
local function piecesOf(made)
	local view = made._view
	local pieces = view._sprites or { view._left, view._middle, view._right, view._fill, view._handle }
	local parts = {}
	for _, piece in ipairs(pieces) do
		parts[#parts + 1] = table.concat({ piece.x, piece.y, piece.anchorX, piece.anchorY, piece.xScale, piece.yScale,
			tostring(piece.isVisible) }, ",")
	end
	return table.concat(parts, " ")
end
local centred = widget.newButton{ label = "A", width = 120, height = 40 }
local centredSlider = widget.newSlider{ width = 160 }
local slices = centred._view._sprites
check(slices[1].x == 0 and slices[1].y == 0 and slices[1].anchorX == 0 and slices[1].anchorY == 0
	and slices[1].xScale == 1 and slices[2].x == slices[1].width and slices[2].anchorX == 0
	and math.abs(slices[2].xScale * slices[2].width - (120 - slices[1].width - slices[3].width)) < 1e-3,
	"slices by their corners: " .. piecesOf(centred))
check(centredSlider._view._middle.x == centredSlider._view._left.width and centredSlider._view._left.anchorX == 0
	and centredSlider._view._handle.anchorX == 0.5 and centredSlider._view._handle.anchorY == 0.5,
	"track pieces by their corners, the handle by its centre: " .. piecesOf(centredSlider))
display.setDefault("anchorX", 0.25)
display.setDefault("anchorY", 1)
local cornered = widget.newButton{ label = "A", width = 120, height = 40 }
local corneredSlider = widget.newSlider{ width = 160 }
check(piecesOf(cornered) == piecesOf(centred) and piecesOf(corneredSlider) == piecesOf(centredSlider),
	"the author's default anchors do not move the pieces: " .. piecesOf(cornered))
check(display.getDefault("anchorX") == 0.25 and display.getDefault("anchorY") == 1, "the author's default anchors stay")
display.setDefault("anchorX", 0.5)
display.setDefault("anchorY", 0.5)
for _, made in ipairs({ centred, centredSlider, cornered, corneredSlider }) do made:removeSelf() end

local rect = widget.newButton{ left = 10, top = 20, shape = "rect", width = 100, height = 40 }
check(rect.x == 60 and rect.y == 40, "left/top placement: " .. rect.x .. "," .. rect.y)
local odd = widget.newButton{ left = 0, top = 0, shape = "rect", width = 101, height = 41 }
check(odd.x == 50 and odd.y == 20, "placement rounds down: " .. odd.x .. "," .. odd.y)
local blob = widget.newButton{ shape = "blob" }
check(blob.contentWidth == 150 and blob.contentHeight == 50, "unknown shape is a 150x50 rect")
local tri = widget.newButton{ shape = "Polygon" }
check(math.abs(tri.contentWidth - 40) < 1 and math.abs(tri.contentHeight - 50) < 1, "default triangle")
tri:removeSelf(); blob:removeSelf(); odd:removeSelf()

local ok, err = pcall(function() local made = widget.newButton({ overFile = "x.png" }); return made end)
check(not ok and err:find("ERROR: widget.newButton: defaultFile definition expected, got nil", 1, true), "overFile alone: " .. tostring(err))
check(err:find("main.lua:%d+: ERROR") ~= nil, "the error names the caller's line: " .. err)
ok, err = pcall(widget.newButton, { overFrame = 2 })
check(not ok and err:find("ERROR: widget.newButton: defaultFrame definition expected, got nil", 1, true), "overFrame alone")

-- Touch targets: `pressed` at 40..140 x 100..150 (touches in args).
local log = {}
local pressed = widget.newButton{ left = 40, top = 100, label = "Press",
	onPress = function(e) log[#log + 1] = "press:" .. e.phase end,
	onRelease = function(e) log[#log + 1] = "release:" .. e.phase end }
local events = {}
local evented
evented = widget.newButton{ left = 40, top = 200, shape = "roundedRect", width = 100, height = 50,
	fillColor = { default = { 1, 0, 0 }, over = { 0, 1, 0 } },
	onEvent = function(e) events[#events + 1] = e.phase; check(e.target == evented, "event.target is the button") end }
local disabledHits = 0
local disabled = widget.newButton{ left = 40, top = 300, shape = "rect", width = 100, height = 50,
	onEvent = function() disabledHits = disabledHits + 1 end }
disabled:setEnabled(false)

-- A plain group removal finalises nested widgets.
local outer = display.newGroup()
local inner = display.newGroup()
outer:insert(inner)
local nested = widget.newButton{ shape = "rect" }
inner:insert(nested)
local finalised = false
nested._finalize = function() finalised = true end
outer:removeSelf()
check(finalised, "removing a plain group finalises nested widgets")

-- In a scroll view (content y 370 to 480): a drag that starts on a button
-- stays with the button and the view does not move; one that starts on a
-- segmented control goes to the view, which scrolls.
local scroller = widget.newScrollView{ left = 0, top = 370, width = 320, height = 110, scrollHeight = 1000 }
local scrolledPhases = {}
scroller:insert(widget.newButton{ left = 10, top = 5, shape = "rect", width = 140, height = 50,
	onEvent = function(e) scrolledPhases[#scrolledPhases + 1] = e.phase end })
scroller:insert(widget.newSegmentedControl{ left = 170, top = 10 })

Runtime:addEventListener("enterFrame", function(event)
	if event.frame == 3 then
		check(log[1] == "press:began" and #log == 1, "began calls onPress: " .. table.concat(log, " "))
		check(pressed._view._pressedState == "over", "pressed state is over")
	elseif event.frame == 5 then
		check(#log == 2 and log[2] == "release:ended", "ended inside calls onRelease: " .. table.concat(log, " "))
		check(pressed._view._pressedState == "default", "state back to default")
	elseif event.frame == 8 then
		check(table.concat(events, " ") == "began moved cancelled", "moving out and lifting is cancelled: " .. table.concat(events, " "))
	elseif event.frame == 10 then
		check(disabledHits == 0, "a disabled button ignores touches")
	elseif event.frame == 14 then
		local _, y = scroller:getContentPosition()
		check(y == 0 and table.concat(scrolledPhases, " ") == "began moved moved cancelled",
			"a drag from a button in a scroll view stays with the button: " .. y .. " " .. table.concat(scrolledPhases, " "))
	elseif event.frame == 21 then
		local _, y = scroller:getContentPosition()
		check(y < -20, "a drag from a segmented control in a scroll view scrolls the view: " .. y)
	end
end)

Runtime:addEventListener("system", function(event)
	if event.type ~= "applicationExit" then return end
	check.done()
end)
