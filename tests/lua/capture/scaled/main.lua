-- Captures under content scaling: 2 screen pixels per content unit, and a
-- letterbox that shows 44 units more above and below the content.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
local function size(object)
	return object and (object.width .. "x" .. object.height .. " at scale " .. object.xScale .. "," .. object.yScale) or "nil"
end
local function colorAt(x, y)
	local got
	display.colorSample(x, y, function(event) got = event end)
	return got
end

check(display.contentScaleX == 0.5 and display.screenOriginY == -44, "the letterbox this scene expects")

local red = display.newRect(160, 240, 100, 100)
red:setFillColor(1, 0, 0)

-- ceil(content size) / scale + 0.5 pixels, shown at the content size.
local copy = display.capture(red)
check(copy and copy.width == 200 and copy.height == 200 and copy.xScale == 0.5 and copy.yScale == 0.5, "capture: " .. size(copy))
copy:removeSelf()

local area = display.captureBounds({ xMin = 0, yMin = 0, xMax = 50, yMax = 40 })
check(area and area.width == 100 and area.height == 80 and area.xScale == 0.5, "captureBounds: " .. size(area))
area:removeSelf()
local fractional = display.captureBounds({ xMin = 0, yMin = 0, xMax = 50.5, yMax = 40 })
check(fractional and fractional.width == 102 and math.abs(fractional.xScale - 50 / 102) < 1e-4, "fractional bounds: " .. size(fractional))
fractional:removeSelf()

-- The bounds may reach into the letterbox border, which is on the screen.
local border = display.captureBounds({ xMin = 0, yMin = -44, xMax = 10, yMax = 0 })
check(border and border.width == 20 and border.height == 88, "bounds in the border: " .. size(border))
border:removeSelf()

local screen = display.captureScreen()
check(screen and screen.width == 640 and screen.height == 1136 and screen.xScale == 0.5, "captureScreen: " .. size(screen))
screen:removeSelf()

local e = colorAt(160, 240)
check(e and e.r == 1 and e.g == 0 and e.b == 0 and e.a == 1, "colorSample over the rect")
e = colorAt(160, -40)
check(e and e.r == 0 and e.a == 1, "colorSample in the border is on the screen")
e = colorAt(160, -50)
check(e and e.a == 0, "colorSample above the screen")

check.done()
