-- media.save copies a picture into the photo library, the Pictures folder
-- beside Documents in the sandbox, as IMG_0001.png, IMG_0002.png...
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
local exists = require("files").exists

local docs = system.DocumentsDirectory
local pictures = system.pathForFile("", docs):gsub("/Documents/?$", "") .. "/Pictures/"
local green = display.newRect(0, 0, 8, 8)
green:setFillColor(0, 1, 0)
display.save(green, { filename = "shot.png", baseDir = docs, isFullResolution = true })
green:removeSelf()
local text = io.open(system.pathForFile("notes.txt", docs), "w")
text:write("not a picture")
text:close()

-- A missing file is an error (logged) and saves nothing.
check(media.save("nope.png", docs) == nil, "no result")
check(not exists(pictures .. "IMG_0001.png"), "nothing saved for a missing file")
-- A file that is no picture saves nothing either.
media.save("notes.txt", docs)
check(not exists(pictures .. "IMG_0001.png"), "nothing saved for a text file")
-- Each picture gets the next free name.
media.save("shot.png", docs)
media.save("shot.png", docs)
check(exists(pictures .. "IMG_0001.png") and exists(pictures .. "IMG_0002.png"), "two pictures saved")
local file = io.open(pictures .. "IMG_0001.png", "rb")
check(file and file:read(4) == "\137PNG", "a PNG file")
if file then file:close() end
check.done()
