-- The camera picker in a window under real X input, with the test camera;
-- run.sh beside this scene drives it with xdotool and waits for the lines
-- printed here. A click on the shutter takes a photo at the camera's size;
-- a tap on the game then brings the video camera, where Return starts and
-- stops a recording; a second tap brings the photo camera again, which
-- Escape cancels. While a picker is shown no touch reaches the game.
local passed, failed = 0, 0
local function check(ok, what)
	if ok then passed = passed + 1 else failed = failed + 1; print("FAIL: " .. what) end
end

local isPickerShown = false
local nextPicker

local function finish()
	print(passed .. " passed, " .. failed .. " failed")
	native.requestExit()
end

local function cancelled(event)
	isPickerShown = false
	check(event.completed == false and event.target == nil, "Escape cancels the photo")
	print("photo cancelled")
	finish()
end

local function recorded(event)
	isPickerShown = false
	check(event.completed == true and event.url and event.url:find("^file:///.*%.mp4$"),
		"the recording gives its file (" .. tostring(event.url) .. ")")
	check(event.fileSize and event.fileSize > 0, "the recording has a size")
	print("video recorded")
	nextPicker = function() media.capturePhoto({ listener = cancelled }) end
end

local function taken(event)
	isPickerShown = false
	local image = event.target
	check(event.completed == true and image ~= nil, "the shutter takes a photo")
	local width, height = image and image.width, image and image.height
	check(width == 160 and height == 120, "the photo has the camera's size")
	if image then image:removeSelf() end
	print("photo taken " .. tostring(width) .. "x" .. tostring(height))
	nextPicker = function() media.captureVideo({ listener = recorded }) end
end

Runtime:addEventListener("touch", function(event)
	if event.phase ~= "ended" then return end
	check(not isPickerShown, "the picker takes the touches")
	local show = nextPicker
	nextPicker = nil
	if show then
		isPickerShown = true
		show()
	end
end)

local available = media.hasSource(media.Camera)
check(available == true, "the test camera is a camera")
isPickerShown = true
media.capturePhoto({ listener = taken })
