-- The photo and video pickers, answered by the feed (feed.json): a file
-- relative to the working directory, or "cancel".
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")

-- The picture the feed picks: a 20x10 red rect saved, copied to the working
-- directory under the name the feed gives.
local red = display.newRect(0, 0, 20, 10)
red:setFillColor(1, 0, 0)
display.save(red, { filename = "pick.png", baseDir = system.TemporaryDirectory, isFullResolution = true })
red:removeSelf()
local function copy(from, to)
	local input = assert(io.open(from, "rb"))
	local bytes = input:read("*a")
	input:close()
	local output = assert(io.open(to, "wb"))
	output:write(bytes)
	output:close()
end
copy(system.pathForFile("pick.png", system.TemporaryDirectory), "media_pickers_pick.png")

local firstBytes = require("files").firstBytes

local steps = require("steps").new()
local results, listener = steps.results, steps.listener

local jpegPath = system.pathForFile("out.JPEG", system.TemporaryDirectory)
steps.run({
	-- frame 3: cancel
	function()
		media.selectPhoto({ listener = listener })
		check(results[1] == nil, "no completion inside the call")
	end,
	-- frame 6: picked into a destination with an upper-case JPEG extension
	function()
		check(results[1].name == "completion" and results[1].completed == false, "cancel completes false")
		check(results[1].target == nil, "cancel has no target")
		media.selectPhoto({ listener = listener, destination = { baseDir = system.TemporaryDirectory, filename = "out.JPEG" } })
	end,
	-- frame 9: picked as an image object, through media.show with a table listener
	function()
		check(results[2].completed == true and results[2].target == nil, "a photo saved to a file completes true without target")
		check(firstBytes(jpegPath, 2) == "\255\216", "out.JPEG is a JPEG file")
		media.show(media.Camera, { completion = function(self, event) listener(event) end })
	end,
	-- frame 12: a video
	function()
		local image = results[3] and results[3].target
		check(results[3].completed == true and image ~= nil, "a photo without destination becomes an image object")
		check(image and image.width == 20 and image.height == 10, "the image has the photo's size")
		if image then image:removeSelf() end
		media.captureVideo({ listener = listener, preferredQuality = "HIGH", preferredMaxDuration = "10" })
	end,
	-- frame 15: a cancelled video
	function()
		local event = results[4]
		check(event.completed == true and event.url and event.url:find("^file:///") and event.url:find("media_pickers_pick.png", 1, true),
			"a picked video gives its file URL (" .. tostring(event.url) .. ")")
		check(event.fileSize and event.fileSize > 0, "and its file size")
		media.selectVideo({ listener = listener, mediaSource = media.SavedPhotosAlbum })
	end,
	function()
		check(results[5].completed == false and results[5].url == nil, "a cancelled video completes false without URL")
		local available, exists = media.hasSource(media.PhotoLibrary)
		check(available == true and exists == true, "hasSource gives two booleans")
		check(media.PhotoLibrary ~= media.Camera and type(media.RemoteSource) == "userdata", "constants")
		os.remove("media_pickers_pick.png")
		check.done()
	end,
})
