-- The button widget: a nine-slice frame set, a two-frame sheet, two image
-- files, a vector shape or a label alone, all sharing one touch handler.

local widget = require("widget")

local rawset = rawset

local M = { _widgetName = "widget.newButton" }

-- The slices' names, row by row.
local nineSlice = {
	"topLeft", "topMiddle", "topRight",
	"middleLeft", "middle", "middleRight",
	"bottomLeft", "bottomMiddle", "bottomRight",
}

-- Each slice's names, made once: its over frame's name and the option keys
-- of both frames.
local sliceKeys = {}
for i, name in ipairs(nineSlice) do
	sliceKeys[i] = { name = name, key = name .. "Frame", over = name .. "Over", overKey = name .. "OverFrame" }
end

-- An error naming the author's line: depth counts the steps between the
-- caller and M.new.
local function fail(message, depth)
	error("ERROR: " .. M._widgetName .. ": " .. message, 4 + (depth or 0))
end

local function copyColor(color)
	if type(color) ~= "table" then return nil end
	local copy = {}
	for key, value in pairs(color) do copy[key] = value end
	return copy
end

local function applyColor(object, method, color)
	if object and color then
		object[method](object, unpack(color))
	end
end

-- The touch handler and methods shared by every look.
local function setState(view, state)
	view._pressedState = state
	local over = state == "over"
	if view._sprites then
		for i = 1, #view._sprites do
			view._sprites[i]:setSequence(state)
		end
	elseif view._defaultImage then
		view._defaultImage.isVisible = not over
		view._overImage.isVisible = over
	elseif view._isShape then
		if view._fillColor then
			applyColor(view, "setFillColor", over and view._fillColor.over or view._fillColor.default)
		end
		if view._strokeColor then
			applyColor(view, "setStrokeColor", over and view._strokeColor.over or view._strokeColor.default)
		end
	end
	if view._label and view._labelColor then
		applyColor(view._label, "setFillColor", over and view._labelColor.over or view._labelColor.default)
	end
end

local function fade(view, alpha)
	if not view._hasAlphaFade or view._labelColorSet then return end
	local target = view._label or view
	transition.to(target, { time = 50, alpha = alpha })
end

local function placeLabel(view, object)
	local label = view._label
	if not label or label == object then return end
	-- Each side read once: a group's works out its children's bounds.
	local width, height = object.contentWidth, object.contentHeight
	local left = object.x - width * object.anchorX
	local top = object.y - height * object.anchorY
	widget._setAnchor(label, 0.5, 0.5)
	if view._labelAlign == "left" then
		label.x = left + 10 + label.contentWidth * 0.5 + view._labelXOffset
	elseif view._labelAlign == "right" then
		label.x = left + width - 10 - label.contentWidth * 0.5 + view._labelXOffset
	else
		label.x = left + width * 0.5 + view._labelXOffset
	end
	label.y = top + height * 0.5 + view._labelYOffset
end

local function touch(self, event)
	local button = self
	local view = button._view
	event.target = button
	if not view._isEnabled then
		return true
	end
	local phase = event.phase
	local sendEvent = true
	if phase == "began" then
		setState(view, "over")
		fade(view, 0.5)
		if view._onPress and not view._onEvent then
			view._onPress(event)
		end
		display.getCurrentStage():setFocus(button, event.id)
		button._isFocus = true
	elseif button._isFocus then
		if phase == "moved" then
			if widget._isWithinBounds(button, event) then
				if view._pressedState ~= "over" then
					setState(view, "over")
					fade(view, 0.5)
				end
			elseif view._pressedState ~= "default" then
				setState(view, "default")
				fade(view, 1)
			end
		elseif phase == "ended" or phase == "cancelled" then
			local inside = widget._isWithinBounds(button, event)
			if inside then
				if view._onRelease and not view._onEvent then
					view._onRelease(event)
				end
			elseif phase == "ended" then
				-- Lifting outside the button is a change of mind.
				event.phase = "cancelled"
			end
			setState(view, "default")
			fade(view, 1)
			display.getCurrentStage():setFocus(button, nil)
			button._isFocus = false
		end
	else
		sendEvent = phase ~= "moved" and phase ~= "ended" and phase ~= "cancelled"
	end
	if sendEvent and view._onEvent and not view._onPress and not view._onRelease then
		view._onEvent(event)
	end
	return true
end

local function setLabel(self, text)
	local view = self._view
	local label = view._label
	if not label then return end
	if label.setText then
		label:setText(text)
	else
		label.text = text
	end
	placeLabel(view, view._lookObject or label)
end

local function getLabel(self)
	local label = self._view._label
	return label and label.text
end

local function setEnabled(self, flag)
	self._view._isEnabled = flag and true or false
end

local function loseFocus(self)
	local view = self._view
	setState(view, "default")
	local target = view._label or view
	target.alpha = 1
	if self._isFocus then
		display.getCurrentStage():setFocus(self, nil)
		self._isFocus = false
	end
end

-- Looks ------------------------------------------------------------------

-- t[key], an empty table made there the first time.
local function tableAt(t, key)
	local value = t[key]
	if not value then
		value = {}
		t[key] = value
	end
	return value
end

-- The sequences of a slice sprite showing one frame by default and another
-- over, by the two frames: the sprite reads them when it is made and keeps
-- nothing of the tables, so buttons share them.
local sliceSequences = {}
local function sequencesOf(default, over)
	local byOver = tableAt(sliceSequences, default)
	local sequences = byOver[over]
	if not sequences then
		sequences = {
			{ name = "default", frames = { default } },
			{ name = "over", frames = { over } },
		}
		byOver[over] = sequences
	end
	return sequences
end

-- The sides of a slice sprite, by sheet and frame: a sprite's width and
-- height are its frame's, the same for every button of the theme. Weak by
-- sheet.
local frameSizes = setmetatable({}, { __mode = "k" })
local function sizeOf(sheet, frame, sprite)
	local sizes = tableAt(frameSizes, sheet)
	local size = sizes[frame]
	if not size then
		size = { sprite.width, sprite.height }
		sizes[frame] = size
	end
	return size
end

local function newNineSlice(group, opt, sheet, frames, width, height)
	local slices = display.newGroup()
	group:insert(slices)
	local sprites = {}
	local pieces = {}
	local sides = {}
	-- Made while the display's default anchors are the corner the slices
	-- are placed by, new sprites need no anchor of their own and stand at
	-- 0, 0 at scale 1: only what differs is set. Mode 1 has reference
	-- points instead and sets everything.
	local isV1 = widget._isGraphicsV1()
	local restoreAnchors = widget._anchorDefaultsAtCorner()
	for i, keys in ipairs(sliceKeys) do
		local name = keys.name
		local sprite = display.newSprite(slices, sheet, sequencesOf(frames[name], frames[keys.over]))
		if isV1 then widget._setAnchor(sprite, 0, 0) end
		sprites[i] = sprite
		pieces[name] = sprite
		sides[name] = sizeOf(sheet, frames[name], sprite)
	end
	restoreAnchors()
	local leftW, rightW = sides.topLeft[1], sides.topRight[1]
	local topH, bottomH = sides.topLeft[2], sides.bottomLeft[2]
	local middleW, middleH = width - leftW - rightW, height - topH - bottomH
	local hasMiddleColumn, hasMiddleRow = middleW > 0, middleH > 0
	local columnX = { 0, leftW, hasMiddleColumn and leftW + middleW or leftW }
	local columnW = { leftW, middleW, rightW }
	local rowY = { 0, topH, hasMiddleRow and topH + middleH or topH }
	local rowH = { topH, middleH, bottomH }
	for r = 1, 3 do
		for c = 1, 3 do
			local name = nineSlice[(r - 1) * 3 + c]
			local sprite = pieces[name]
			if (c == 2 and not hasMiddleColumn) or (r == 2 and not hasMiddleRow) then
				sprite.isVisible = false
			else
				widget._placeNew(sprite, isV1, columnX[c], rowY[r], columnW[c] / sides[name][1], rowH[r] / sides[name][2])
			end
		end
	end
	return slices, sprites
end

-- The frame indices a theme entry names for the slices, by slice and over
-- name, with the names and sheet module they were found for: looked up once
-- per entry, and again only when the entry has been changed since.
local themeFrames = setmetatable({}, { __mode = "k" })
local function framesOfTheme(theme)
	local known = themeFrames[theme]
	if known and known.data == theme.data then
		local same = true
		for _, keys in ipairs(sliceKeys) do
			if known.names[keys.key] ~= theme[keys.key] or known.names[keys.overKey] ~= theme[keys.overKey] then
				same = false
				break
			end
		end
		if same then return known.frames end
	end
	known = { data = theme.data, names = {}, frames = {} }
	for _, keys in ipairs(sliceKeys) do
		for _, pair in ipairs({ { keys.key, keys.name }, { keys.overKey, keys.over } }) do
			local name = theme[pair[1]]
			known.names[pair[1]] = name
			if name then known.frames[pair[2]] = widget._getFrameIndex(theme, name) end
		end
	end
	themeFrames[theme] = known
	return known.frames
end

local function resolveFrames(opt, theme)
	local frames, complete = {}, true
	local fromTheme = theme and framesOfTheme(theme) or {}
	for _, keys in ipairs(sliceKeys) do
		local index = opt[keys.key]
		if index == nil then index = fromTheme[keys.name] end
		local over = opt[keys.overKey]
		if over == nil then over = fromTheme[keys.over] end
		frames[keys.name], frames[keys.over] = index, over
		if index == nil or over == nil then complete = false end
	end
	return frames, complete
end

-- A frame without its counterpart is refused; which looks want the theme's
-- nine slices.
local function checkLookOptions(opt)
	if opt.overFrame and not opt.defaultFrame then
		fail("defaultFrame definition expected, got nil", 1)
	end
	if opt.overFile and not opt.defaultFile then
		fail("defaultFile definition expected, got nil", 1)
	end
	return not (opt.defaultFrame or opt.overFrame or opt.defaultFile or opt.overFile or opt.textOnly or opt.shape)
end

-- Size, label colours and emboss from the options, else the theme (image
-- files take only the options' size).
local function readLook(opt, theme, wantsNineSlice)
	local look = { opt = opt, theme = theme, wantsNineSlice = wantsNineSlice }
	look.width, look.height = opt.width, opt.height
	if opt.defaultFile == nil then
		look.width = look.width or theme.width
		look.height = look.height or theme.height
	end
	local labelColor = copyColor(opt.labelColor) or copyColor(theme.labelColor)
		or { default = { 0, 0, 0, 1 }, over = { 0, 0, 0, 0.5 } }
	labelColor.default = labelColor.default or { 0, 0, 0, 1 }
	labelColor.over = labelColor.over or labelColor.default
	look.labelColor = labelColor
	look.emboss = theme.emboss or false
	if type(opt.emboss) == "boolean" then look.emboss = opt.emboss end
	return look
end

-- The looks: each sets the look's view (what is pressed), its sprites (set
-- to a state's sequence), its sheet and the object the label is placed on.
local function newSliceLook(button, look)
	local opt = look.opt
	local frames, complete = resolveFrames(opt, look.theme)
	if not look.width then fail("width expected, got nil", 2) end
	if not look.height then fail("height expected, got nil", 2) end
	look.sheet = widget._newThemeSheet(opt, look.theme)
	if not complete or not look.sheet then
		fail("9 piece frame or default/over frame definition expected, got nil", 2)
	end
	look.view, look.sprites = newNineSlice(button, opt, look.sheet, frames, look.width, look.height)
	look.object = look.view
end

local function newFrameLook(button, look)
	local opt = look.opt
	look.sheet = widget._newThemeSheet(opt, look.theme)
	if not look.sheet then fail("sheet definition expected, got nil", 2) end
	look.view = display.newSprite(button, look.sheet, {
		{ name = "default", frames = { opt.defaultFrame } },
		{ name = "over", frames = { opt.overFrame or opt.defaultFrame } },
	})
	look.sprites = { look.view }
	look.object = look.view
end

local function newFileLook(button, look)
	local opt = look.opt
	local baseDir = opt.baseDir or system.ResourceDirectory
	local overFile = opt.overFile or opt.defaultFile
	local width, height = look.width, look.height
	local defaultImage, overImage
	if width and height then
		defaultImage = display.newImageRect(button, opt.defaultFile, baseDir, width, height)
		overImage = display.newImageRect(button, overFile, baseDir, width, height)
	else
		defaultImage = display.newImage(button, opt.defaultFile, baseDir)
		overImage = display.newImage(button, overFile, baseDir)
	end
	if not defaultImage or not overImage then
		fail("image file " .. tostring(defaultImage and overFile or opt.defaultFile) .. " could not be loaded", 2)
	end
	overImage.isVisible = false
	look.view = defaultImage
	look.view._defaultImage, look.view._overImage = defaultImage, overImage
	look.object = defaultImage
end

local function newShapeLook(button, look)
	local opt = look.opt
	local shape = string.lower(opt.shape)
	local shapeW, shapeH = opt.width or 150, opt.height or 50
	local view
	if shape == "roundedrect" or shape == "roundedrectangle" then
		view = display.newRoundedRect(button, 0, 0, shapeW, shapeH, opt.cornerRadius or 4)
	elseif shape == "circle" then
		view = display.newCircle(button, 0, 0, opt.radius or 50)
	elseif shape == "polygon" then
		view = display.newPolygon(button, 0, 0, opt.vertices or { -20, -25, 20, 0, -20, 25 })
	else
		view = display.newRect(button, 0, 0, shapeW, shapeH)
	end
	view._isShape = true
	view._fillColor = opt.fillColor and copyColor(opt.fillColor)
	if view._fillColor then
		view._fillColor.over = view._fillColor.over or view._fillColor.default
		applyColor(view, "setFillColor", view._fillColor.default)
	end
	if opt.strokeColor and opt.strokeWidth and opt.strokeWidth > 0 then
		view._strokeColor = copyColor(opt.strokeColor)
		view._strokeColor.over = view._strokeColor.over or view._strokeColor.default
		applyColor(view, "setStrokeColor", view._strokeColor.default)
		view.strokeWidth = opt.strokeWidth
	end
	look.view, look.object = view, view
end

-- The look the options ask for; a label alone has none.
local function newLook(button, look)
	local opt = look.opt
	if look.wantsNineSlice then
		newSliceLook(button, look)
	elseif opt.defaultFrame and not opt.shape then
		newFrameLook(button, look)
	elseif opt.defaultFile then
		newFileLook(button, look)
	elseif opt.shape and not opt.textOnly then
		newShapeLook(button, look)
	end
end

-- The label over the look (or the look itself, for a label alone), and the
-- look's left and top edges at the group's origin.
local function newLabel(button, look)
	local opt, theme = look.opt, look.theme
	look.font = opt.font or theme.font or native.systemFont
	look.fontSize = opt.fontSize or theme.fontSize or 14
	local newText = look.emboss and display.newEmbossedText or display.newText
	local label = newText(button, opt.label or "", 0, 0, look.font, look.fontSize)
	applyColor(label, "setFillColor", look.labelColor.default)
	look.label = label
	if not look.view then
		look.view, look.object = label, label
		return
	end
	widget._setAnchor(look.object, 0, 0)
	look.object.x, look.object.y = 0, 0
	local overImage = look.view._overImage
	if overImage then
		widget._setAnchor(overImage, 0, 0)
		overImage.x, overImage.y = 0, 0
	end
end

-- The button's own fields on its view, stored raw as widget._new's.
local function keepFields(button, look)
	local opt, view = look.opt, look.view
	rawset(view, "_sprites", look.sprites)
	rawset(view, "_sheet", look.sheet)
	rawset(view, "_label", look.label)
	rawset(view, "_lookObject", look.object)
	rawset(view, "_isEnabled", opt.isEnabled ~= false)
	rawset(view, "_pressedState", "default")
	rawset(view, "_labelColor", look.labelColor)
	rawset(view, "_labelAlign", opt.labelAlign or "center")
	rawset(view, "_labelXOffset", opt.labelXOffset or 0)
	rawset(view, "_labelYOffset", opt.labelYOffset or 0)
	rawset(view, "_fontSize", look.fontSize)
	rawset(view, "_hasAlphaFade", look.theme.alphaFade or false)
	rawset(view, "_onPress", opt.onPress)
	rawset(view, "_onRelease", opt.onRelease)
	rawset(view, "_onEvent", opt.onEvent)
	rawset(view, "_setState", setState)
	rawset(view, "_getState", function(v) return v._pressedState end)
	rawset(view, "_setLabel", function(v, text) setLabel(button, text) end)
	rawset(view, "_getLabel", function(v) return getLabel(button) end)
	placeLabel(view, look.object)
	rawset(button, "_view", view)
end

-- The touch handler and the button's methods.
local function addMethods(button)
	button.touch = touch
	button:addEventListener("touch", button)
	button.setLabel, button.setText = setLabel, setLabel
	button.getLabel = getLabel
	button.setEnabled = setEnabled
	rawset(button, "_loseFocus", loseFocus)
	function button:setFillColor(...)
		local object = self._view._lookObject
		if object and object.setFillColor then object:setFillColor(...) end
	end
	if button._view._isShape then
		function button:setStrokeColor(...)
			self._view:setStrokeColor(...)
		end
	end
	function button:_finalize()
		if self._isFocus then
			display.getCurrentStage():setFocus(self, nil)
		end
		self._view._sheet = nil
	end
end

function M.new(options, theme)
	local opt = {}
	for key, value in pairs(options or {}) do opt[key] = value end
	local themeOptions = theme or {}
	local wantsNineSlice = checkLookOptions(opt)
	if wantsNineSlice or opt.defaultFrame then
		widget._checkRequirements(opt, themeOptions, M._widgetName)
	end
	local look = readLook(opt, themeOptions, wantsNineSlice)
	local button = widget._new({ id = opt.id or "widget_button", baseDir = opt.baseDir, widgetType = "button" })
	newLook(button, look)
	newLabel(button, look)
	keepFields(button, look)
	addMethods(button)
	widget._place(button, opt)
	return button
end

return M
