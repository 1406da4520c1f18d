-- The camera fill with the test camera (--test-camera): its colour bars
-- (white, yellow, cyan, green, magenta, red, blue, black) scroll with the clock.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")

local sample = check.sample
local function near(e, r, g, b)
	return e and math.abs(e.r - r) < 0.05 and math.abs(e.g - g) < 0.05 and math.abs(e.b - b) < 0.05
end
local function describe(e) return e and string.format("%.2f %.2f %.2f", e.r, e.g, e.b) or "nil" end

-- The camera paint stands landscape frames upright with a quarter turn: the
-- bars run down the rect, the frame's 160 pixels over its 120 points, so y
-- samples bar y * 8 / 120 at the start.
local available, exists = media.hasSource(media.Camera)
check(available == true and exists == true, "the test camera is a camera")

local rect = display.newRect(80, 60, 160, 120)
rect.fill = { type = "camera" }

local frame, first = 0, nil
Runtime:addEventListener("enterFrame", function()
	frame = frame + 1
	if frame == 2 then
		-- The first camera frame: the pattern as it starts.
		first = sample(80, 10)
		check(near(first, 1, 1, 1), "the first bar is white (" .. describe(first) .. ")")
		check(near(sample(80, 22), 1, 1, 0), "the second bar is yellow")
		check(near(sample(80, 115), 0, 0, 0), "the last bar is black")
	elseif frame == 12 then
		-- 10 frames (333 ms) later it has moved 13 frame pixels (10 points).
		local moved = sample(80, 10)
		check(near(moved, 1, 1, 0), "the pattern moves with the clock (" .. describe(moved) .. ")")
		check.done()
	end
end)
