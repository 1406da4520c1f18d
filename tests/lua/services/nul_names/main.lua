-- A file name holding a NUL would reach only the file named by its part
-- before the NUL: every function taking a file name refuses it with a
-- warning (nil, false, an error where a missing file is one, nothing
-- written), even where that shorter file exists. A download or upload is
-- refused too, and its listener hears of it as the request's error.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
local files = require("files")
local physics = require("physics")
local sqlite3 = require("sqlite3")

local docs, tmp = system.DocumentsDirectory, system.TemporaryDirectory
local docsPath = system.pathForFile(nil, docs)

local exists, write, wav = files.exists, files.write, files.wav

-- The files the names' first parts name all exist.
local rect = display.newRect(0, 0, 8, 8)
rect:setFillColor(0, 1, 0)
display.save(rect, { filename = "img.png", baseDir = tmp })
write(system.pathForFile("s.wav", tmp), wav(400))
check(exists(system.pathForFile("img.png", tmp)), "the image the names start with exists")

-- Paths.
check(select("#", system.pathForFile("a\0b.txt", docs)) == 1 and system.pathForFile("a\0b.txt", docs) == nil,
	"system.pathForFile gives nil")
check(system.pathForFile("img.png\0", tmp, true) == nil, "also for an existing file and a NUL at the end")
check(system.pathForTable({ filename = "a\0b.txt", baseDir = docs }) == nil, "system.pathForTable gives nil")
check(system.pathForFile("a.txt", docs) == docsPath .. "/a.txt", "a plain name still has its path")

-- Writing.
display.save(rect, { filename = "shot.png\0.jpg", baseDir = docs })
display.save(rect, "shot2.png\0.jpg", docs)
check(not exists(docsPath .. "/shot.png") and not exists(docsPath .. "/shot2.png"), "display.save writes nothing")
check(media.newRecording(docsPath .. "/rec.wav\0.txt") == nil, "media.newRecording gives nil")
local db, code = sqlite3.open(docsPath .. "/data.db\0.txt")
check(db == nil and code == sqlite3.CANTOPEN, "sqlite3.open gives nil and CANTOPEN (" .. tostring(code) .. ")")
check(not exists(docsPath .. "/data.db"), "and creates no database")
check(native.setSync("img.png\0", tmp, { iCloudBackup = false }) == false, "native.setSync refuses it")

-- Images.
local bad = "img.png\0.jpg"
check(display.newImage(bad, tmp) == nil, "display.newImage gives nil")
check(display.newImageRect(bad, tmp, 8, 8) == nil, "display.newImageRect gives nil")
check(graphics.newImageSheet(bad, tmp, { width = 4, height = 4, numFrames = 4 }) == nil, "graphics.newImageSheet gives nil")
check(graphics.newTexture({ type = "image", filename = bad, baseDir = tmp }) == nil, "graphics.newTexture gives nil")
check(graphics.newMask(bad, tmp) == nil, "graphics.newMask gives nil")
check(graphics.newOutline(2, bad, tmp) == nil, "graphics.newOutline gives nil")
rect.fill = { type = "image", filename = bad, baseDir = tmp }
local ok = pcall(display.newEmitter, { textureFileName = bad, maxParticles = 10, particleLifespan = 1 }, tmp)
check(not ok, "display.newEmitter fails as for a missing texture")
physics.start()
ok = pcall(physics.newParticleSystem, { filename = bad, baseDir = tmp })
check(not ok, "physics.newParticleSystem fails as for a missing texture")
check(display.newImage("img.png", tmp) ~= nil, "the plain name still loads")

-- Sounds.
check(audio.loadSound("s.wav\0x", tmp) == nil, "audio.loadSound gives nil")
check(audio.loadStream("s.wav\0x", tmp) == nil, "audio.loadStream gives nil")
check(media.newEventSound("s.wav\0x", tmp) == nil, "media.newEventSound gives nil")
media.playSound("s.wav\0x", tmp)
check(audio.usedChannels == 0, "media.playSound plays nothing")

-- A font name is no file then: the system font, as for an unknown name.
check(native.newFont("font.ttf\0x", 12) ~= nil, "native.newFont falls back to the system font")

-- Network: no request id, nothing written or sent; the listener gets the error.
local heard = {}
local function listen(name) return function(event) heard[name] = event end end
check(network.download("http://127.0.0.1:9/x", "GET", listen("download"), "dl\0.bin") == nil, "network.download gives no id")
check(network.upload("http://127.0.0.1:9/x", "POST", listen("upload"), "s.wav\0x", tmp, "audio/wav") == nil,
	"network.upload gives no id")

local frame = 0
Runtime:addEventListener("enterFrame", function()
	frame = frame + 1
	if frame ~= 5 then return end
	for _, name in ipairs({ "download", "upload" }) do
		local event = heard[name]
		check(event and event.isError == true and event.phase == "ended", "the " .. name .. " listener gets an error")
		check(event and tostring(event.response):find("holds a NUL character", 1, true),
			"saying why (" .. tostring(event and event.response) .. ")")
	end
	check(not exists(docsPath .. "/dl"), "the download writes nothing")
	check.done()
end)
