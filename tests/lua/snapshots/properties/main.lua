-- Snapshot and canvas properties. The letterboxed screen scales content by 2
-- and puts 44 content units of bars above and below it.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
check.label = "FAILED: "
local function near(a, b) return type(a) == "number" and math.abs(a - b) < 1e-6 end

local s = display.newSnapshot(100, 50)
check(s.width == 100 and s.height == 50, "the snapshot is a rect of its size")
check(s.group ~= nil and s.group.numChildren == 0, "group")
check(s.canvas ~= nil and s.canvas ~= s.group, "canvas is a second group")
check(type(s.invalidate) == "function", "invalidate")
check(s.canvasMode == "append", "canvasMode starts as append")
check(s.textureFilter == "linear", "the filter comes from the defaults")
check(s.textureWrapX == "clampToEdge" and s.textureWrapY == "clampToEdge", "wrap modes")

-- The getter answers four numbers; an index expression keeps the first.
check(s.clearColor == 0, "clearColor starts transparent")
s.clearColor = { 1, 0, 0 }
check(s.clearColor == 1, "clearColor {1, 0, 0} reads red 1")
s.clearColor = { 0.5, 0.25 }
check(near(s.clearColor, 127 / 255), "gray, truncated to a byte")
s.clearColor = { 2, -1, 0.5, 3 }
check(s.clearColor == 1, "channels are clamped")
s.clearColor = "red"
check(s.clearColor == 1, "a non-table leaves the colour alone")
s.clearColor = {}
check(s.clearColor == 0, "an empty table clears to 0")

local group = s.group
s.group = display.newGroup()
check(s.group == group, "group is read-only")
s.invalidate = 1
check(type(s.invalidate) == "function", "invalidate is read-only")
s.canvasMode = "discard"
check(s.canvasMode == "discard", "discard")
s.canvasMode = 7
check(s.canvasMode == "append", "anything else is append")
s.textureFilter = "nearest"
check(s.textureFilter == "nearest", "filter set")
s.textureWrapX = "repeat"
s.textureWrapY = "mirroredRepeat"
check(s.textureWrapX == "repeat" and s.textureWrapY == "mirroredRepeat", "wrap set")
s.fill = { 0, 1, 0 }
check(s.textureFilter == "nearest", "a new fill is refused: the snapshot texture stays")
check(s._properties:find('"canvasMode"', 1, true) ~= nil, "_properties lists the snapshot keys")

-- Canvas textures: the pixel size is the plain content size in pixels.
local tex = graphics.newTexture({ type = "canvas", width = 100, height = 100 })
check(tex.pixelWidth == 200 and tex.pixelHeight == 200, "pixel size ignores the letterbox bars: "
	.. tostring(tex.pixelWidth) .. "x" .. tostring(tex.pixelHeight))
check(tex.filename:match("^orvane://FBOgo_%d+$") ~= nil, "canvas name")
check(tex.type == "canvas" and tex.width == 100 and tex.anchorX == 0, "canvas keys")
local explicit = graphics.newTexture({ type = "maskCanvas", width = 10, height = 10, pixelWidth = 300, pixelHeight = 200 })
check(explicit.pixelWidth == 300 and explicit.pixelHeight == 200, "explicit pixel sizes are kept")
check(tonumber(explicit.filename:match("%d+$")) == tonumber(tex.filename:match("%d+$")) + 1, "the counter grows by one")
explicit.pixelWidth = 5
explicit.width = 5
check(explicit.pixelWidth == 300 and explicit.width == 5, "pixelWidth is read-only, width is not")
local huge = graphics.newTexture({ type = "canvas", width = 10, height = 10, pixelWidth = 100000, pixelHeight = 10 })
check(huge.pixelWidth <= 16384 and huge.pixelHeight == 10, "limited to the maximum texture size")
check(graphics.newTexture({ type = "canvas", width = 0, height = 10 }) == nil, "a zero width makes nothing")
check(graphics.newTexture({ type = "canvas" }) == nil, "missing sizes make nothing")
explicit:releaseSelf()
check(explicit.width == nil, "a released canvas proxy is inert")

-- Removing a snapshot finalizes what its groups hold.
local doomed = display.newSnapshot(20, 20)
local finalized = 0
local inGroup = display.newRect(doomed.group, 0, 0, 5, 5)
inGroup:addEventListener("finalize", function() finalized = finalized + 1 end)
local inCanvas = display.newRect(doomed.canvas, 0, 0, 5, 5)
inCanvas:addEventListener("finalize", function() finalized = finalized + 1 end)
doomed:removeSelf()
collectgarbage("collect")
check(finalized == 2, "both groups' children are finalized: " .. finalized)

-- The texture is rendered at the screen's density: rows one content unit
-- (two pixels) high come out unblurred.
local stripes = display.newSnapshot(20, 20)
stripes.x, stripes.y = 160, 240
for i = 0, 19 do
	display.newRect(stripes.group, 0, i - 9.5, 20, 1):setFillColor(i % 2, 1 - i % 2, 0)
end
stripes:invalidate()
local function rowIsPure(i)
	local e
	display.colorSample(160, 230.5 + i, function(event) e = event end)
	return e and math.abs(e.r - i % 2) < 0.02 and math.abs(e.g - (1 - i % 2)) < 0.02
end

local frames = 0
Runtime:addEventListener("enterFrame", function()
	frames = frames + 1
	if frames == 2 then
		local pure = true
		for i = 0, 19 do pure = pure and rowIsPure(i) end
		check(pure, "the snapshot texture has a pixel per screen pixel")
		check.done()
	end
end)
