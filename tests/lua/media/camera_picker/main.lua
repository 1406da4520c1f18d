-- The camera picker with the test camera (--test-camera), answered by the
-- feed (feed.json): "shutter" takes the camera's picture now (its colour
-- bars, at the camera's 160x120), or starts and ends a video recording;
-- "cancel" cancels, also while recording.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
local lfs = require("lfs")

local docs = system.DocumentsDirectory

-- The bars from the left: white, yellow, cyan, green, magenta, red, blue,
-- black, 20 pixels each (the pattern moves a pixel a frame or so: the middle
-- of each bar is safe).
local kBars = { { 1, 1, 1 }, { 1, 1, 0 }, { 0, 1, 1 }, { 0, 1, 0 }, { 1, 0, 1 }, { 1, 0, 0 }, { 0, 0, 1 }, { 0, 0, 0 } }
local function near(e, c)
	return e and math.abs(e.r - c[1]) < 0.1 and math.abs(e.g - c[2]) < 0.1 and math.abs(e.b - c[3]) < 0.1
end
local function checkBars(image, what)
	image.anchorX, image.anchorY = 0, 0
	image.x, image.y = 0, 0
	for i, colour in ipairs(kBars) do
		local got = check.sample(20 * i - 10, 60)
		check(near(got, colour), what .. ": bar " .. i .. " (" .. (got and string.format("%.2f %.2f %.2f", got.r, got.g, got.b) or "nil") .. ")")
	end
end

local firstBytes = require("files").firstBytes

local function recordings()
	local count = 0
	for name in lfs.dir(system.pathForFile(nil, system.TemporaryDirectory)) do
		if name:find("^video%-.*%.mp4$") then count = count + 1 end
	end
	return count
end

local steps = require("steps").new()
local results, listener = steps.results, steps.listener

steps.run({
	-- frame 4: the shutter takes the picture as an image object.
	function()
		local available, exists = media.hasSource(media.Camera)
		check(available == true and exists == true, "the test camera is a camera")
		media.capturePhoto({ listener = listener })
	end,
	-- frame 8: the shutter takes it into a file.
	function()
		local event = results[1]
		check(event.name == "completion" and event.completed == true, "the photo completes")
		local image = event.target
		check(image and image.width == 160 and image.height == 120,
			"the photo has the camera's size (" .. tostring(image and image.width) .. "x" .. tostring(image and image.height) .. ")")
		if image then
			checkBars(image, "the photo object")
			image:removeSelf()
		end
		media.capturePhoto({ listener = listener, destination = { filename = "shot.png", baseDir = docs } })
	end,
	-- frame 12: cancelled.
	function()
		local event = results[2]
		check(event.completed == true and event.target == nil, "a photo saved to a file completes true without target")
		check(firstBytes(system.pathForFile("shot.png", docs), 4) == "\137PNG", "shot.png is a PNG file")
		local saved = display.newImage("shot.png", docs)
		check(saved and saved.width == 160 and saved.height == 120, "the file has the camera's size")
		if saved then
			checkBars(saved, "the photo file")
			saved:removeSelf()
		end
		media.capturePhoto({ listener = listener })
	end,
	-- frame 16: the shutter answers no list of files (a warning); frame 17
	-- cancels it.
	function()
		check(results[3].completed == false and results[3].target == nil, "cancel completes false without target")
		media.selectPhoto({ mediaSource = media.PhotoLibrary, listener = listener })
	end,
	-- frame 20: a video starts, at most a second long; it ends itself.
	function()
		check(results[4].completed == false, "the list stayed for its cancel")
		media.captureVideo({ listener = listener, preferredMaxDuration = 1, preferredQuality = "high" })
	end,
	-- frames 60 to 66: a video shorter than a second.
	function()
		local event = results[5]
		check(event.completed == true and event.url and event.url:find("^file:///.*%.mp4$"),
			"the recording gives its file URL (" .. tostring(event.url) .. ")")
		check(event.duration == 1, "it stopped at its longest duration (" .. tostring(event.duration) .. ")")
		check(event.fileSize and event.fileSize > 0, "and has a size")
		local path = event.url and event.url:sub(8)
		check(path and firstBytes(path, 8) and firstBytes(path, 8):sub(5) == "ftyp", "the file is an MP4 file")
		check(path and lfs.attributes(path, "size") == event.fileSize, "of that size")
		media.captureVideo({ listener = listener })
	end,
	-- frames 70 to 74: cancelled while recording.
	function()
		local event = results[6]
		check(event.completed == true and event.url ~= nil and event.fileSize > 0, "the short video completes")
		check(event.duration == nil, "a video under a second has no duration")
		media.captureVideo({ listener = listener, preferredQuality = "low" })
	end,
	function()
		local event = results[7]
		check(event.completed == false and event.url == nil, "a cancelled recording completes false without URL")
		check(recordings() == 2, "the cancelled recording's file is gone (" .. recordings() .. " recordings)")
		check.done({ exit = true })
	end,
})
