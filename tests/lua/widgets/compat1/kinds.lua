-- Every widget kind made twice: by its top-left corner (left, top) and by its
-- centre (x, y). The same code runs in both graphics modes.
local widget = require("widget")

local function tabs()
	local frame = widget._getFrameIndex(widget.theme.tabBar, "switch_radioButtonDefault")
	local over = widget._getFrameIndex(widget.theme.tabBar, "switch_radioButtonSelected")
	return {
		{ label = "One", width = 20, height = 20, defaultFrame = frame, overFrame = over, selected = true },
		{ label = "Two", width = 20, height = 20, defaultFrame = frame, overFrame = over },
	}
end

local makers = {
	{ "button", function(o) o.label = "Go"; return widget.newButton(o) end },
	{ "slider", function(o) o.width = 150; o.value = 40; return widget.newSlider(o) end },
	{ "switch", function(o) o.initialSwitchState = true; return widget.newSwitch(o) end },
	{ "checkbox", function(o) o.style = "checkbox"; return widget.newSwitch(o) end },
	{ "stepper", function(o) return widget.newStepper(o) end },
	{ "spinner", function(o) return widget.newSpinner(o) end },
	{ "progressView", function(o) o.width, o.isAnimated = 150, true; local p = widget.newProgressView(o); p:setProgress(0.5); return p end },
	{ "segmentedControl", function(o) o.segments = { "A", "B", "C" }; o.segmentWidth = 50; return widget.newSegmentedControl(o) end },
	{ "pickerWheel", function(o)
		o.columns = { { labels = { "a", "b", "c", "d" }, startIndex = 2 }, { labels = { "x", "y" }, align = "left", width = 100 } }
		return widget.newPickerWheel(o)
	end },
	{ "scrollView", function(o)
		o.width, o.height, o.scrollWidth, o.scrollHeight = 150, 100, 300, 300
		local view = widget.newScrollView(o)
		local content = display.newRect(0, 0, 60, 40)
		content.x, content.y = 40, 30
		view:insert(content)
		return view
	end },
	{ "tableView", function(o)
		o.width, o.height = 150, 120
		local list = widget.newTableView(o)
		for i = 1, 4 do list:insertRow({ rowHeight = 30, label = "Row " .. i, isCategory = i == 1 }) end
		return list
	end },
	{ "tabBar", function(o) o.width = 240; o.buttons = tabs(); return widget.newTabBar(o) end },
	{ "searchField", function(o) o.width = 150; o.placeholder = "Find"; return widget.newSearchField(o) end },
	{ "verticalSlider", function(o) o.orientation, o.height, o.value = "vertical", 120, 30; return widget.newSlider(o) end },
	{ "shapeButton", function(o)
		o.shape, o.width, o.height, o.label, o.labelAlign = "roundedRect", 90, 30, "Left", "left"
		o.fillColor = { default = { 0.2, 0.6, 0.2 }, over = { 0.1, 0.3, 0.1 } }
		return widget.newButton(o)
	end },
	{ "labelButton", function(o) o.textOnly, o.label = true, "Label only"; return widget.newButton(o) end },
	{ "radio", function(o) o.style = "radio"; return widget.newSwitch(o) end },
}

-- Returns an array of { name, widget, options }: for each kind first the
-- left/top one, then the x/y one.
return function()
	local made = {}
	for i, maker in ipairs(makers) do
		local column = (i - 1) % 2
		local row = math.floor((i - 1) / 2)
		local byCorner = { left = 4 + column * 160, top = 2 + row * 36 }
		made[#made + 1] = { maker[1], maker[2](byCorner), byCorner }
		local byCentre = { x = 80 + column * 160, y = 250 + row * 34 }
		made[#made + 1] = { maker[1], maker[2](byCentre), byCentre }
	end
	return made
end
