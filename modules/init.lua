-- Runs once in every Lua state right after the native libraries open: event
-- dispatchers, the global Runtime, the listener methods of display objects,
-- and the globals and wrappers that games rely on.

local type = type
local pairs = pairs
local ipairs = ipairs
local rawget = rawget
local rawset = rawset
local rawequal = rawequal
local select = select
local tostring = tostring
local setmetatable = setmetatable
local pcall = pcall
local error = error
local floor = math.floor
local tremove = table.remove
local concat = table.concat
local sfind = string.find
local ssub = string.sub
local slower = string.lower
local sgsub = string.gsub

local system = system
local display = display
local native = native

-- The engine's console writer, which the runtime hands to this chunk: the
-- start-up line is the engine's message, while print is the game's.
local engineLog = ... or print

local isSimulator = system.getInfo("environment") == "simulator"
local platform = system.getInfo("platform")

------------------------------------------------------------------------------
-- Class builder

local function new(self, o)
	o = o or {}
	setmetatable(o, self)
	self.__index = self
	return o
end

local function newClass(self, o)
	local class = self:new(o)
	class._super = self
	return class
end

------------------------------------------------------------------------------
-- EventDispatcher

local indexForType = { table = "_tableListeners", ["function"] = "_functionListeners" }

local EventDispatcher = { new = new, newClass = newClass, _indexForType = indexForType }

-- Listener tables live on the dispatcher itself, never on a class it inherits from.
local function listenersFor(self, key, name)
	local lists = rawget(self, key)
	return lists and lists[name]
end

local function defaultListener(self, name, listener)
	if not listener and self[name] then
		return self
	end
	return listener
end

local function contains(list, value)
	for i = 1, #list do
		if rawequal(list[i], value) then
			return true
		end
	end
	return false
end

local function copyList(list)
	local copy = {}
	for i = 1, #list do
		copy[i] = list[i]
	end
	return copy
end

-- A listener removed by an earlier one in the same dispatch is skipped.
local function isStillRegistered(self, key, name, listener, position)
	local list = listenersFor(self, key, name)
	if not list then
		return false
	end
	return rawequal(list[position], listener) or contains(list, listener)
end

local function respondsToEvent(self, name)
	return listenersFor(self, "_functionListeners", name) or listenersFor(self, "_tableListeners", name)
end

function EventDispatcher:addEventListener(name, listener)
	listener = defaultListener(self, name, listener)
	local key = indexForType[type(listener)]
	if not key then
		error("addEventListener: listener cannot be nil: " .. tostring(listener))
	end
	local lists = rawget(self, key)
	if not lists then
		lists = {}
		rawset(self, key, lists)
	end
	local list = lists[name]
	if not list then
		list = {}
		lists[name] = list
	end
	list[#list + 1] = listener
	return true
end

function EventDispatcher:removeEventListener(name, listener)
	listener = defaultListener(self, name, listener)
	local key = indexForType[type(listener)]
	if not key then
		return nil
	end
	local lists = rawget(self, key)
	local list = lists and lists[name]
	if not list then
		return nil
	end
	for i = 1, #list do
		if rawequal(list[i], listener) then
			tremove(list, i)
			if #list == 0 then
				lists[name] = nil
			end
			self:didRemoveListener(name)
			return true
		end
	end
	return nil
end

function EventDispatcher:hasEventListener(name, listener)
	listener = defaultListener(self, name, listener)
	local key = indexForType[type(listener)]
	if not key then
		return false
	end
	local list = listenersFor(self, key, name)
	return list ~= nil and contains(list, listener)
end

function EventDispatcher:dispatchEvent(event)
	local name = event.name
	local functions = listenersFor(self, "_functionListeners", name)
	local tables = listenersFor(self, "_tableListeners", name)
	-- Listeners added during the dispatch wait for the next event.
	functions = functions and copyList(functions)
	tables = tables and copyList(tables)

	local result = false
	if functions then
		for i = 1, #functions do
			local f = functions[i]
			if isStillRegistered(self, "_functionListeners", name, f, i) then
				local handled = f(event)
				if handled then
					result = handled
				end
			end
		end
	end
	if tables then
		for i = 1, #tables do
			local t = tables[i]
			if isStillRegistered(self, "_tableListeners", name, t, i) then
				local method = t[name]
				if type(method) == "function" then
					local handled = method(t, event)
					if handled then
						result = handled
					end
				end
			end
		end
	end
	return result
end

EventDispatcher.respondsToEvent = respondsToEvent

function EventDispatcher:didRemoveListener(name)
end

function system.newEventDispatcher()
	return EventDispatcher:new()
end

function cloneArray(t)
	local copy = {}
	for i, v in ipairs(t) do
		copy[i] = v
	end
	return copy
end

------------------------------------------------------------------------------
-- CollisionEventDispatcher: physics reports contacts only while someone listens.

local CollisionEventDispatcher = EventDispatcher:newClass()

local collisionListenerCounts = { collision = 0, preCollision = 0, postCollision = 0, particleCollision = 0 }

function CollisionEventDispatcher:addEventListener(name, listener)
	local result = EventDispatcher.addEventListener(self, name, listener)
	local count = collisionListenerCounts[name]
	if count then
		if count == 0 then
			system.beginListener(name)
		end
		collisionListenerCounts[name] = count + 1
	end
	return result
end

function CollisionEventDispatcher:removeEventListener(name, listener)
	local result = EventDispatcher.removeEventListener(self, name, listener)
	local count = collisionListenerCounts[name]
	-- Only a listener that was really removed gives back its count.
	if result and count then
		count = count - 1
		collisionListenerCounts[name] = count
		if count <= 0 then
			system.endListener(name)
		end
	end
	return result
end

------------------------------------------------------------------------------
-- Runtime

Runtime = CollisionEventDispatcher:newClass()

Runtime._proxy = { __index = system.__proxyindex, __newindex = system.__proxynewindex }

local eventSources = { orientation = true, accelerometer = true, gyroscope = true, location = true, heading = true }

local keyEventlessPlatforms = { ios = true, tvos = true, winphone = true }

function Runtime:addEventListener(name, listener)
	local isFirst = not respondsToEvent(self, name)
	local result = CollisionEventDispatcher.addEventListener(self, name, listener)
	if name == "key" and isSimulator and keyEventlessPlatforms[platform] then
		print("WARNING: Runtime:addEventListener: real " .. platform .. " devices don't generate 'key' events")
	end
	if isFirst and eventSources[name] then
		system.beginListener(name)
	end
	return result
end

function Runtime:didRemoveListener(name)
	if eventSources[name] and not respondsToEvent(self, name) then
		system.endListener(name)
	end
end

function Runtime:hasEventSource(name)
	return system.hasEventSource(name)
end

function Runtime:setCheckGlobals()
end

function Runtime.verifyListener(listener, name)
	local t = type(listener)
	if t == "function" then
		return listener
	end
	if t == "table" and type(listener[name]) == "function" then
		return listener
	end
	return nil
end

function Runtime.callListener(listener, name, ...)
	local t = type(listener)
	if t == "function" then
		return listener(...)
	end
	if t == "table" then
		local method = listener[name]
		if type(method) == "function" then
			return method(listener, ...)
		end
	end
end

Runtime.Object = { new = new }

-- Frame 0 stands for "before the first frame", so the first frame's ID is 1.
local lastFrame = 0
local lastFrameTime

Runtime:addEventListener("enterFrame", function(event)
	lastFrame = event.frame
	lastFrameTime = event.time
end)

function Runtime:getFrameID()
	return lastFrame + 1
end

function Runtime:getFrameStartTime()
	return lastFrameTime
end

------------------------------------------------------------------------------
-- Display objects find their listener methods here through their proxy's _class.

local DisplayObject = CollisionEventDispatcher:new()
DisplayObject.__index = DisplayObject

function DisplayObject:addEventListener(name, listener)
	local isFirst = not respondsToEvent(self, name)
	local result = CollisionEventDispatcher.addEventListener(self, name, listener)
	if isFirst then
		self:_setHasListener(name, true)
	end
	return result
end

function DisplayObject:didRemoveListener(name)
	if not respondsToEvent(self, name) then
		self:_setHasListener(name, false)
	end
end

system.__proxyregister("DisplayObject", DisplayObject)

------------------------------------------------------------------------------
-- display additions

local function readRemoteImageArguments(...)
	local i = 1
	local params, filename, baseDir, x, y
	if type((select(i, ...))) == "table" then
		params = select(i, ...)
		i = i + 1
	end
	if type((select(i, ...))) == "string" then
		filename = select(i, ...)
		i = i + 1
	end
	if type((select(i, ...))) == "userdata" then
		baseDir = select(i, ...)
		i = i + 1
	end
	if type((select(i, ...))) == "number" then
		x, y = select(i, ...)
	end
	return params, filename, baseDir, x, y
end

local function remoteImageNetworkRequest(self, event)
	if not event.isError and event.phase == "ended" then
		event.target = display.newImage(self.filename, self.baseDir, self.x, self.y)
	end
	Runtime.callListener(self.listener, event.name, event)
end

function display.loadRemoteImage(url, method, listener, ...)
	local params, filename, baseDir, x, y = readRemoteImageArguments(...)
	if not filename then
		print("ERROR: no destination filename supplied to display.loadRemoteImage()")
		return
	end
	baseDir = baseDir or system.DocumentsDirectory
	local request = {
		x = x,
		y = y,
		filename = filename,
		baseDir = baseDir,
		listener = listener,
		networkRequest = remoteImageNetworkRequest,
	}
	if params then
		network.download(url, method, request, params, filename, baseDir)
	else
		network.download(url, method, request, filename, baseDir)
	end
end

function display.remove(object)
	if type(object) == "table" and type(object.removeSelf) == "function" then
		object:removeSelf()
	end
end

function display.newRetinaText(...)
	print("WARNING: display.newRetinaText() has been deprecated. display.newText() is now retina-aware.")
	return display.newText(...)
end

------------------------------------------------------------------------------
-- Built-in Lua libraries every game sees as globals

timer = require("timer")
easing = require("easing")
transition = require("transition")

------------------------------------------------------------------------------
-- collectgarbage also frees display objects that nothing reaches any more.

local luaCollectGarbage = collectgarbage
local collectOrphans = display._collectOrphans
display._collectOrphans = nil

function collectgarbage(option, arg)
	if option == "collectlua" then
		return luaCollectGarbage("collect")
	end
	if option == "collect" then
		local result = luaCollectGarbage("collect")
		collectOrphans()
		return result
	end
	if option == "collectorphans" then
		collectOrphans()
		return 0
	end
	return luaCollectGarbage(option, arg)
end

------------------------------------------------------------------------------
-- network is a plugin; a build without it leaves the global nil.

do
	local ok, library = pcall(require, "network")
	network = ok and library or nil
end

------------------------------------------------------------------------------
-- Standard-library additions

function table.indexOf(t, value)
	if type(t) ~= "table" then
		return nil
	end
	for i = 1, #t do
		if t[i] == value then
			return i
		end
	end
	return nil
end

function table.copy(...)
	local result, n = {}, 0
	for a = 1, select("#", ...) do
		local t = select(a, ...)
		if type(t) == "table" then
			for _, v in ipairs(t) do
				n = n + 1
				result[n] = v
			end
		end
	end
	return result
end

function math.round(x)
	return floor(x + 0.5)
end

local function starts(s, prefix)
	return ssub(s, 1, #prefix) == prefix
end

local function ends(s, suffix)
	return suffix == "" or ssub(s, -#suffix) == suffix
end

string.starts = starts
string.ends = ends

------------------------------------------------------------------------------
-- Videos paused by a suspension play again on resume.

local videos = setmetatable({}, { __mode = "kv" })
local videosPausedBySuspend = setmetatable({}, { __mode = "kv" })

local function pauseVideosForSuspend()
	for video in pairs(videosPausedBySuspend) do
		videosPausedBySuspend[video] = nil
	end
	for video in pairs(videos) do
		if not video.isPaused then
			if type(video.pause) == "function" then
				videosPausedBySuspend[video] = true
				video:pause()
			else
				videos[video] = nil
			end
		end
	end
end

local function playVideosAfterResume()
	for video in pairs(videosPausedBySuspend) do
		videosPausedBySuspend[video] = nil
		if type(video.play) == "function" then
			video:play()
		end
	end
end

Runtime:addEventListener("_internalSystem", function(event)
	if event.type == "applicationSuspend" then
		pauseVideosForSuspend()
	elseif event.type == "applicationResume" then
		playVideosAfterResume()
	end
end)

------------------------------------------------------------------------------
-- print and require

print = orvanebaselib.print

local luaRequire = require

local buildSettingsPath
local buildSettingsPlugins

-- build.settings is read again only when its path changes.
local function configuredPlugins()
	local path = system.pathForFile("build.settings", system.ResourceDirectory)
	if path == buildSettingsPath and buildSettingsPlugins then
		return buildSettingsPlugins
	end
	buildSettingsPath = path
	buildSettingsPlugins = {}
	local file = path and io.open(path, "r")
	if not file then
		return buildSettingsPlugins
	end
	local source = file:read("*a")
	file:close()
	local chunk = loadstring(source)
	if chunk and pcall(chunk) then
		local settings = rawget(_G, "settings")
		if type(settings) == "table" and type(settings.plugins) == "table" then
			buildSettingsPlugins = settings.plugins
		end
	end
	rawset(_G, "settings", nil)
	return buildSettingsPlugins
end

local function isConfiguredPlugin(name)
	for listed in pairs(configuredPlugins()) do
		if type(listed) == "string" then
			if listed == name or starts(name, listed .. ".") or starts(listed, name .. ".") then
				return true
			end
		end
	end
	return false
end

local function warnUnconfiguredPlugin(name)
	local lines = { "WARNING: ", name, " is not configured in build.settings", "\nstack traceback:\n" }
	for line in string.gmatch(debug.traceback(), "[^\n]+") do
		if ends(line, "in main chunk") then
			lines[#lines + 1] = line
			lines[#lines + 1] = "\n"
		end
	end
	print(concat(lines))
end

local checksPluginNames = isSimulator or platform == "win32" or platform == "macos"

local function isPluginName(name)
	return starts(name, "plugin.") or sfind(name, "OrvaneProvider%.(.*)%.(.*)") ~= nil
end

function require(name)
	if type(name) ~= "string" then
		return luaRequire(name)
	end
	if sfind(name, "/", 1, true) then
		error("Error calling 'require(\"" .. name .. "\")'. Lua requires package names to use '.' as path separators, not '/'. Replace the '/' characters with '.' and try again.", 2)
	end
	if not checksPluginNames or not isPluginName(name) then
		return luaRequire(name)
	end
	if isSimulator and starts(name, "plugin.") and not isConfiguredPlugin(name) then
		warnUnconfiguredPlugin(name)
	end
	local ok, result = pcall(luaRequire, name)
	if ok then
		return result
	end
	if type(result) == "string" and starts(result, "error loading module") then
		error(result, 2)
	end
	-- Some plugins are packaged under their name with '_' in place of '.'.
	return luaRequire((sgsub(name, "%.", "_")))
end

------------------------------------------------------------------------------
-- native wrappers

local nativeNewVideo = native.newVideo
local nativeCanShowPopup = native.canShowPopup
local nativeShowPopup = native.showPopup
local nativeNewTextField = native.newTextField
local nativeNewTextBox = native.newTextBox

function native.newVideo(...)
	local video = nativeNewVideo(...)
	if video then
		videos[video] = true
	end
	return video
end

function native._getProvider(category, name)
	if not name then
		return nil
	end
	local ok, provider = pcall(require, "OrvaneProvider.native." .. category .. "." .. name)
	if ok then
		return provider
	end
	return nil
end

function native.canShowPopup(name, ...)
	local result = nativeCanShowPopup(name, ...)
	if not result then
		local provider = native._getProvider("popup", name)
		if provider then
			result = provider.canShowPopup(name, ...)
		end
	end
	return result
end

function native.showPopup(name, ...)
	if nativeCanShowPopup(name, ...) then
		return nativeShowPopup(name, ...)
	end
	local provider = native._getProvider("popup", name)
	if provider and type(provider.showPopup) == "function" then
		return provider.showPopup(name, ...)
	end
	-- The platform reports what it cannot show.
	return nativeShowPopup(name, ...)
end

-- Native text objects keep their font size in content units when the content scale changes.
local fontScaler = { objects = {} }

-- Font sizes are read and written in content units while isFontSizeScaled is true.
local function forceScaledFontSize(object)
	local saved = object.isFontSizeScaled
	object.isFontSizeScaled = true
	return saved
end

function fontScaler.resize()
	local scale = display.contentScaleY
	if scale == fontScaler.scale then
		return
	end
	local ratio = fontScaler.scale / scale
	for object in pairs(fontScaler.objects) do
		local saved = forceScaledFontSize(object)
		object.size = object.size * ratio
		object.isFontSizeScaled = saved
	end
	fontScaler.scale = scale
end

function fontScaler.join(object)
	if not fontScaler.scale then
		fontScaler.scale = display.contentScaleY
		Runtime:addEventListener("resize", fontScaler.resize)
	end
	local objects = fontScaler.objects
	objects[object] = true
	object:addEventListener("finalize", function()
		objects[object] = nil
	end)
end

local function fieldMargin(field)
	local margin = field.margin
	if type(margin) == "number" and margin >= 0 then
		return margin
	end
	return 0
end

-- Height of the letter X in the field's font, and the size it was measured at.
local function measureFont(field)
	local size = field.size
	local text = display.newText("X", 0, 0, field.font, size)
	if not text then
		return nil
	end
	local height = text.contentHeight
	text:removeSelf()
	if not height or height <= 0 then
		return nil
	end
	return height, size
end

local function resizeFontToFitHeight(field)
	local saved = forceScaledFontSize(field)
	local textHeight, textSize = measureFont(field)
	if textHeight then
		field.size = textSize * ((field.contentHeight - 2 * fieldMargin(field)) / textHeight)
	end
	field.isFontSizeScaled = saved
end

local function resizeHeightToFitFont(field)
	local saved = forceScaledFontSize(field)
	local textHeight = measureFont(field)
	field.isFontSizeScaled = saved
	if textHeight then
		field.height = textHeight + 2 * fieldMargin(field)
	end
end

function native.newTextField(...)
	local field = nativeNewTextField(...)
	if not field then
		return field
	end
	field.isFontSizeScaled = display.getDefault("isNativeTextFieldFontSizeScaled")
	if not field.resizeFontToFitHeight then
		field.resizeFontToFitHeight = resizeFontToFitHeight
	end
	if not field.resizeHeightToFitFont then
		field.resizeHeightToFitFont = resizeHeightToFitFont
	end
	fontScaler.join(field)
	field:resizeFontToFitHeight()
	return field
end

function native.newTextBox(...)
	local box = nativeNewTextBox(...)
	if not box then
		return box
	end
	box.isFontSizeScaled = display.getDefault("isNativeTextBoxFontSizeScaled")
	fontScaler.join(box)
	return box
end

function Runtime:hideErrorAlerts()
	Runtime:addEventListener("unhandledError", function()
		return true
	end)
end

------------------------------------------------------------------------------
-- system.getInfo: language and country codes in one lower-case form

local platformGetInfo = system.getInfo

local function lowerOrEmpty(value)
	if type(value) ~= "string" then
		return ""
	end
	return slower(value)
end

function system.getInfo(key, ...)
	if key == "isoLanguageCode" then
		local language = sgsub(lowerOrEmpty(platformGetInfo(key, ...)), "_", "-")
		if starts(language, "zh") and not ends(language, "hans") and not ends(language, "hant") then
			local country = lowerOrEmpty(platformGetInfo("isoCountryCode"))
			if country == "cn" or country == "sg" then
				language = language .. "-hans"
			else
				language = language .. "-hant"
			end
		end
		return language
	end
	if key == "isoCountryCode" then
		return lowerOrEmpty(platformGetInfo(key, ...))
	end
	return platformGetInfo(key, ...)
end

------------------------------------------------------------------------------
-- Launch report

function sendLaunchAnalytics()
	if isSimulator then
		return nil
	end
	local analytics = require("quillset")
	local ok, result = pcall(analytics.launchAnalytics)
	if ok then
		return result
	end
	return nil
end

------------------------------------------------------------------------------
-- Start-up line

if system.getInfo("model") ~= "(null)" then
	local info = {}
	for i, key in ipairs({ "model", "architectureInfo", "platformVersion", "GL_RENDERER", "GL_VERSION", "build" }) do
		info[i] = tostring(system.getInfo(key))
	end
	local locale = {}
	for i, key in ipairs({ "country", "identifier", "language" }) do
		locale[i] = tostring(system.getPreference("locale", key))
	end
	engineLog("Platform: " .. concat(info, " / ") .. " / " .. tostring(system.getPreference("ui", "language"))
		.. " | " .. concat(locale, " | "))
end

Runtime._G = _G
