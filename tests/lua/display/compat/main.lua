-- graphicsCompatibility 1 (any non-zero value): top-left positions, byte
-- colours and reference points.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")

check(display.getDefault("graphicsCompatibility") == 1 and display.getDefault("isByteColorRange") == true, "V1 mode from any non-zero value")

local r = display.newRect(10, 20, 100, 50)
check(r.x == 60 and r.y == 45, "x, y name the top-left corner")
local b = r.contentBounds
check(b.xMin == 10 and b.yMin == 20 and b.xMax == 110 and b.yMax == 70, "content bounds")

display.setDefault("fillColor", 255, 128, 0)
local red, green, blue, alpha = display.getDefault("fillColor")
check(red == 255 and green == 128 and blue == 0 and alpha == 255, "byte colours")

r:setReferencePoint(display.TopLeftReferencePoint)
check(r.x == 10 and r.y == 20 and r.anchorX == 0 and r.anchorY == 0, "a top-left reference point")
r.x = 0
check(r.contentBounds.xMin == 0 and r.x == 0, "x moves the reference point")
r:setReferencePoint(nil)
check(r.anchorX == 0.5 and r.contentBounds.xMin == 0, "reset to the centre keeps the object in place")

check.done()
