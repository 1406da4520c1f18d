-- A camera picker shown again from the listener of the last one, in a window
-- under real X input with the test camera (run.sh beside this scene sends
-- the keys and waits for the lines printed here): Return takes the first
-- photo, whose listener shows the camera again; that one's own listener
-- hears the next answer.
local passed, failed = 0, 0
local function check(ok, what)
	if ok then passed = passed + 1 else failed = failed + 1; print("FAIL: " .. what) end
end

local function second(event)
	if event.target then event.target:removeSelf() end
	print("second answer " .. tostring(event.completed))
	print(passed .. " passed, " .. failed .. " failed")
	native.requestExit()
end

media.capturePhoto({ listener = function(event)
	check(event.completed == true and event.target ~= nil, "the first camera gives its photo")
	if event.target then event.target:removeSelf() end
	print("first photo taken")
	media.capturePhoto({ listener = second })
end })
