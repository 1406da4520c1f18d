-- Scene objects: event dispatchers that own a view, and that can fill it from
-- a scene-description file (JSON) with images, shapes, texts, groups,
-- physics bodies and keyframe animations.

local json = require("json")

local type = type
local pairs = pairs
local ipairs = ipairs
local tonumber = tonumber
local unpack = unpack
local sort = table.sort

local Scene = Runtime._super:new()

function Scene:new(o)
	local scene = Runtime._super.new(self, o)
	scene:initialize()
	return scene
end

function Scene:initialize()
	self.view = nil
	self._objects = {}
	self._hasPhysics = false
end

function Scene:setComposerSceneName(fileName)
	self._composerFileName = fileName
end

function Scene:getComposerSceneName()
	return self._composerFileName
end

function Scene:loadFile(fileName)
	local path = system.pathForFile(fileName, system.ResourceDirectory)
	local file = path and io.open(path, "r")
	if not file then
		return nil
	end
	local text = file:read("*a")
	file:close()
	return json.decode(text)
end

-- Loaded on first use: most scenes have no bodies.
local physics

function Scene:startPhysics()
	physics = physics or require("physics")
	physics.stop()
	physics.start()
end

local function startPhysicsOnce(scene)
	if not scene._hasPhysics then
		scene._hasPhysics = true
		scene:startPhysics()
	end
end

-- The group carrying `tag` among the stage's children and, below them, in
-- their groups; among the stage's own children the last one wins.
local function findGroupByTag(group, tag)
	local found
	for i = 1, group.numChildren or 0 do
		local child = group[i]
		if child.numChildren then
			if child.tag == tag then
				found = child
			elseif not found then
				found = findGroupByTag(child, tag)
			end
		end
	end
	return found
end

local function leadingArguments(entry)
	local args, n = {}, 0
	if entry.parentGroup then
		local parent = findGroupByTag(display.getCurrentStage(), entry.parentGroup)
		if parent then
			n = n + 1
			args[n] = parent
		end
	end
	return args, n
end

-- Appends the values of the fields present, in order.
local function appendFields(args, n, entry, fields)
	for i = 1, #fields do
		local value = entry[fields[i]]
		if value ~= nil then
			n = n + 1
			args[n] = value
		end
	end
	return args, n
end

local function rgb(color)
	return color.r, color.g, color.b
end

local function applyStroke(object, entry)
	if entry.strokeColor then
		object:setStrokeColor(rgb(entry.strokeColor))
	end
	if entry.strokeWidth then
		object.strokeWidth = entry.strokeWidth
	end
end

-- Calls a display constructor with the parent group found by tag, then the
-- fields present, in order.
local function construct(entry, constructor, fields, last)
	local args, n = leadingArguments(entry)
	args, n = appendFields(args, n, entry, fields)
	if last ~= nil then
		n = n + 1
		args[n] = last
	end
	return constructor(unpack(args, 1, n))
end

local function newImage(entry)
	local baseDir = entry.baseDir
	if type(baseDir) == "string" then
		-- The file names its directory, "system.DocumentsDirectory" or just "DocumentsDirectory".
		entry.baseDir = system[(baseDir:gsub("^system%.", ""))]
	end
	-- true: full resolution
	return construct(entry, display.newImage, { "baseDir", "imageFile", "x", "y" }, true)
end

local function newRect(entry)
	local object = construct(entry, display.newRect, { "x", "y", "rectWidth", "rectHeight" })
	applyStroke(object, entry)
	return object
end

local function newCircle(entry)
	local object = construct(entry, display.newCircle, { "x", "y", "circleRadius" })
	applyStroke(object, entry)
	return object
end

local function newLine(entry)
	local object = construct(entry, display.newLine, { "x1", "y1", "x2", "y2" })
	if entry.lineColor then
		object:setStrokeColor(rgb(entry.lineColor))
	end
	if entry.lineWidth then
		object.strokeWidth = entry.lineWidth
	end
	object.x, object.y = entry.x or object.x, entry.y or object.y
	return object
end

local function fontFor(name)
	if name == nil or name == "" or name == "native.systemFont" then
		return native.systemFont
	end
	if name == "native.systemFontBold" then
		return native.systemFontBold
	end
	return name
end

local function newText(entry)
	local args, n = leadingArguments(entry)
	args, n = appendFields(args, n, entry, { "text", "x", "y" })
	n = n + 1
	args[n] = fontFor(entry.font)
	args, n = appendFields(args, n, entry, { "size" })
	local object = display.newText(unpack(args, 1, n))
	if entry.textColor then
		object:setFillColor(rgb(entry.textColor))
	end
	return object
end

local function newGroup(entry)
	local group = display.newGroup()
	group.tag = entry.tag
	return group
end

local makers = { image = newImage, rect = newRect, circle = newCircle, line = newLine, text = newText, group = newGroup }

function Scene:newObject(entry)
	local maker = makers[entry.type or "image"]
	return maker and maker(entry) or nil
end

-- A touch joint drags a body while the finger is down.
local function dragBody(event)
	local object = event.target
	local stage = display.getCurrentStage()
	if event.phase == "began" then
		stage:setFocus(object, event.id)
		object.isFocus = true
		object.tempJoint = physics.newJoint("touch", object, event.x, event.y)
	elseif object.isFocus then
		if event.phase == "moved" then
			if object.tempJoint then
				object.tempJoint:setTarget(event.x, event.y)
			end
		elseif event.phase == "ended" or event.phase == "cancelled" then
			stage:setFocus(object, nil)
			object.isFocus = false
			if object.tempJoint then
				object.tempJoint:removeSelf()
				object.tempJoint = nil
			end
		end
	end
	return true
end

local bodyProperties = { "isSensor", "isBullet", "isFixedRotation", "isBodyActive", "linearDamping", "angularDamping",
	"isSleepingAllowed", "isAwake" }

local function addBody(scene, object, entry)
	startPhysicsOnce(scene)
	local body = { bounce = entry.bounce, density = entry.density, friction = entry.friction }
	if entry.radius and entry.radius ~= 0 then
		body.radius = entry.radius
	elseif type(entry.bodyShape) == "table" then
		local shape = {}
		local xScale, yScale = entry.xScale or 1, entry.yScale or 1
		for _, point in ipairs(entry.bodyShape) do
			shape[#shape + 1] = point.x * xScale
			shape[#shape + 1] = point.y * yScale
		end
		body.shape = shape
	end
	physics.addBody(object, entry.bodyType, body)
	if entry.hasJoint == true then
		object:addEventListener("touch", dragBody)
	end
	for _, key in ipairs(bodyProperties) do
		if entry[key] ~= nil then
			object[key] = entry[key]
		end
	end
end

function Scene:createObject(entry)
	entry.type = entry.type or "image"
	display.setDefault("background", 1, 1, 1)
	if entry.children and entry.sceneName then
		local W, H = display.contentWidth, display.contentHeight
		local background = display.newRect(self.view, W / 2, H / 2, W, H)
		local color = entry.bgColor
		if color then
			background:setFillColor(color.r, color.g, color.b, color.a)
		end
		background:toBack()
		if entry.xGravity and entry.yGravity then
			startPhysicsOnce(self)
			physics.setGravity(tonumber(entry.xGravity), tonumber(entry.yGravity))
		end
		return nil
	end
	local object = self:newObject(entry)
	if not object then
		return nil
	end
	local isGroup = entry.type == "group"
	if not isGroup then
		object.x, object.y = entry.x or object.x, entry.y or object.y
	end
	if entry.rotation then
		object.rotation = entry.rotation
	end
	if not isGroup and entry.bgColor then
		object:setFillColor(rgb(entry.bgColor))
	end
	local fill = entry.fillColor
	if fill and fill.r and fill.g and fill.b and object.setFillColor then
		object:setFillColor(fill.r, fill.g, fill.b)
	end
	if entry.alpha then
		object.alpha = entry.alpha
	end
	if entry.fillEffect then
		object.fill.effect = entry.fillEffect
	end
	if entry.physicsEnabled then
		addBody(self, object, entry)
	end
	if entry.isVisible ~= nil then
		object.isVisible = entry.isVisible
	end
	object.id = entry.id
	object.tag = entry.tag
	if (entry.isImage and entry.width) or entry.height then
		if entry.width then
			object.width = entry.width
		end
		if entry.height then
			object.height = entry.height
		end
	end
	if entry.xScale then
		object.xScale = entry.xScale
	end
	if entry.yScale then
		object.yScale = entry.yScale
	end
	local objects = self._objects
	objects[#objects + 1] = object
	return object
end

local function buildChildren(scene, entries, ids, parent)
	for _, id in ipairs(ids or {}) do
		local entry = entries[id]
		if entry then
			local object = scene:createObject(entry)
			if object then
				parent:insert(object)
				if entry.type == "group" then
					buildChildren(scene, entries, entry.children, object)
				end
			end
		end
	end
end

function Scene:load(fileName)
	self._objects = {}
	self._hasPhysics = false
	local description = self:loadFile(fileName)
	local entries = type(description) == "table" and description.objects
	if type(entries) ~= "table" then
		return
	end
	local root = entries.id1
	if not root then
		return
	end
	self:createObject(root)
	buildChildren(self, entries, root.children, self.view)
end

local function byPosition(a, b)
	return a.position < b.position
end

function Scene:computeTransitions(object, keyframes)
	if not object.isVisible or not keyframes or #keyframes == 0 then
		return
	end
	local frames = {}
	for i, frame in ipairs(keyframes) do
		frames[i] = frame
	end
	sort(frames, byPosition)
	local first = frames[1]
	local params = first.params or {}
	params.time = first.time
	for key, value in pairs(params) do
		object[key] = value
	end
	local start = first.time or 0
	for i = 2, #frames do
		local frame = frames[i]
		local length = (frame.time or 0) - (frames[i - 1].time or 0)
		local tweenParams = {}
		for key, value in pairs(frame.params or {}) do
			tweenParams[key] = value
		end
		tweenParams.delay = start
		tweenParams.time = length
		transition.to(object, tweenParams)
		start = start + length
	end
end

local function collect(objects, field, ...)
	local result, n = {}, 0
	for i = 1, #objects do
		local object = objects[i]
		for a = 1, select("#", ...) do
			if object[field] == select(a, ...) then
				n = n + 1
				result[n] = object
			end
		end
	end
	return n > 0 and result or nil
end

function Scene:getObjectsByTag(...)
	return collect(self._objects, "tag", ...)
end

function Scene:getObjectsByName(...)
	return collect(self._objects, "id", ...)
end

function Scene:getObjectByTag(tag)
	local found = collect(self._objects, "tag", tag)
	return found and found[1]
end

function Scene:getObjectByName(name)
	local found = collect(self._objects, "id", name)
	return found and found[1]
end

function Scene:getGroupByName(name)
	for _, object in ipairs(self._objects) do
		if object.id == name and object.numChildren then
			return object
		end
	end
	return nil
end

return Scene
