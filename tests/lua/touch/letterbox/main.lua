-- Content 320x480 letterboxed on 640x1136 pixels: scale 0.5, content origin
-- 44 units below the screen's top. Touch points arrive in content units;
-- xDelta and yDelta come from the screen pixels, truncated toward zero.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
check.label = "FAILED: "

local target = display.newRect(160, 240, 10, 10)
local touches = {}
target:addEventListener("touch", function(event)
	touches[#touches + 1] = event
	return true
end)
Runtime:addEventListener("touch", function(event)
	touches[#touches + 1] = event
end)

local function near(a, b) return math.abs(a - b) < 1e-3 end

Runtime:addEventListener("system", function(event)
	if event.type ~= "applicationExit" then return end
	check(#touches == 4, "four touches, got " .. #touches)
	local began, right, left, ended = touches[1], touches[2], touches[3], touches[4]
	check(began and began.target == target and began.x == 160 and began.y == 240,
		"screen 320,568 is content 160,240 on the rectangle")
	check(right and near(right.x, 161.35) and right.xDelta == 2 and right.yDelta == 0,
		"2.7 pixels right: xDelta 2 while x - xStart is 1.35")
	check(left and near(left.x, 158.65) and left.xDelta == -2 and left.yDelta == -8,
		"2.7 pixels left, 8 up: xDelta -2, yDelta -8")
	check(ended and ended.target == nil and ended.x == 0 and ended.y == -44 and ended.xStart == 160,
		"the screen's corner is content 0,-44 and misses the rectangle")
	check.done()
end)
