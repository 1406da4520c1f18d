-- Run in a window that tests/window/resize/actions.sh resizes from 320x480
-- to 480x320: the window turns the content to landscape, the game hears
-- "orientation" and then "resize", and the screen is drawn at its new size.
local passed, failed = 0, 0
local function check(ok, what)
	if ok then passed = passed + 1 else failed = failed + 1; print("FAIL: " .. what) end
end

local log = {}
Runtime:addEventListener("orientation", function(event) log[#log + 1] = "orientation " .. event.type end)
Runtime:addEventListener("resize", function()
	log[#log + 1] = "resize " .. display.contentWidth .. "x" .. display.contentHeight
end)

local background = display.newRect(0, 0, 10, 10)
background:setFillColor(0, 0, 1)
local corner
Runtime:addEventListener("enterFrame", function()
	background.x, background.y = display.contentCenterX, display.contentCenterY
	background.width, background.height = display.contentWidth, display.contentHeight
	if #log == 2 and not corner then
		display.colorSample(display.contentWidth - 2, display.contentHeight - 2, function(event) corner = event end)
		-- Done, however long the machine took to get here (the frame limit
		-- is only a backstop).
		native.requestExit()
	end
end)

Runtime:addEventListener("system", function(event)
	if event.type ~= "applicationExit" then return end
	check(table.concat(log, ", ") == "orientation landscapeRight, resize 480x320", "events: " .. table.concat(log, ", "))
	check(corner and corner.b > 0.9, "the far corner of the wider screen is drawn")
	print(passed .. " passed, " .. failed .. " failed")
	if failed > 0 then os.exit(1) end
end)
