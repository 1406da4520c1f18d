-- Sprites over a 4x4 sheet: sprite events, virtual-time frames, loops,
-- bounce, corrections of bad values, and sprites removed by listeners.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
local function raises(f, text)
	local ok, message = pcall(f)
	return not ok and tostring(message):find(text, 1, true) ~= nil
end

local sheet = graphics.newImageSheet("sheet.png", { width = 64, height = 64, numFrames = 16 })
check(type(sheet) == "userdata", "newImageSheet gives a sheet")
check(graphics.newImageSheet("missing.png", { width = 64, height = 64, numFrames = 1 }) == nil, "a missing image gives nothing")
check(raises(function() graphics.newImageSheet("sheet.png", { width = 64, height = 64, numFrames = 17 }) end,
	"Incorrect number of frames (w,h) = (64,64) with border (0) in texture (w,h) = (256,256). Failed after frame 17 out of 17."),
	"17 frames do not fit")
check(raises(function() graphics.newImageSheet({}, {}) end, "string (filename) expected"), "filename checked")
check(raises(function() graphics.newImageSheet("sheet.png", 5) end, "table (options) expected"), "options checked")
check(raises(function() graphics.newImageSheet("sheet.png", system.ResourceDirectory) end, "table (options) expected"),
	"options follow the directory")
check(raises(function() display.newSprite({}, {}) end, "ImageSheet expected"), "newSprite checks its sheet")
check(display.newSprite(sheet, 5) == nil, "sequence data must be a table")

-- Untimed bounce: one position per frame.
local bounce = display.newSprite(sheet, { name = "b", frames = { 1, 2, 3 }, loopDirection = "bounce", loopCount = 1 })
check(bounce.numFrames == 3 and bounce.frame == 1 and bounce.sequence == "b", "bounce sprite before playing")
check(not bounce.isPlaying and bounce.width == 64, "created stopped at the first frame's size")
local bounceLog = {}
bounce:addEventListener("sprite", function(event)
	check(event.target == bounce, "event target")
	bounceLog[#bounceLog + 1] = event.phase .. event.target.frame
end)
bounce:play()
check(bounce.isPlaying, "playing after play()")

-- time = 400 over four frames: frame k from (k - 1) x 100 ms, played from 0.
local walk = display.newSprite(sheet, { { name = "walk", start = 1, count = 4, time = 400 }, { name = "run", frames = { 5, 6 } } })
walk:play()
local walkSeen = {}

-- Corrections, never errors.
local probe = display.newSprite(sheet, { frames = { 1, 2, 3, 4 } })
probe.timeScale = 0
check(math.abs(probe.timeScale - 0.05) < 1e-6, "timeScale below 0.05 reads 0.05")
probe.timeScale = 2
check(probe.timeScale == 2, "timeScale 2")
probe:setFrame(0)
check(probe.frame == 1, "setFrame(0) uses 1")
probe:setFrame(5)
check(probe.frame == 4, "setFrame(5) on four frames uses 4")
probe.frame = 2
probe.numFrames = 9
check(probe.frame == 4 and probe.numFrames == 4, "frame and numFrames are read-only")
probe:setSequence("run")
check(probe.sequence == nil or probe.sequence == "", "unnamed sequence")
local props = probe._properties
check(type(props) == "string" and props:find('"timeScale": 2', 1, true) ~= nil, "_properties lists the sprite keys")

-- Data that names no frame: an inert sprite.
local empty = display.newSprite(sheet, { frames = {} })
check(empty ~= nil and empty.numFrames == 0 and empty.frame == 0 and empty.sequence == nil, "empty sprite")
empty:play()
empty:setFrame(2)
empty:setSequence("x")
check(not empty.isPlaying, "empty sprite never plays")

-- A listener that removes sprites, its own and later ones, during the run.
local victims = {}
local killer = display.newSprite(sheet, { frames = { 1, 2 } })
for i = 1, 3 do
	victims[i] = display.newSprite(sheet, { frames = { 1, 2 } })
	victims[i]:play()
end
local survivor = display.newSprite(sheet, { frames = { 1, 2, 3 } })
local survivorEvents = 0
survivor:addEventListener("sprite", function() survivorEvents = survivorEvents + 1 end)
survivor:play()
local victimEvents = 0
for i = 1, 3 do
	victims[i]:addEventListener("sprite", function() victimEvents = victimEvents + 1 end)
end
local killed = false
killer:addEventListener("sprite", function(event)
	if event.phase ~= "next" or killed then return end
	killed = true
	for i = 1, 3 do victims[i]:removeSelf() end
	killer:removeSelf()
	-- Frees them now, in the middle of the player's run.
	collectgarbage("collect")
end)
killer:play()

local frame = 0
Runtime:addEventListener("enterFrame", function(event)
	frame = frame + 1
	-- The player ran just before this event with the same clock.
	local expected = math.floor(math.floor(event.time) / 100) % 4 + 1
	walkSeen[#walkSeen + 1] = walk.frame == expected
	if frame ~= 12 then return end

	check(table.concat(bounceLog, " ") == "began1 next2 bounce3 next2 ended1", "bounce phases: " .. table.concat(bounceLog, " "))
	check(bounce.frame == 1 and not bounce.isPlaying, "bounce ended on its first frame")
	local allRight = true
	for _, ok in ipairs(walkSeen) do allRight = allRight and ok end
	check(allRight and #walkSeen == 12, "timed frames follow the virtual clock")
	check(walk.isPlaying and walk.sequence == "walk", "loops forever")
	walk:setSequence("run")
	check(walk.sequence == "run" and walk.numFrames == 2 and walk.frame == 1 and not walk.isPlaying, "setSequence stops at the start")
	-- Each victim began in frame 1; the killer, before them, removed them in frame 2.
	check(killed and victimEvents == 3, "removed sprites get no more events (" .. victimEvents .. ")")
	check(survivorEvents >= 10, "later sprites keep playing (" .. survivorEvents .. ")")
	check.done()
end)
