-- Scenes: each scene module gives a scene object whose view lives in the
-- composer stage. Scene changes run a named effect between the outgoing and
-- the incoming view, one overlay scene may sit above the current one, and
-- scenes hear about their life through create, show, hide and destroy events.

local Library = require("OrvaneLibrary")
local Scene = require("composer_scene")

local type = type
local error = error
local pcall = pcall
local require = require
local tonumber = tonumber
local sgsub = string.gsub

local composer = Library:new({ name = "composer", publisherId = "@ORVANE_PUBLISHER_ID@", version = 2 })

composer.loadedSceneModules = {}
composer.loadedScenes = {}
composer.variables = {}
composer.stage = display.newGroup()
composer.recycleOnLowMemory = true
composer.recycleOnSceneChange = false
composer.isDebug = false
composer.debugPrefix = "COMPOSER: "

local W, H = display.contentWidth, display.contentHeight

------------------------------------------------------------------------------
-- Effects: `from` moves the outgoing view (or an overlay that hides), `to`
-- the incoming one. Start values left out are 0, 0, 1, 1, 1, 0; end values
-- left out leave the property alone.

local outQuad = easing.outQuad

local function fading(effect)
	effect.from.alphaStart, effect.from.alphaEnd = 1, 0
	effect.to.alphaStart, effect.to.alphaEnd = 0, 1
	return effect
end

local function zoomOutIn()
	return {
		from = { xEnd = W / 2, yEnd = H / 2, xScaleEnd = 0.001, yScaleEnd = 0.001 },
		to = { xScaleStart = 0.001, yScaleStart = 0.001, xScaleEnd = 1, yScaleEnd = 1,
			xStart = W / 2, yStart = H / 2, xEnd = 0, yEnd = 0 },
		hideOnOut = true,
	}
end

local function zoomInOut()
	return {
		from = { xEnd = -W / 2, yEnd = -H / 2, xScaleEnd = 2, yScaleEnd = 2 },
		to = { xScaleStart = 2, yScaleStart = 2, xScaleEnd = 1, yScaleEnd = 1,
			xStart = -W / 2, yStart = -H / 2, xEnd = 0, yEnd = 0 },
		hideOnOut = true,
	}
end

local function flip()
	return {
		from = { xEnd = W / 2, xScaleEnd = 0.001 },
		to = { xScaleStart = 0.001, xScaleEnd = 1, xStart = W / 2, xEnd = 0 },
	}
end

local function rotating(effect)
	effect.from.rotationStart, effect.from.rotationEnd = 0, -360
	effect.to.rotationStart, effect.to.rotationEnd = -360, 0
	return effect
end

local function zoomInOutRotate()
	local effect = zoomInOut()
	effect.from.xEnd, effect.from.yEnd = W / 2, H / 2
	effect.to.xStart, effect.to.yStart = W / 2, H / 2
	return rotating(effect)
end

-- The outgoing view stays at 0, 0 (or slides to outX, outY); the incoming one comes from inX, inY.
local function sliding(outX, outY, inX, inY)
	return {
		from = { xStart = 0, yStart = 0, xEnd = outX, yEnd = outY, transition = outQuad },
		to = { xStart = inX, yStart = inY, xEnd = 0, yEnd = 0, transition = outQuad },
		concurrent = true,
		sceneAbove = true,
	}
end

composer.effectList = {
	fade = { from = { alphaStart = 1, alphaEnd = 0 }, to = { alphaStart = 0, alphaEnd = 1 } },
	zoomOutIn = zoomOutIn(),
	zoomOutInFade = fading(zoomOutIn()),
	zoomInOut = zoomInOut(),
	zoomInOutFade = fading(zoomInOut()),
	flip = flip(),
	flipFadeOutIn = fading(flip()),
	zoomOutInRotate = rotating(zoomOutIn()),
	zoomOutInFadeRotate = fading(rotating(zoomOutIn())),
	zoomInOutRotate = zoomInOutRotate(),
	zoomInOutFadeRotate = fading(zoomInOutRotate()),
	fromRight = sliding(0, 0, W, 0),
	fromLeft = sliding(0, 0, -W, 0),
	fromTop = sliding(0, 0, 0, -H),
	fromBottom = sliding(0, 0, 0, H),
	slideLeft = sliding(-W, 0, W, 0),
	slideRight = sliding(W, 0, -W, 0),
	slideDown = sliding(0, H, 0, -H),
	slideUp = sliding(0, -H, 0, H),
	crossFade = {
		from = { alphaStart = 1, alphaEnd = 0 },
		to = { alphaStart = 0, alphaEnd = 1 },
		concurrent = true,
	},
}

local function setStartValues(view, part)
	view.x, view.y = part.xStart or 0, part.yStart or 0
	view.alpha = part.alphaStart or 1
	view.xScale, view.yScale = part.xScaleStart or 1, part.yScaleStart or 1
	view.rotation = part.rotationStart or 0
end

local function tweenParams(part, time, onComplete)
	return {
		x = part.xEnd, y = part.yEnd, alpha = part.alphaEnd,
		xScale = part.xScaleEnd, yScale = part.yScaleEnd, rotation = part.rotationEnd,
		time = time, transition = part.transition, generatedBy = "composer", onComplete = onComplete,
	}
end

------------------------------------------------------------------------------
-- Messages

local function debugPrint(message)
	if composer.isDebug then
		print(composer.debugPrefix)
		print(message)
		print("")
	end
end

-- A colon call passes the module itself first; it is dropped.
local function dropSelf(warning, ...)
	if (...) == composer then
		if warning and composer.isDebug then
			print(warning)
		end
		return select(2, ...)
	end
	return ...
end

local function invalidModuleError(sceneName)
	error("Attempting to load scene from invalid scene module (" .. sceneName .. ".lua). Did you forget to return the scene object at the end of the scene module? (e.g. 'return scene')", 3)
end

------------------------------------------------------------------------------
-- History

function composer._getSceneByIndex(sceneName)
	local history = composer.loadedSceneModules
	for i = 1, #history do
		if history[i] == sceneName then
			return i
		end
	end
	return nil
end

function composer._removeFromHistory(sceneName)
	local i = composer._getSceneByIndex(sceneName)
	if i then
		table.remove(composer.loadedSceneModules, i)
	end
end

function composer._addToSceneHistory(sceneName)
	composer._removeFromHistory(sceneName)
	local history = composer.loadedSceneModules
	history[#history + 1] = sceneName
end

------------------------------------------------------------------------------
-- Loading scenes

function composer._sceneFileExists(fileName)
	local path = system.pathForFile(fileName, system.ResourceDirectory)
	local file = path and io.open(path, "r")
	if not file then
		return false
	end
	file:close()
	return true
end

local function loadDescription(scene)
	local fileName = scene._composerFileName
	if fileName and composer._sceneFileExists(fileName) then
		scene:load(fileName)
	end
end

-- The scene module's object, loaded and stored; errors propagate.
local function requireScene(sceneName, protected)
	local scene
	if protected then
		local ok, result = pcall(require, sceneName)
		if not ok then
			debugPrint("Cannot transition to scene: " .. sceneName .. ". There is either an error in the scene module, or you are attempting to go to a scene that does not exist. If you called composer.removeScene() on a scene that is NOT represented by a module, the scene must be re-created before transitioning back to it.")
			error(result, 0)
		end
		scene = result
	else
		scene = require(sceneName)
	end
	if type(scene) ~= "table" then
		invalidModuleError(sceneName)
	end
	composer.loadedScenes[sceneName] = scene
	return scene
end

-- Gives a scene without a view its view and announces it.
local function createView(scene, event, useModuleView)
	local view = useModuleView and scene.view or display.newGroup()
	scene.view = view
	loadDescription(scene)
	scene:dispatchEvent(event)
	return view
end

------------------------------------------------------------------------------
-- Touches are swallowed during scene changes.

local function swallow()
	return true
end

-- An invisible rectangle that takes every touch and tap that reaches it.
local function newTouchBlocker(x, y, width, height)
	local rect = display.newRect(x, y, width, height)
	rect.isVisible = false
	rect.isHitTestable = true
	rect:addEventListener("touch", swallow)
	rect:addEventListener("tap", swallow)
	return rect
end

function composer._createTouchOverlay()
	local overlay = newTouchBlocker(0, 0, W, H)
	if display.getDefault("graphicsCompatibility") ~= 1 then
		overlay.anchorX, overlay.anchorY = 0, 0
	end
	overlay:setFillColor(0)
	return overlay
end

local function blockTouches()
	local overlay = composer._touchOverlay
	if overlay then
		overlay.isHitTestable = true
	else
		overlay = composer._createTouchOverlay()
		composer._touchOverlay = overlay
	end
	return overlay
end

local function unblockTouches()
	if composer._touchOverlay then
		composer._touchOverlay.isHitTestable = false
	end
end

------------------------------------------------------------------------------
-- Scene changes

function composer._saveSceneAndHide(currentView, newSceneName, noEffect)
	if not currentView then
		return nil
	end
	for i = (currentView.numChildren or 0), 1, -1 do
		local child = currentView[i]
		if child and child.enterFrame then
			Runtime:removeEventListener("enterFrame", child)
		end
	end
	local scene = composer.loadedScenes[composer._currentModule]
	if scene then
		scene:dispatchEvent({ name = "hide", phase = "will" })
	end
	composer._currentModule = newSceneName
	if (currentView.numChildren or 0) > 0 and currentView.parent then
		composer.stage:insert(currentView)
		return currentView
	end
	return nil
end

function composer._nextTransition(view, effect, time, touchOverlay, outgoing, params)
	local sceneName = composer._currentModule
	local scene = composer.loadedScenes[sceneName]
	scene:dispatchEvent({ name = "show", phase = "will", params = params })
	if effect.hideOnOut and outgoing then
		outgoing.isVisible = false
	end
	view.isVisible = true
	transition.to(view, tweenParams(effect.to, time or 500, function()
		touchOverlay.isHitTestable = false
		if outgoing then
			outgoing.isVisible = false
		end
		local previous = composer._previousScene and composer.loadedScenes[composer._previousScene]
		if previous then
			previous:dispatchEvent({ name = "hide", phase = "did" })
		end
		composer._addToSceneHistory(sceneName)
		scene:dispatchEvent({ name = "show", phase = "did", params = params })
		if composer.recycleOnSceneChange then
			composer.removeHidden()
		end
	end))
end

-- Hide and show again, each step 1 ms after the one before; no tween.
local function reloadScene(sceneName, params, recreate)
	local scene = composer.loadedScenes[sceneName] or requireScene(sceneName, true)
	if recreate then
		composer.removeScene(sceneName, true)
	end
	local steps = {
		function()
			scene:dispatchEvent({ name = "hide", phase = "did" })
		end,
		function()
			if not scene.view then
				local view = createView(scene, { name = "create", params = params })
				composer._currentScene = view
				composer.stage:insert(view)
			end
		end,
		function()
			scene:dispatchEvent({ name = "show", phase = "will", params = params })
		end,
		function()
			scene:dispatchEvent({ name = "show", phase = "did", params = params })
		end,
	}
	local i = 0
	local function nextStep()
		i = i + 1
		steps[i]()
		if steps[i + 1] then
			timer.performWithDelay(1, nextStep)
		end
	end
	scene:dispatchEvent({ name = "hide", phase = "will" })
	timer.performWithDelay(1, nextStep)
end

-- gotoScene([flag,] name [, options]) or gotoScene(name, effect [, time])
local function readGotoArguments(...)
	local first, second, third, fourth = ...
	if type(first) == "boolean" then
		first, second, third = second, third, fourth
	end
	local sceneName, effect, time, params, recreate = first, nil, nil, nil, nil
	if type(second) == "table" then
		effect, time, params, recreate = second.effect, tonumber(second.time), second.params, second.recreate
	elseif type(second) == "string" then
		effect, time = second, tonumber(third)
	end
	if not effect then
		effect, time = "crossFade", 0
	end
	return sceneName, effect, time or 500, params, recreate
end

function composer.gotoScene(...)
	local sceneName, effectName, time, params, recreate = readGotoArguments(dropSelf(
		"WARNING: You should use dot-syntax when calling composer functions. For example, composer.gotoScene() instead of composer:gotoScene().", ...))
	if type(sceneName) ~= "string" then
		error("composer.gotoScene(): the scene name must be a string (got " .. type(sceneName) .. ")", 2)
	end
	local effect = composer.effectList[effectName]
	if not effect then
		error("composer.gotoScene(): unknown effect '" .. tostring(effectName) .. "'", 2)
	end
	composer.hideOverlay()
	-- A scene that fails to load leaves the current one as it was.
	local scene = composer.loadedScenes[sceneName]
	local isFresh = false
	if not scene and sceneName ~= composer._currentModule then
		scene, isFresh = requireScene(sceneName, true), true
	end

	if not composer._currentScene then
		composer._currentModule = sceneName
	elseif sceneName == composer._currentModule then
		reloadScene(sceneName, params, recreate)
		return
	else
		composer._previousScene = composer._currentModule
	end

	local outgoing = composer._saveSceneAndHide(composer._currentScene, sceneName, false)
	local touchOverlay = blockTouches()

	local view = scene.view
	if isFresh or not view then
		view = createView(scene, { name = "create", params = params }, isFresh)
	end
	composer._currentScene = view

	if effect.sceneAbove then
		composer.stage:insert(view)
	else
		composer.stage:insert(1, view)
	end
	touchOverlay:toFront()
	view.isVisible = false
	setStartValues(view, effect.to)

	local function nextStep()
		composer._nextTransition(view, effect, time, touchOverlay, outgoing, params)
	end
	if not outgoing then
		nextStep()
		return
	end
	local outParams = tweenParams(effect.from, time)
	outParams.delay = 1
	if effect.concurrent then
		transition.to(outgoing, outParams)
		nextStep()
	else
		outParams.onComplete = nextStep
		transition.to(outgoing, outParams)
	end
end

------------------------------------------------------------------------------
-- Overlays

local function currentParent()
	return composer._currentModule and composer.loadedScenes[composer._currentModule] or nil
end

local function newModalRect()
	local rect = newTouchBlocker(display.contentCenterX, display.contentCenterY,
		display.actualContentWidth * 1.25, display.actualContentHeight * 1.25)
	rect.touch = swallow
	rect.tap = swallow
	return rect
end

function composer.showOverlay(...)
	local sceneName, options = dropSelf(nil, ...)
	options = type(options) == "table" and options or {}
	local params = options.params
	composer.hideOverlay()
	local touchOverlay = blockTouches()

	local scene = composer.loadedScenes[sceneName]
	local createEvent = { name = "create", params = params, sceneName = sceneName }
	if scene then
		if not scene.view then
			createView(scene, createEvent)
		end
	else
		scene = requireScene(sceneName, false)
		createView(scene, createEvent, true)
	end
	local view = scene.view

	composer._currentOverlayScene = scene
	scene.name = sceneName
	local parent = currentParent()
	scene:dispatchEvent({ name = "show", phase = "will", params = params, sceneName = sceneName, parent = parent })

	local effect = options.effect and composer.effectList[options.effect]
	local function shown()
		scene:dispatchEvent({ name = "show", phase = "did", params = params, sceneName = sceneName, parent = parent })
	end
	if effect then
		touchOverlay.isHitTestable = true
		setStartValues(view, effect.to)
		view.isVisible = true
		transition.to(view, tweenParams(effect.to, tonumber(options.time) or 500, function()
			shown()
			touchOverlay.isHitTestable = false
		end))
	else
		touchOverlay.isHitTestable = false
		view.isVisible = true
		view.x, view.y = 0, 0
		shown()
	end

	if options.isModal then
		composer._modalRect = newModalRect()
		composer.stage:insert(composer._modalRect)
	end
	composer.stage:insert(view)
end

-- hideOverlay([recycleOnly,] [effect [, time]])
function composer.hideOverlay(...)
	local recycleOnly, effectName, time = dropSelf(
		"WARNING: You should use dot-syntax when calling composer functions. For example, composer.hideOverlay() instead of composer:hideOverlay().", ...)
	if type(recycleOnly) == "string" then
		recycleOnly, effectName, time = nil, recycleOnly, effectName
	end
	local overlay = composer._currentOverlayScene
	if not overlay then
		return
	end
	composer._currentOverlayScene = nil
	local sceneName = overlay.name
	local parent = currentParent()
	overlay:dispatchEvent({ name = "hide", phase = "will", sceneName = sceneName, parent = parent })

	local function hidden()
		if composer._modalRect then
			display.remove(composer._modalRect)
			composer._modalRect = nil
		end
		overlay:dispatchEvent({ name = "hide", phase = "did", sceneName = sceneName, parent = parent })
		composer.removeScene(sceneName, (recycleOnly or composer._getSceneByIndex(sceneName)) and true or false)
		unblockTouches()
	end

	local effect = effectName and composer.effectList[effectName]
	local view = overlay.view
	if effect and view then
		setStartValues(view, effect.from)
		transition.to(view, tweenParams(effect.from, tonumber(time), hidden))
	else
		hidden()
	end
end

------------------------------------------------------------------------------
-- Loading and removing

function composer.loadScene(sceneName, doNotLoadView, params)
	if sceneName == composer then
		error("You must use a dot (instead of a colon) when calling composer.loadScene()", 2)
	end
	if doNotLoadView ~= nil and type(doNotLoadView) ~= "boolean" then
		params, doNotLoadView = doNotLoadView, false
	end
	local loadView = not doNotLoadView
	local scene = composer.loadedScenes[sceneName]
	if scene then
		if loadView and not scene.view then
			createView(scene, { name = "create", params = params })
			composer._addToSceneHistory(sceneName)
		end
	else
		scene = requireScene(sceneName, false)
		if loadView then
			createView(scene, { name = "create", params = params }, true)
			composer._addToSceneHistory(sceneName)
		end
	end
	if loadView then
		scene.view.isVisible = false
		composer.stage:insert(1, scene.view)
	end
	return scene
end

function composer.removeScene(sceneName, shouldRecycle)
	local scene = composer.loadedScenes[sceneName]
	if scene and scene.view then
		scene:dispatchEvent({ name = "destroy" })
		display.remove(scene.view)
		scene.view = nil
	elseif not scene then
		debugPrint(tostring(sceneName) .. "'s was not removed because it does not exist. Use composer.loadScene() or composer.gotoScene().")
	else
		debugPrint(tostring(sceneName) .. "'s view was not purged because it's view (display group) does not exist. This means it has already been purged or the view was never created.")
	end
	if not shouldRecycle then
		composer._removeFromHistory(sceneName)
		composer.loadedScenes[sceneName] = nil
		package.loaded[sceneName] = nil
	end
end

function composer.removeHidden(shouldRecycle)
	composer.hideOverlay()
	local history = {}
	for i, name in ipairs(composer.loadedSceneModules) do
		history[i] = name
	end
	local removed = 0
	for i = #history, 1, -1 do
		local name = history[i]
		if name ~= composer._currentModule then
			composer.removeScene(name, shouldRecycle)
			removed = removed + 1
		end
	end
	if removed > 0 then
		debugPrint("A total of [" .. removed .. "] scene(s) have been removed.")
	else
		debugPrint("No scenes were removed.")
	end
end

------------------------------------------------------------------------------
-- Queries and variables

function composer.getSceneName(kind)
	if kind == "current" then
		return composer._currentModule
	end
	if kind == "previous" then
		return composer._previousScene
	end
	if kind == "overlay" then
		local overlay = composer._currentOverlayScene
		return overlay and overlay.name
	end
	return nil
end

function composer.getScene(sceneName)
	if sceneName == nil then
		return composer._currentModule and composer.loadedScenes[composer._currentModule]
	end
	local scene = composer.loadedScenes[sceneName]
	if not scene then
		debugPrint("getScene: The specified scene, " .. tostring(sceneName) .. ", does not exist.")
	end
	return scene
end

function composer.newScene(sceneName)
	local scene = Scene:new()
	if sceneName then
		if not composer.loadedScenes[sceneName] then
			composer.loadedScenes[sceneName] = scene
		end
		scene:setComposerSceneName((sgsub(sceneName, "%.", "/")) .. ".qmscene")
	end
	return scene
end

function composer.setVariable(key, value)
	if key ~= nil and value ~= nil then
		composer.variables[key] = value
	end
end

function composer.getVariable(key)
	if key == nil then
		return
	end
	return composer.variables[key]
end

------------------------------------------------------------------------------
-- Kept for old games

function composer.purgeScene(sceneName)
	print("WARNING: composer.purgeScene() is deprecated. This now calls through to composer.removeScene( true ) instead.")
	return composer.removeScene(sceneName, true)
end

function composer.purgeAll()
	print("WARNING: composer.purgeAll() is deprecated. This now calls through to composer.removeHidden( true ) instead.")
	return composer.removeHidden(true)
end

function composer.removeAll()
	print("WARNING: composer.removeAll() is deprecated. This now calls through to composer.removeHidden( false ) instead.")
	return composer.removeHidden(false)
end

function composer.getPrevious()
	print("WARNING: composer.getPrevious() is deprecated. This now calls through to composer.getSceneName( \"previous\" ) instead.")
	return composer.getSceneName("previous")
end

function composer.getCurrentSceneName()
	print("WARNING: composer.getCurrentSceneName() is deprecated. This now calls through to composer.getSceneName( \"current\" ) instead.")
	return composer.getSceneName("current")
end

function composer.printMemUsage()
	print("WARNING: composer.printMemUsage() has been removed.")
end

------------------------------------------------------------------------------
-- Low memory: the oldest hidden scene goes.

Runtime:addEventListener("memoryWarning", function()
	local history = composer.loadedSceneModules
	if composer.recycleOnLowMemory then
		local oldest = history[1]
		if oldest and oldest ~= composer._currentModule and #history > 2 then
			debugPrint("Auto-purging scene: " .. oldest .. " due to low memory. If you want to disable auto-purging on low memory, set composer.recycleOnLowMemory to false.")
			composer.removeScene(oldest, true)
		end
	elseif composer.isDebug and not composer.recycleOnSceneChange then
		debugPrint("Low memory warning received (auto-purging is disabled). You should manually purge un-needed scenes at this time.")
	end
end)

return composer
