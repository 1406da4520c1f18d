-- A file name whose ".." components lead out of its base directory has no
-- path there: every function taking a name and a base directory refuses it
-- (nil, false or nothing written) with a warning naming the function, while
-- a name that steps back inside ("a/../b") keeps working.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
local files = require("files")

local docs, tmp = system.DocumentsDirectory, system.TemporaryDirectory
local docsPath = system.pathForFile(nil, docs)
local sandbox = docsPath:gsub("/Documents/?$", "")
local escaping = { "../x", "a/../../x", "..", "./../x", "a/b/../../../x" }

local exists, write, wav = files.exists, files.write, files.wav

-- system.pathForFile and pathForTable, in every directory.
local directories = {
	ResourceDirectory = system.ResourceDirectory, DocumentsDirectory = docs, TemporaryDirectory = tmp,
	CachesDirectory = system.CachesDirectory, ApplicationSupportDirectory = system.ApplicationSupportDirectory,
	SystemCachesDirectory = system.SystemCachesDirectory,
}
for name, directory in pairs(directories) do
	for _, bad in ipairs(escaping) do
		check(select("#", system.pathForFile(bad, directory)) == 1 and system.pathForFile(bad, directory) == nil,
			"pathForFile('" .. bad .. "') in " .. name .. " is nil")
		check(system.pathForTable({ filename = bad, baseDir = directory }) == nil, "pathForTable('" .. bad .. "') in " .. name)
	end
end
check(system.pathForFile("a/../b", docs) == system.pathForFile("b", docs), "a/../b is b in Documents")
check(system.pathForFile("a/./../b/../c", tmp) == system.pathForFile("c", tmp), "a name folds to its place")
check(system.pathForFile("a/../main.lua") == system.pathForFile("main.lua"), "a/../main.lua is found among the resources")
check(system.pathForFile("a/../main.lua", system.ResourceDirectory, true) ~= nil, "and exists")
check(system.pathForTable({ filename = "a/../b", baseDir = docs }) == system.pathForFile("b", docs), "pathForTable folds too")
check(system.pathForFile("..a/b..", docs) == docsPath .. "/..a/b..", "dots inside a name are no step back")

-- display.save: nothing is written beside Documents (or tmp).
local rect = display.newRect(0, 0, 8, 8)
rect:setFillColor(0, 1, 0)
display.save(rect, "../saved.png", docs)
display.save(rect, { filename = "a/../../saved2.png", baseDir = tmp })
check(not exists(sandbox .. "/saved.png") and not exists(sandbox .. "/saved2.png"), "display.save writes nothing outside")
display.save(rect, "a/../inside.png", docs)
display.save(rect, { filename = "a/../inside2.png", baseDir = tmp })
check(exists(docsPath .. "/inside.png") and exists(system.pathForFile("inside2.png", tmp)), "display.save with a/../b saves b")

-- Reading images.
write(sandbox .. "/outside.png", io.open(docsPath .. "/inside.png", "rb"):read("*a"))
check(display.newImage("../outside.png", docs) == nil, "display.newImage refuses a name outside")
check(display.newImageRect("../outside.png", docs, 8, 8) == nil, "display.newImageRect refuses it")
check(graphics.newImageSheet("../outside.png", docs, { width = 4, height = 4, numFrames = 4 }) == nil, "graphics.newImageSheet refuses it")
local image = display.newImage("a/../inside.png", docs)
check(image ~= nil, "display.newImage reads a/../inside.png")
if image then image:removeSelf() end

-- media.save copies into the photo library only from inside.
local pictures = sandbox .. "/Pictures/"
media.save("../outside.png", docs)
check(not exists(pictures .. "IMG_0001.png"), "media.save refuses a name outside")
media.save("a/../inside.png", docs)
check(exists(pictures .. "IMG_0001.png"), "media.save takes a/../inside.png")

-- Sounds.
write(sandbox .. "/outside.wav", wav(400))
write(docsPath .. "/inside.wav", wav(400))
check(audio.loadSound("../outside.wav", docs) == nil, "audio.loadSound refuses a name outside")
check(audio.loadStream("a/../../outside.wav", docs) == nil, "audio.loadStream refuses it")
check(media.newEventSound("../outside.wav", docs) == nil, "media.newEventSound refuses it")
local sound = audio.loadSound("a/../inside.wav", docs)
check(sound ~= nil, "audio.loadSound reads a/../inside.wav")
if sound then audio.dispose(sound) end
check(media.newEventSound("a/../inside.wav", docs) ~= nil, "media.newEventSound reads it")

-- The backup flag of a file.
write(sandbox .. "/flagged.txt", "x")
check(native.setSync("../flagged.txt", docs, { iCloudBackup = false }) == false, "native.setSync refuses a name outside")

-- Full paths stay as Lua has them.
check(exists(sandbox .. "/outside.png"), "io.open takes a full path")

rect:removeSelf()
check.done()
