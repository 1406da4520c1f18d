-- Files that are not regular files, named as assets: FIFOs (opening one to
-- read waits for a writer that never comes) and a directory. The scene runs
-- from a copy that its fixture (MakeGame.cmake) fills with FIFOs, in the game
-- folder and in the sandbox's Documents. Every loader refuses them with its
-- usual failure, at once; Info.json, config.lua and build.settings are FIFOs
-- too, so the run itself shows the start-up passing them by.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")

local docs = system.DocumentsDirectory
local sheetOptions = { width = 2, height = 2, numFrames = 1 }

for _, base in ipairs({ system.ResourceDirectory, docs }) do
	local where = base == docs and " in Documents" or ""
	check(display.newImage("fifo.png", base) == nil, "newImage" .. where)
	check(display.newImageRect("fifo.jpg", base, 8, 8) == nil, "newImageRect" .. where)
	check(graphics.newImageSheet("fifo.png", base, sheetOptions) == nil, "newImageSheet" .. where)
	check(graphics.newTexture({ type = "image", filename = "fifo.png", baseDir = base }) == nil, "newTexture" .. where)
	check(audio.loadSound("fifo.wav", base) == nil, "loadSound" .. where)
	check(audio.loadStream("fifo.ogg", base) == nil, "loadStream" .. where)
	check(media.newEventSound("fifo.wav", base) == nil, "newEventSound" .. where)
	local masked = display.newRect(10, 10, 8, 8)
	check(pcall(masked.setMask, masked, graphics.newMask("fifo.png", base)), "setMask" .. where)
end
-- A directory is refused as an unreadable file is.
display.newImage("folder.png")
check(audio.loadSound("folder.png") == nil, "a directory is no sound")

-- A font file that is a FIFO is no font: the system font stands in.
local text = display.newText("x", 20, 20, "fifo.ttf", 12)
check(text ~= nil and text.width > 0, "a text asking for a FIFO font gets the system font")

-- Lua chunks and the files the engine reads.
local ok, message = pcall(require, "fifo")
check(not ok and tostring(message):find("module 'fifo' not found", 1, true), "require: " .. tostring(message))
check(system.pathForFile("fifo.json", system.ResourceDirectory) == nil, "a FIFO resource has no path to open")
check(system.pathForFile("folder.png", system.ResourceDirectory) ~= nil, "a directory resource has one")

-- Videos fail as a video that cannot be read does: with a "failed" event.
local failures = 0
local videos = {}
for _, base in ipairs({ system.ResourceDirectory, docs }) do
	local video = native.newVideo(160, 300, 80, 60)
	video:addEventListener("video", function(event)
		if event.phase == "failed" then failures = failures + 1 end
	end)
	video:load("fifo.mp4", base)
	videos[#videos + 1] = video
end

local frames = 0
Runtime:addEventListener("enterFrame", function()
	frames = frames + 1
	if failures == #videos or frames == 60 then
		check.eq(failures, #videos, "video loads failed")
		check.done({ exit = true })
	end
end)
