-- composer at 30 fps in virtual time: frame k runs at (k - 1) * 1000/30 ms.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")

log, events, loads, touches = {}, {}, {}, {}
currentFrame = 0
local composer = require("composer")

-- The log entries from `first` on, joined, and the frames they came in.
local function logFrom(first)
	local entries, frames = {}, {}
	for i = first, #log do
		entries[#entries + 1] = log[i]
		frames[#frames + 1] = events[i].frame
	end
	return table.concat(entries, ", "), table.concat(frames, ",")
end

local sample = check.sample
local function isColor(e, r, g, b) return e and math.abs(e.r - r) < 0.02 and math.abs(e.g - g) < 0.02 and math.abs(e.b - b) < 0.02 end

local function capturePrints(f, ...)
	local lines, savedPrint = {}, print
	print = function(line) lines[#lines + 1] = line end
	local results = { pcall(f, ...) }
	print = savedPrint
	return lines, unpack(results)
end

check(composer.getSceneName("current") == nil and composer.getSceneName("overlay") == nil, "no scene yet")
check(composer.newScene("levels.one"):getComposerSceneName() == "levels/one.qmscene", "dotted scene names map to paths")
composer.loadedScenes["levels.one"] = nil

-- The first scene: no outgoing view, no hide.
composer.gotoScene("s1")

local mark, keyframed
local actions = {
	[3] = function()
		check(logFrom(1) == "s1 create, s1 show will, s1 show did", "first scene: " .. logFrom(1))
		check(composer.getSceneName("current") == "s1" and composer.getSceneName("previous") == nil, "current s1, no previous")
		check(isColor(sample(160, 240), 1, 0, 0), "s1 on the screen")
		mark = #log + 1
		composer.gotoScene("s2")
	end,
	[6] = function()
		check(logFrom(mark) == "s1 hide will, s2 create, s2 show will, s1 hide did, s2 show did", "scene change: " .. logFrom(mark))
		check(composer.getSceneName("previous") == "s1" and composer.getSceneName("overlay") == nil, "previous s1, no overlay")
		check(not composer.getScene("s1").view.isVisible, "the outgoing view is hidden")
		check(isColor(sample(160, 240), 0, 0, 1), "s2 on the screen")
		mark = #log + 1
		composer.gotoScene("s2")
	end,
	[12] = function()
		local entries, frames = logFrom(mark)
		check(entries == "s2 hide will, s2 hide did, s2 show will, s2 show did" and frames == "6,7,9,10", "reload, 1 ms apart: " .. entries .. " @ " .. frames)
		mark = #log + 1
		composer.gotoScene("s2", { recreate = true })
	end,
	[18] = function()
		local entries, frames = logFrom(mark)
		check(entries == "s2 destroy, s2 hide will, s2 hide did, s2 create, s2 show will, s2 show did" and frames == "12,12,13,14,15,16",
			"recreate: " .. entries .. " @ " .. frames)
		check(loads.s2 == 1, "recreating runs the module body once only")
		mark = #log + 1
		composer.showOverlay("ov", { isModal = true, params = { a = 1 } })
		check(logFrom(mark) == "ov create, ov show will, ov show did", "overlay without effect: " .. logFrom(mark))
		local event = events[#events].event
		check(event.sceneName == "ov" and event.parent == composer.getScene("s2") and event.params.a == 1, "overlay events carry sceneName, parent and params")
		check(composer.getSceneName("overlay") == "ov", "overlay name")
	end,
	[22] = function()
		check(#touches == 0, "a modal overlay keeps touches from the scene below")
		mark = #log + 1
		composer.hideOverlay("fade", 99)
		check(logFrom(mark) == "ov hide will" and composer.getSceneName("overlay") == nil, "hideOverlay with an effect and a time")
	end,
	[27] = function()
		local entries, frames = logFrom(mark)
		check(entries == "ov hide will, ov hide did, ov destroy" and frames == "22,25,25", "overlay hidden after 99 ms: " .. entries .. " @ " .. frames)
		check(package.loaded.ov == nil and composer.loadedScenes.ov == nil and composer._modalRect == nil, "the overlay is removed")
	end,
	[30] = function()
		check(table.concat(touches, ",") == "s2", "touches reach the scene again")
		mark = #log + 1
		composer.removeScene("s1")
		check(logFrom(mark) == "s1 destroy" and package.loaded.s1 == nil and composer._getSceneByIndex("s1") == nil, "removeScene")
		composer.gotoScene("s1", { effect = "crossFade", time = 400 })
		check(loads.s1 == 2, "a removed scene's module runs again")
	end,
	[37] = function()
		-- 231 ms in: s2 (above) at alpha 0.505 over s1 at 0.5775
		local e = sample(160, 240)
		check(e and e.r > 0.2 and e.r < 0.4 and e.b > 0.4 and e.b < 0.6, "crossFade half way mixes both scenes (" .. (e and (e.r .. "," .. e.b) or "?") .. ")")
	end,
	[44] = function()
		check(isColor(sample(160, 240), 1, 0, 0), "crossFade done: s1 only")
		check(#touches == 1, "no touch during the scene change")
		-- Two scenes in the history: low memory removes nothing.
		mark = #log + 1
		Runtime:dispatchEvent({ name = "memoryWarning" })
		check(#log == mark - 1, "low memory with two scenes in the history")
		composer.gotoScene("s3", "slideLeft", 66)
	end,
	[49] = function()
		check(table.concat(composer.loadedSceneModules, ",") == "s2,s1,s3", "history " .. table.concat(composer.loadedSceneModules, ","))
		mark = #log + 1
		Runtime:dispatchEvent({ name = "memoryWarning" })
		check(logFrom(mark) == "s2 destroy" and composer.loadedScenes.s2 ~= nil, "low memory recycles the oldest scene")
		mark = #log + 1
		composer.isDebug = true
		local lines = capturePrints(composer.removeHidden)
		composer.isDebug = false
		check(logFrom(mark) == "s1 destroy" and composer.loadedScenes.s1 == nil and composer.loadedScenes.s2 == nil, "removeHidden: " .. logFrom(mark))
		check(lines[#lines - 1] == "A total of [2] scene(s) have been removed.", "removeHidden counts: " .. tostring(lines[#lines - 1]))
		check(table.concat(composer.loadedSceneModules, ",") == "s3", "history after removeHidden")

		local _, ok, message = capturePrints(composer.loadScene, "bad")
		check(not ok and message:find("Attempting to load scene from invalid scene module (bad.lua). Did you forget to return the scene object at the end of the scene module? (e.g. 'return scene')", 1, true),
			"invalid module: " .. tostring(message))
		ok, message = pcall(function() composer:loadScene("s1") end)
		check(not ok and message:find("You must use a dot (instead of a colon) when calling composer.loadScene()", 1, true), "loadScene with a colon")
		composer.isDebug = true
		local printed
		printed, ok, message = capturePrints(composer.gotoScene, "broken")
		composer.isDebug = false
		check(not ok and message:find("broken scene module", 1, true) and printed[1] == "COMPOSER: "
			and printed[2]:find("^Cannot transition to scene: broken%.") and printed[3] == "", "a broken scene module: " .. tostring(message))
		check(composer.getSceneName("current") == "s3" and #log == mark + 0, "a scene that fails to load changes nothing")
		printed = capturePrints(composer.getPrevious)
		check(printed[1] == 'WARNING: composer.getPrevious() is deprecated. This now calls through to composer.getSceneName( "previous" ) instead.', "deprecated getPrevious")

		composer.setVariable("score", 10)
		composer.setVariable(nil, 1)
		check(composer.getVariable("score") == 10 and composer.getVariable(nil) == nil, "variables")
		composer.gotoScene("desc")
	end,
	[52] = function()
		local scene = composer.getScene("desc")
		check(scene.view.numChildren == 3, "description: background, rect and group (" .. scene.view.numChildren .. ")")
		local box = scene:getObjectByName("box")
		check(box and box.width == 20 and box.x == 40 and isColor(sample(40, 40), 1, 1, 0), "description rect")
		local shapes = scene:getObjectsByTag("shapes")
		check(shapes and #shapes == 2 and scene:getGroupByName("grp").numChildren == 1, "objects by tag and groups by name")
		check(isColor(sample(200, 300), 0, 1, 1), "description background colour")
		check(scene:getObjectByTag("none") == nil, "no such tag")
		scene:computeTransitions(box, { { position = 2, time = 66, params = { x = 80 } }, { position = 1, time = 0, params = { x = 10 } } })
		check(box.x == 10, "the first keyframe by position applies at once")
		keyframed = box
		mark = #log + 1
		composer.gotoScene("s1", { effect = "fade", time = 99 })
	end,
	[60] = function()
		local entries, frames = logFrom(mark)
		-- the outgoing view fades first (from 53 to 56), then s1 comes in (to 59)
		check(entries == "s1 create, s1 show will, s1 show did" and frames == "52,56,59", "fade runs out then in: " .. entries .. " @ " .. frames)
		check(keyframed.x == 80, "the next keyframe is tweened to")
	end,
}

Runtime:addEventListener("enterFrame", function(event)
	currentFrame = event.frame
	local action = actions[event.frame]
	if action then action() end
end)

Runtime:addEventListener("system", function(event)
	if event.type ~= "applicationExit" then return end
	check.done()
end)
