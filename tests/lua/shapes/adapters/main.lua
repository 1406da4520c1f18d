-- object.fill, object.stroke and object.path as Lua sees them.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
local function raises(f, text)
	local ok, message = pcall(f)
	return not ok and tostring(message):find(text, 1, true) ~= nil
end
local function near(a, b) return a and b and math.abs(a - b) < 1e-4 end

-- Paint channels: clamped to 0..1, stored as bytes
local r = display.newRect(160, 240, 100, 40)
local fill = r.fill
check(type(fill) == "userdata" and r.fill == fill, "fill reads as one userdata")
local channels = {
	{ 2, 1, "above 1 stores 255" },
	{ -1, 0, "below 0 stores 0" },
	{ 0.5, 127 / 255, "0.5 stores 127" },
	{ "x", 0, "a non-number counts as 0" },
	{ 0 / 0, 0, "NaN counts as 0" },
}
for _, case in ipairs(channels) do
	fill.r = case[1]
	check(near(fill.r, case[2]), "fill.r: " .. case[3] .. " (" .. tostring(fill.r) .. ")")
end
fill.g, fill.b, fill.a = 0.25, 1, 0.75
check(near(fill.g, 63 / 255) and fill.b == 1 and near(fill.a, 191 / 255), "g, b and a")
check(fill.nothing == nil, "unknown paint keys read nil")
fill.nothing = 5
check(fill.nothing == nil, "unknown paint keys ignore writes")

-- Blend state
check(fill.blendMode == "normal" and fill.blendEquation == "add", "blend defaults")
fill.blendMode = "add"
check(fill.blendMode == "add" and r.blendMode == "add", "fill blendMode is the object's")
fill.blendMode = "Add"
check(fill.blendMode == "normal", "unknown blend names give normal")
fill.blendMode = { srcColor = "dstColor", dstColor = "zero" }
check(fill.blendMode == "custom", "a factor table that matches no type reads custom")
fill.blendMode = { srcColor = "one", dstColor = "zero" }
check(fill.blendMode == "src", "one, zero takes one, zero for alpha too and reads src")
fill.blendMode = { srcColor = "one", dstColor = "oneMinusSrcAlpha", srcAlpha = "bogus" }
check(fill.blendMode == "normal", "a missing or invalid alpha factor follows its colour factor")
fill.blendMode = { srcColor = "nope", dstColor = "one" }
check(fill.blendMode == "normal", "an invalid colour factor changes nothing")
fill.blendMode = 7
check(fill.blendMode == "normal", "other value types are ignored")
fill.blendEquation = "subtract"
check(fill.blendEquation == "subtract", "blendEquation subtract")
fill.blendEquation = "what"
check(fill.blendEquation == "add", "unknown equations give add")

-- Effects: only names the shader factory can make
check(fill.effect == nil, "no effect at first")
fill.effect = "filter.color"
fill.effect = "filter.nonexistent"
fill.effect = "nodot"
fill.effect = nil
check(fill.effect == nil, "effect names never raise")

-- Strokes and replaced paints
check(r.stroke == nil, "no stroke at first")
r.strokeWidth = 2
local stroke = r.stroke
check(type(stroke) == "userdata" and stroke ~= fill, "strokeWidth makes a stroke paint")
stroke.g = 0
check(stroke.g == 0, "stroke channels")
r.fill = { 0, 1, 0 }
check(fill.r == nil and fill.blendMode == nil, "a replaced paint's userdata reads nil")
fill.r = 1
check(r.fill ~= fill and r.fill.g == 1, "and writes to it change nothing")
r.fill = nil
check(r.fill == nil, "fill = nil removes the fill")
r.fill = { type = "nothing" }
check(r.fill == nil, "an unknown description gives no fill")

local line = display.newLine(0, 0, 10, 10)
check(type(line.stroke) == "userdata", "line.stroke reads a paint")
line.stroke.b = 0
check(line.stroke.b == 0, "line stroke channels")

-- Paths
local c = display.newCircle(40, 40, 10)
check(c.path.type == "circle" and c.path.radius == 10, "circle path")
c.path.radius = 20
check(c.path.radius == 20 and c.width == 40, "radius resizes the circle (" .. c.width .. ")")
c.path.radius = "x"
check(c.path.radius == 0, "a non-number radius counts as 0")
c.path.type = "rect"
check(c.path.type == "circle", "type cannot be written")

local rr = display.newRoundedRect(0, 0, 100, 40, 5)
local rp = rr.path
check(rp.type == "roundedRect" and rp.width == 100 and rp.height == 40 and rp.radius == 5, "rounded rect path")
rp.radius = 50
check(rp.radius == 20, "the radius is limited to half the smaller side (" .. rp.radius .. ")")
rp.width, rp.height = 200, 100
check(rp.width == 200 and rp.height == 100 and rp.radius == 20, "a later size change keeps the radius")
check(rr.width == 200, "the object follows its path's width")

local rect = display.newRect(0, 0, 50, 30)
local p = rect.path
check(p.type == "rect" and p.width == 50 and p.height == 30, "rect path")
check(p.x1 == 0 and p.y4 == 0, "corner offsets start at 0")
p.x1, p.y3 = -10, 12.5
check(p.x1 == -10 and p.y3 == 12.5, "corner offsets")
p.width = 80
check(p.width == 80 and rect.width == 90, "rect width; the bounds take in the offset corner (" .. rect.width .. ")")
local tv = rect.path.textureVertices
check(type(tv) == "table" and #tv == 8, "a rect has 4 texture vertices (" .. #tv .. ")")
local tb = rect.path.textureBounds
check(tb.uMin == 0 and tb.vMin == 0 and tb.uMax == 1 and tb.vMax == 1, "texture bounds of a rect")

local poly = display.newPolygon(0, 0, { 0, 0, 10, 0, 10, 10 })
check(poly.path.type == "polygon" and poly.path.radius == nil, "polygon path has only the common keys")
poly.path.radius = 3
check(poly.path.radius == nil, "polygon paths ignore writes")

-- Meshes
local m = display.newMesh(100, 100, { vertices = { 0, 0, 10, 0, 10, 10 } })
local mp = m.path
check(mp.type == "mesh", "mesh path type")
local ox, oy = mp:getVertexOffset()
check(ox == 5 and oy == 5, "vertex offset is the bounds' centre")
local x, y = mp:getVertex(1)
check(x == 0 and y == 0, "getVertex gives the game's coordinates")
check(select("#", mp:getVertex(4)) == 0, "getVertex out of range gives nothing")
local u, v = mp:getUV(3)
check(u == 1 and v == 1, "derived uvs span the bounds (" .. tostring(u) .. ", " .. tostring(v) .. ")")
check(select("#", mp:getUV(0)) == 0, "getUV out of range gives nothing")
check(raises(function() mp:setVertex(4, 0, 0) end, "index is out of bounds"), "setVertex range")
check(raises(function() mp:setUV(0, 0, 0) end, "index is out of bounds"), "setUV range")
check(raises(function() mp:setVertex(1, "a", 0) end, "number expected"), "setVertex numbers")
mp:setVertex(2, 20, 0)
x, y = mp:getVertex(2)
check(x == 20 and y == 0, "setVertex")
check(m.width == 20, "the mesh grows with its vertex (" .. m.width .. ")")
mp:setUV(1, 0.5, 0.25)
u, v = mp:getUV(1)
check(u == 0.5 and v == 0.25, "setUV")
mp:update({ vertices = { 0, 0, 1 }, uvs = { 0, 0, 1, 0, 1, 1 } })
x, y = mp:getVertex(2)
u, v = mp:getUV(1)
check(x == 20 and u == 0 and v == 0, "update skips wrong vertices and applies right uvs")
mp:update({ vertices = { 10, 10, 30, 10, 30, 30 } })
ox, oy = mp:getVertexOffset()
x, y = mp:getVertex(3)
check(ox == 20 and oy == 20 and x == 30 and y == 30, "update re-centres the vertices")
mp:update("nothing")
mp.setVertex = nil
check(type(mp.setVertex) == "function", "mesh functions cannot be replaced")
check(mp.update(5) == nil, "a function called on something else does nothing")

local im = display.newMesh(0, 0, { mode = "indexed", vertices = { 0, 0, 10, 0, 10, 10, 0, 10 }, indices = { 1, 2, 3 } })
im.path:update({ indices = { 2, 3, 4 } })
im.path:update({ indices = { 1, 2 } })
check(im.path.type == "mesh", "index updates")

-- Paths and paints of a removed object go inert once it is collected.
local gone = display.newCircle(0, 0, 5)
local gonePath, gonePaint = gone.path, gone.fill
local goneMesh = display.newMesh(0, 0, { vertices = { 0, 0, 10, 0, 10, 10 } })
local goneMeshPath = goneMesh.path
local setVertex, getVertexOffset = goneMeshPath.setVertex, goneMeshPath.getVertexOffset
goneMesh:removeSelf()
goneMesh = nil
check(gonePath.radius == 5 and gonePaint.r == 1, "paths and paints of a live object")
gone:removeSelf()
gone = nil

-- A texture's releaseSelf given a paint (or anything but a texture) does nothing.
local canvas = graphics.newTexture({ type = "canvas", width = 8, height = 8 })
local painted = display.newRect(0, 0, 10, 10)
canvas.releaseSelf(painted.fill)
canvas.releaseSelf(painted.path)
check(painted.fill.r == 1 and canvas.type == "canvas", "releaseSelf refuses a paint or a path")
canvas:releaseSelf()

local frame = 0
Runtime:addEventListener("enterFrame", function()
	frame = frame + 1
	if frame ~= 36 then return end
	collectgarbage()
	check(gonePath.radius == nil and gonePath.type == nil and gonePaint.r == nil, "a collected object's path and paint read nil")
	gonePaint.r = 0
	check(goneMeshPath.setVertex == nil and pcall(setVertex, goneMeshPath, "x") and
		select("#", getVertexOffset(goneMeshPath)) == 0, "functions of a dead path do nothing")
	check.done()
end)
