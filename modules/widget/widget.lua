-- The widget library: the functions every widget shares (the widget group,
-- theme look-up, requirement checks, placement) and the theme selection. Each
-- widget kind lives in a module of its own, required on first use.

local widget = {
	version = "2.0",
	themeName = "default",
	mouseEventsEnabled = false,
}

local function isGraphicsV1()
	return display.getDefault("graphicsCompatibility") == 1
end

-- Removing a plain group first removes the widgets inside it, however deep,
-- so their finalisers run (timers cancelled, sheets dropped, native fields
-- removed).
local function removeWidgetsIn(group)
	for i = group.numChildren or 0, 1, -1 do
		local child = group[i]
		if child then
			if child._isWidget then
				child:removeSelf()
			elseif child.numChildren and child.numChildren > 0 then
				removeWidgetsIn(child)
			end
		end
	end
end

local displayNewGroup = display.newGroup
function display.newGroup(...)
	local group = displayNewGroup(...)
	function group:removeSelf()
		removeWidgetsIn(self)
		if self.parent then
			self.parent:remove(self)
		end
	end
	return group
end

local function removeWidget(self)
	if type(self._finalize) == "function" then
		self:_finalize()
	end
	self:_removeSelf()
end

local function loseFocus() end

-- The widget's own fields (a leading underscore) are stored raw: they are
-- no display object's properties, and a new group has no physics body to
-- take them, so the property look-up would only hand them back.
local function decorate(group, options)
	local opt = options or {}
	group.id = opt.id or "widget*"
	group.baseDir = opt.baseDir or system.ResourceDirectory
	rawset(group, "_isWidget", true)
	rawset(group, "_widgetType", opt.widgetType)
	rawset(group, "_removeSelf", group.removeSelf)
	group.removeSelf = removeWidget
	rawset(group, "_loseFocus", loseFocus)
	return group
end

function widget._new(options)
	-- The display's own group, not the widget-walking one: a widget removes its
	-- own children through its finaliser.
	local group = decorate(displayNewGroup(), options)
	if not isGraphicsV1() then
		group.anchorChildren = true
	end
	return group
end

function widget._newContainer(options)
	local opt = options or {}
	local make = isGraphicsV1() and display._newContainer or display.newContainer
	return decorate(make(opt.width, opt.height), opt)
end

function widget._getFrameIndex(theme, name)
	if theme and theme.data then
		local data = require(theme.data)
		if data and type(data.getFrameIndex) == "function" then
			return data:getFrameIndex(name)
		end
	end
end

-- A frame the options name (a frame index), else the theme's frame of that
-- key (by name), else nil.
function widget._frame(options, theme, optionKey, themeKey)
	if options[optionKey] then return options[optionKey] end
	themeKey = themeKey or optionKey
	if theme and theme[themeKey] then return widget._getFrameIndex(theme, theme[themeKey]) end
end

-- A copy of a colour table, nested state tables ({ default = ..., over = ... })
-- included, so the widget never shares the caller's tables; nil for a non-table.
function widget._copyColor(color)
	if type(color) ~= "table" then return nil end
	local copy = {}
	for key, value in pairs(color) do
		copy[key] = type(value) == "table" and widget._copyColor(value) or value
	end
	return copy
end

function widget._checkRequirements(options, theme, widgetName)
	if options.defaultFile or options.overFile then
		return
	end
	local prefix = "ERROR: " .. widgetName .. ": "
	if not options.data and not (theme and theme.data) then
		if widget.theme then
			error(prefix .. "theme data file expected, got nil", 3)
		end
		error(prefix .. "Attempt to create a widget with no custom imageSheet data set and no theme set, if you want to use a theme, you must call widget.setTheme( theme )", 3)
	end
	if not options.sheet and not (theme and theme.sheet) then
		if widget.theme then
			error(prefix .. "Theme sheet expected, got nil", 3)
		end
		error(prefix .. "Attempt to create a widget with no custom imageSheet set and no theme set, if you want to use a theme, you must call widget.setTheme( theme )", 3)
	end
end

function widget._isWithinBounds(object, event)
	local bounds = object.contentBounds
	local x, y = event.x, event.y
	if bounds and x and y then
		if x < bounds.xMin or x > bounds.xMax or y < bounds.yMin or y > bounds.yMax then
			return false
		end
	end
	return true
end

function widget._calculatePosition(object, options)
	if options.x and options.y then
		return options.x, options.y, options.x, options.y
	end
	local left, top = options.left or 0, options.top or 0
	if isGraphicsV1() then
		local x, y = left + object.contentWidth * 0.5, top + object.contentHeight * 0.5
		return x, y, x, y
	end
	local x = left + (widget._oldAnchorX or 0.5) * object.contentWidth
	local y = top + (widget._oldAnchorY or 0.5) * object.contentHeight
	return math.floor(x), math.floor(y), x, y
end

widget._isGraphicsV1 = isGraphicsV1

-- Sets the display's default anchors; returns the ones they replace.
local function swapDefaultAnchors(x, y)
	local oldX, oldY = display.getDefault("anchorX"), display.getDefault("anchorY")
	display.setDefault("anchorX", x)
	display.setDefault("anchorY", y)
	return oldX, oldY
end

-- Sets the display's default anchors to the top-left corner while a widget
-- makes pieces placed by that corner (new objects then need no anchor of
-- their own), and returns the function that puts the game's defaults back.
-- Mode 1 has reference points instead: nothing changes there.
local function keepDefaults() end
function widget._anchorDefaultsAtCorner()
	if isGraphicsV1() then return keepDefaults end
	local x, y = swapDefaultAnchors(0, 0)
	return function() swapDefaultAnchors(x, y) end
end

-- Places a piece made while the default anchors were its corner: a new
-- object stands at 0, 0 at scale 1, so only what differs is set, and only
-- what is given; with all (mode 1) everything given is set.
function widget._placeNew(object, all, x, y, xScale, yScale)
	if x and (all or x ~= 0) then object.x = x end
	if y and (all or y ~= 0) then object.y = y end
	if xScale and (all or xScale ~= 1) then object.xScale = xScale end
	if yScale and (all or yScale ~= 1) then object.yScale = yScale end
end

-- Graphics compatibility mode 1 has no anchors, only the nine reference
-- points; anchors 0, 0.5 and 1 name them.
local sideNames = { [0] = "Top", [0.5] = "Center", [1] = "Bottom" }
local edgeNames = { [0] = "Left", [0.5] = "Center", [1] = "Right" }
local function referencePoint(anchorX, anchorY)
	local side, edge = sideNames[anchorY] or "Center", edgeNames[anchorX] or "Center"
	if side == edge then
		return display.CenterReferencePoint
	end
	return display[side .. edge .. "ReferencePoint"]
end

-- Gives an object an anchor the way the default mode does in both modes: the
-- object keeps its x and y, so its body moves to put the new anchor there.
-- A nil anchor keeps the object's current one.
function widget._setAnchor(object, anchorX, anchorY)
	anchorX, anchorY = anchorX or object.anchorX, anchorY or object.anchorY
	if not isGraphicsV1() then
		object.anchorX, object.anchorY = anchorX, anchorY
		return
	end
	local x, y = object.x, object.y
	object:setReferencePoint(referencePoint(anchorX, anchorY))
	object.x, object.y = x, y
end

-- Resizes an object keeping its x and y, as the default mode does (mode 1
-- resizes about the centre and moves the reference point). A nil size keeps
-- that side.
function widget._setSize(object, width, height)
	local x, y = object.x, object.y
	if width then object.width = width end
	if height then object.height = height end
	object.x, object.y = x, y
end

-- What a size tween drives: the object itself, or in mode 1 a stand-in
-- that resizes it through widget._setSize, so it grows from its anchor there
-- too.
function widget._sizeTweenTarget(object)
	if not isGraphicsV1() then
		return object
	end
	return setmetatable({}, {
		__index = function(_, key) return object[key] end,
		__newindex = function(_, key, value)
			if key == "width" then
				widget._setSize(object, value)
			elseif key == "height" then
				widget._setSize(object, nil, value)
			else
				object[key] = value
			end
		end,
	})
end

-- A rectangle centred on (x, y) in both modes (mode 1 takes the top-left
-- corner from display.newRect).
function widget._newRect(parent, x, y, width, height)
	local rect = display.newRect(parent, 0, 0, width, height)
	rect.x, rect.y = x, y
	return rect
end

-- A copy of an array colour given in the 0..1 range, in the display's range.
function widget._color(color)
	local copy = { unpack(color) }
	if display.getDefault("isByteColorRange") then
		widget._convertColorToV1(copy)
	end
	return copy
end

-- Places a finished widget: in mode 1 its reference point is its centre,
-- the point widget._calculatePosition gives there.
function widget._place(object, options)
	if isGraphicsV1() and object.setReferencePoint then
		object:setReferencePoint(display.CenterReferencePoint)
	end
	local x, y = widget._calculatePosition(object, options)
	object.x, object.y = x, y
end

function widget._convertColorToV1(color)
	for i = 1, #color do
		color[i] = color[i] * 255
	end
end

function widget._fileExists(name, baseDir)
	return system.pathForFile(name, baseDir or system.ResourceDirectory, true)
end

-- The image sheets made from sheet modules, by the module's sheet table and
-- then by image file and directory. Widgets of one theme share one: making
-- a sheet reads every frame of the module, the same for each widget. Weak
-- both ways: a sheet goes once no widget holds it, an entry with its module.
local themeSheets = setmetatable({}, { __mode = "k" })

-- An image sheet from the theme's (or the options') image file and sheet
-- module; nil when neither names one.
function widget._newThemeSheet(options, theme)
	if options.sheet then
		return options.sheet, false
	end
	local data = options.data or (theme and theme.data)
	local file = theme and theme.sheet
	if not data or not file then
		return nil, false
	end
	local module = type(data) == "string" and require(data) or data
	local baseDir = options.baseDir or system.ResourceDirectory
	local frames = module:getSheet()
	-- A module given as a table may be changed between widgets: only sheet
	-- modules required by name are shared.
	if type(data) ~= "string" or type(frames) ~= "table" then
		return graphics.newImageSheet(file, baseDir, frames), true
	end
	local byFile = themeSheets[frames]
	if not byFile then
		byFile = setmetatable({}, { __mode = "v" })
		themeSheets[frames] = byFile
	end
	local key = file .. "\0" .. tostring(baseDir)
	local sheet = byFile[key]
	if not sheet then
		sheet = graphics.newImageSheet(file, baseDir, frames)
		byFile[key] = sheet
	end
	return sheet, true
end

-- Fills `theme` with a copy of the flat theme whose entries point at the
-- image file and sheet module of `name`: every theme's art shares one frame
-- layout and differs in its palette.
function widget._deriveTheme(theme, name)
	local base = require("widget_theme_ios7")
	local function copy(source, target)
		for key, value in pairs(source) do
			if type(value) == "table" then
				target[key] = copy(value, {})
			elseif key == "sheet" then
				target[key] = name .. ".png"
			elseif key == "data" then
				target[key] = name .. "_sheet"
			else
				target[key] = value
			end
		end
		return target
	end
	return copy(base, theme)
end

-- The Holo themes: the older themes' keys plus the Holo ones (the switch's
-- sides swap, the picker wheel's separator is spelled with an a); their own
-- colours in the display's range, like the flat theme's.
function widget._deriveHoloTheme(theme, name)
	widget._deriveTheme(theme, name)
	theme.switch.backgroundInterFrame = nil
	theme.switch.backgroundOnFrame = nil
	theme.switch.offDirection = "left"
	local picker = theme.pickerWheel
	picker.mask = picker.maskFile
	picker.maskFile = nil
	for _, key in ipairs({ "topFade", "bottomFade", "middleSpanTop", "middleSpanBottom" }) do
		picker[key .. "Frame"] = nil
		picker[key .. "FrameWidth"] = nil
		picker[key .. "FrameHeight"] = nil
	end
	picker.middleSpanOffset = nil
	picker.separatorFrame, picker.seperatorFrame = picker.seperatorFrame, nil
	picker.isHolo = true
	picker.columnColor = widget._color({ 0.2, 0.2, 0.2, 1 })
	picker.fontColor = widget._color({ 0.4, 0.4, 0.4, 1 })
	picker.fontColorSelected = widget._color({ 0.2, 0.71, 0.9, 1 })
	theme.segmentedControl.isHolo = true
	theme.progressView.fillXOffset = nil
	theme.progressView.fillYOffset = nil
	theme.tabBar.isHolo = true
	theme.tabBar.defaultLabelColor = widget._color({ 0.6, 0.6, 0.6, 1 })
	theme.tabBar.defaultLabelFont = native.systemFont
	theme.tabBar.defaultLabelSize = 12
	theme.tabBar.labelSize = 12
	theme.tabBar.labelYOffset = 0
	local colours = theme.tableView.colours
	colours.pickerRowColor, colours.whiteColor = nil, nil
	colours.catColor, colours.lineColor, colours.rowColorDefault, colours.rowColorOver = nil, nil, nil, nil
	return theme
end

function widget.setTheme(name)
	widget.theme = require(name)
	widget.themeName = name
end

function widget.setMouseEventsEnabled(flag)
	widget.mouseEventsEnabled = flag
end

function widget.isSeven()
	return widget.themeName == "widget_theme_ios7"
end

function widget.isHolo()
	local name = widget.themeName
	if name == "widget_theme_android_holo_dark" or name == "widget_theme_android_holo_light" then
		return true
	end
end

local function themeEntry(kind, options)
	local entry = widget.theme and widget.theme[kind]
	if entry and options and type(options.style) == "string" and type(entry[options.style]) == "table" then
		return entry[options.style]
	end
	return entry
end

-- Builds a widget with the display's default anchors at the centre, then
-- gives the widget the author's defaults.
local function withAnchors(construct)
	if isGraphicsV1() then
		return construct()
	end
	local oldX, oldY = swapDefaultAnchors(0.5, 0.5)
	widget._oldAnchorX, widget._oldAnchorY = oldX, oldY
	local ok, result = pcall(construct)
	swapDefaultAnchors(oldX, oldY)
	if not ok then
		-- A widget's own error names the author's line, not the widget's.
		local own = type(result) == "string"
			and (result:match("^(ERROR: ?widget%..*)$") or result:match("^[^\n]-:%d+: (ERROR: ?widget%..*)$"))
		if own then
			error(own, 3)
		end
		error(result, 0)
	end
	result.anchorX, result.anchorY = oldX, oldY
	return result
end

local kinds = {
	{ "newButton", "widget_button", "button" },
	{ "newSlider", "widget_slider", "slider" },
	{ "newSwitch", "widget_switch", "switch" },
	{ "newStepper", "widget_stepper", "stepper" },
	{ "newSpinner", "widget_spinner", "spinner" },
	{ "newProgressView", "widget_progressView", "progressView" },
	{ "newSegmentedControl", "widget_segmentedControl", "segmentedControl" },
	{ "newPickerWheel", "widget_pickerWheel", "pickerWheel" },
	{ "newTableView", "widget_tableview", "tableView" },
	{ "newTabBar", "widget_tabbar", "tabBar" },
	{ "newSearchField", "widget_searchField", "searchField" },
}

for _, kind in ipairs(kinds) do
	local functionName, moduleName, entryName = kind[1], kind[2], kind[3]
	widget[functionName] = function(options)
		-- Not a tail call: errors count this frame to reach the author's line.
		local made = withAnchors(function()
			return require(moduleName).new(options, themeEntry(entryName, options))
		end)
		return made
	end
end

widget.newScrollView = function(options)
	local made = withAnchors(function()
		return require("widget_scrollview").new(options)
	end)
	return made
end

package.loaded.widget = widget

if system.getInfo("platformName") == "Android" then
	widget.setTheme("widget_theme_android_holo_light")
else
	widget.setTheme("widget_theme_ios7")
end

return widget
