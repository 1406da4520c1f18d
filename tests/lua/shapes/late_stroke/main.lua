-- A shape made without a stroke has no stroke geometry until it needs one: a
-- stroke given after the shape was drawn, or vertex colours set before any
-- stroke, draw and count as on a shape that had its stroke from the start.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")

local sample = check.sample
local function isColor(got, r, g, b)
	return got ~= nil and math.abs(got.r - r) < 0.02 and math.abs(got.g - g) < 0.02 and math.abs(got.b - b) < 0.02
end

display.setDefault("background", 0, 0, 0)

-- A 40x40 rectangle from 80 to 120; a stroke of 8 reaches 4 beyond it.
local late = display.newRect(100, 100, 40, 40)
late:setFillColor(1, 0, 0)
check.eq(late.strokeVertexCount, 10, "the outline's vertex count before any stroke")
check(isColor(sample(100, 100), 1, 0, 0), "the fill draws")
check(isColor(sample(78, 100), 0, 0, 0), "no stroke yet")
late.strokeWidth = 8
late:setStrokeColor(0, 1, 0)
check(isColor(sample(78, 100), 0, 1, 0), "a stroke given after drawing draws outside")
check(isColor(sample(82, 100), 0, 1, 0), "and over the fill's edge inside")
check(isColor(sample(100, 100), 1, 0, 0), "the fill stays")
check.eq(late.strokeVertexCount, 10, "the same count with the stroke")

-- Vertex colours before the shape has a stroke: a white stroke shows them.
local tinted = display.newRect(200, 100, 40, 40)
for i = 1, tinted.strokeVertexCount do
	tinted:setStrokeVertexColor(i, 0, 0, 1)
end
check(isColor(sample(178, 100), 0, 0, 0), "vertex colours alone draw nothing")
tinted.strokeWidth = 8
tinted:setStrokeColor(1, 1, 1)
check(isColor(sample(178, 100), 0, 0, 1), "the stroke takes the colours set before it existed")

-- A shape removed before it ever had a stroke goes without one.
local plain = display.newRect(100, 200, 10, 10)
sample(100, 200)
plain:removeSelf()

check.done()
