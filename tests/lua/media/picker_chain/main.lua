-- A picker shown again from the listener of the last one is a picker of its
-- own: its answer reaches its own listener (feed.json answers each in turn),
-- with the photo and the camera alike.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
local firstBytes = require("files").firstBytes

-- The photo the feed picks, copied to the working directory under its name.
local red = display.newRect(0, 0, 20, 10)
red:setFillColor(1, 0, 0)
display.save(red, { filename = "pick.png", baseDir = system.TemporaryDirectory, isFullResolution = true })
red:removeSelf()
local input = assert(io.open(system.pathForFile("pick.png", system.TemporaryDirectory), "rb"))
local bytes = input:read("*a")
input:close()
local output = assert(io.open("media_picker_chain.png", "wb"))
output:write(bytes)
output:close()

local seen = {}
local pngPath = system.pathForFile("chained.png", system.TemporaryDirectory)

local function finish()
	check(table.concat(seen, ", ") == "cancelled, saved, camera photo, camera again, cancelled",
		"every picker's listener ran: " .. table.concat(seen, ", "))
	os.remove("media_picker_chain.png")
	check.done()
end

local function cameraAgain(event)
	seen[#seen + 1] = "camera again"
	check(event.completed == true and event.target and event.target.width == 160, "the second camera gives its photo")
	if event.target then event.target:removeSelf() end
	-- Cancelled, the last one ends the chain.
	media.selectPhoto({ listener = function(e)
		seen[#seen + 1] = e.completed and "picked" or "cancelled"
		timer.performWithDelay(1, finish)
	end })
end

local function cameraPhoto(event)
	seen[#seen + 1] = "camera photo"
	check(event.completed == true and event.target ~= nil, "the first camera gives its photo")
	if event.target then event.target:removeSelf() end
	media.capturePhoto({ listener = cameraAgain })
end

local function saved(event)
	seen[#seen + 1] = "saved"
	check(event.completed == true and event.target == nil, "the second picker saved its photo")
	check(firstBytes(pngPath, 4) == "\137PNG", "into its destination")
	media.capturePhoto({ listener = cameraPhoto })
end

media.selectPhoto({ listener = function(event)
	seen[#seen + 1] = event.completed and "picked" or "cancelled"
	media.selectPhoto({ listener = saved, destination = { baseDir = system.TemporaryDirectory, filename = "chained.png" } })
end })
