-- Circles, rounded rectangles, polygons and lines as Lua sees them.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
local function raises(f, text)
	local ok, message = pcall(f)
	return not ok and tostring(message):find(text, 1, true) ~= nil
end

-- Circle
local c = display.newCircle(100, 120, 50)
check(c.x == 100 and c.y == 120, "circle position")
check(c.width == 100 and c.height == 100, "circle size from its radius")
check(c.strokeWidth == 0 and c.blendMode == "normal", "circle defaults")
check(c.stroke == nil, "no stroke until one is given")
display.setDefault("strokeColor", 0, 1, 0)
c.strokeWidth = 3
check(c.strokeWidth == 3 and c.innerStrokeWidth == 1, "strokeWidth 3 splits 1 inside")
local s = c.stroke
check(s ~= nil and s.r == 0 and s.g == 1 and s.b == 0 and s.a == 1, "strokeWidth creates a stroke in the default stroke colour")
display.setDefault("strokeColor", 1, 1, 1)
c.strokeWidth = 255
check(c.strokeWidth == 255 and c.innerStrokeWidth == 127, "strokeWidth 255 reads 255")
c.innerStrokeWidth = 4
check(c.innerStrokeWidth == 4, "innerStrokeWidth reads back")
c.strokeWidth = 256
check(c.strokeWidth == 0, "strokeWidth 256 reads 0")
check(c.fillVertexCount == 242 and c.strokeVertexCount == 130, "circle vertex counts (" .. tostring(c.fillVertexCount) .. ", " .. tostring(c.strokeVertexCount) .. ")")
local plain = display.newRect(0, 0, 10, 10)
plain.fill = nil
plain:setFillVertexColor(1, 1, 0, 0)
check(plain.fill ~= nil and plain.fill.r == 1 and plain.fill.g == 1 and plain.fill.b == 1, "setFillVertexColor first gives a white fill")
plain:setFillVertexColor(0, 1, 0, 0)
plain:setStrokeVertexColor(11, 1, 0, 0)
check(plain.fillVertexCount == 4 and plain.strokeVertexCount == 10 and plain.stroke ~= nil, "rect vertex counts; an index outside changes nothing")
plain:removeSelf()
c.blendMode = "Add"
check(c.blendMode == "normal", "blend names are case-sensitive")
c.blendMode = "add"
check(c.blendMode == "add", "blendMode add")
check(raises(function() display.newCircle(0, 0) end, "number expected"), "circle needs a radius")
local g = display.newGroup()
local inGroup = display.newCircle(g, 1, 2, 3)
check(inGroup.parent == g, "circle into a group")

-- Rounded rectangle
local rr = display.newRoundedRect(10, 20, 100, 60, 12)
check(rr.x == 10 and rr.y == 20 and rr.width == 100 and rr.height == 60, "rounded rect position and size")
rr:setStrokeColor(1, 0, 0)
rr.strokeWidth = 4
check(rr.strokeWidth == 4 and rr.innerStrokeWidth == 2, "rounded rect stroke")
local cb = rr.contentBounds
check(cb.xMin == -42 and cb.xMax == 62, "stroke grows the bounds by its outer width")
check(raises(function() display.newRoundedRect(0, 0, 10, 10) end, "number expected"), "corner radius required")

-- Polygon: re-centred on its vertices' bounds
local p = display.newPolygon(50, 60, { 0, 0, 20, 0, 20, 10, 0, 10 })
check(p.x == 50 and p.y == 60 and p.width == 20 and p.height == 10, "square polygon")
local bow = display.newPolygon(0, 0, { 0, 0, 10, 10, 10, 0, 0, 10 })
check(bow ~= nil, "a bow-tie raises no error")
local concave = display.newPolygon(0, 0, { 0, 0, 40, 0, 40, 40, 20, 10, 0, 40 })
check(concave.width == 40 and concave.height == 40, "concave polygon")
check(raises(function() display.newPolygon(0, 0, 5) end, "ERROR: display.newPolygon() expected an array of vertices"), "polygon without vertices")

-- Line
check(raises(function() display.newLine(0, 0, 10) end, "ERROR: display.newLine() requires an even number of vertices (got 3)"), "odd line")
check(raises(function() display.newLine(0, 0) end, "ERROR: display.newLine() requires at least 4 vertices (got 2)"), "short line")
check(raises(function() display.newLine(0, 0, "a", 1) end, "number expected"), "line points are numbers")
local l = display.newLine(10, 20, 110, 20)
check(l.x == 10 and l.y == 20, "line at its first point")
check(l.strokeWidth == 1 and l.width == 1, "line width 1")
check(l.anchorSegments == false, "anchorSegments starts false")
check(l.setColor == l.setStrokeColor, "setColor is setStrokeColor")
check(l.strokeVertexCount == 6, "two points size the stroke for 6 vertices (" .. tostring(l.strokeVertexCount) .. ")")
l:append(110, 120, 7)
check(l.strokeVertexCount == 8, "append adds a point and ignores the odd value")
check(raises(function() l:append("x", 1) end, "number expected"), "append checks numbers")
l.strokeWidth = 0
check(l.strokeWidth == 0, "strokeWidth 0 keeps the line")
l.strokeWidth = 5
l:setStrokeColor(0, 1, 0)
l.blendMode = "multiply"
check(l.blendMode == "multiply", "line blend mode")
l.anchorSegments = true
check(l.anchorSegments == true, "anchorSegments set")
l.stroke = nil
check(l.stroke == nil, "stroke removed")
l:setStrokeColor(1, 1, 0)
l:setStrokeVertexColor(1, 1, 0, 0)
l:setStrokeVertexColor(99, 1, 0, 0)
check(l._properties:find("strokeVertexCount", 1, true) ~= nil, "_properties lists line keys")
local moved = display.newLine(0, 0, 10, 0)
moved.x, moved.y = 100, 100
moved:append(110, 110)
local b = moved.contentBounds
check(b.xMax == 112 and b.yMax == 112, "append is relative to the line's position (" .. b.xMax .. ", " .. b.yMax .. ")")

-- Mesh
local m = display.newMesh(100, 110, { vertices = { 0, 0, 10, 0, 10, 10 } })
check(m.x == 100 and m.y == 110 and m.width == 10 and m.height == 10, "mesh position and size")
local placed = display.newMesh({ parent = g, x = 5, y = 6, mode = "strip", vertices = { 0, 0, 10, 0, 0, 10, 10, 10 } })
check(placed.parent == g and placed.x == 5 and placed.y == 6, "mesh options give parent and position")
check(display.newMesh(0, 0, { vertices = { 0, 0, 1, 1 } }) == nil, "a mesh needs 3 points")
check(display.newMesh(0, 0, 5) == nil, "a mesh needs its options")
local bad = display.newMesh(0, 0, { mode = "indexed", vertices = { 0, 0, 10, 0, 10, 10 }, indices = { 1, 2, 3, 1, 2, 40 } })
check(bad ~= nil, "an index past the vertices is accepted")

-- Container
local box = display.newContainer(100, 80)
check(box.width == 100 and box.height == 80 and box.anchorChildren == true, "container size and anchorChildren")
box.width = 200
check(box.width == 200 and box.xScale == 1, "width resizes the clip instead of scaling")
local child = display.newRect(box, 0, 0, 10, 10)
check(child.parent == box and box.numChildren == 1, "containers hold children")
check(raises(function() display.newContainer(10) end, "number expected"), "container needs a height")

local frame = 0
Runtime:addEventListener("enterFrame", function()
	frame = frame + 1
	if frame ~= 2 then return end
	c:removeSelf()
	l:removeSelf()
	check.done()
end)
