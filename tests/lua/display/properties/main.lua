-- Display objects as Lua sees them: positions, bounds, property rules, group
-- order, removal and finalization, proxies and the display library's defaults.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
local function raises(f, text)
	local ok, message = pcall(f)
	return not ok and tostring(message):find(text, 1, true) ~= nil
end

-- A rectangle
local r = display.newRect(10, 20, 100, 50)
check(r.x == 10 and r.y == 20, "newRect position")
check(r.anchorX == 0.5 and r.anchorY == 0.5 and r.width == 100 and r.height == 50, "anchors and size")
local b = r.contentBounds
check(b.xMin == -40 and b.yMin == -5 and b.xMax == 60 and b.yMax == 45, "content bounds")
check(r.contentWidth == 100 and r.stageWidth == 100 and r.length == 0, "content width and hidden keys")
check(r.numChildren == nil, "a rectangle has no numChildren")
check(r.parent == display.currentStage and r.stage == display.currentStage, "parent and stage")
check(r:getParent() == display.getCurrentStage() and Runtime._stage == display.currentStage, "getParent and Runtime._stage")
check(not r._properties:find("stageBounds", 1, true) and r._properties:find("contentBounds", 1, true), "_properties leaves out # keys")

r.alpha = 1.5
check(r.alpha == 1, "alpha 1.5 reads 1")
r.alpha = -1
check(r.alpha == 0, "alpha -1 reads 0")
r.alpha = 0.5
check(r.alpha == 127 / 255, "alpha 0.5 reads 127/255")
r.alpha = 1
check(raises(function() r.anchorX = "0.5" end, "ERROR: o.anchorX can only be set to a number."), "anchorX string")
r.anchorX = 2
check(r.anchorX == 1, "anchorX clamped")
r.anchorX = 0.5

-- Writes
r.parent = nil
check(r.parent == display.currentStage and r._lastChange:find("main.lua:35", 1, true), "parent is read-only; _lastChange names the line")
r.foo = 5
check(r.foo == 5 and rawget(r, "foo") == 5, "unknown keys are the table's own")
r[1] = true
check(rawget(r, "1") == nil and rawget(r, 1) == nil, "numeric keys are ignored")
check(raises(function() return r[nil] end, "ERROR: nil key supplied for property lookup."), "nil key")
check(type(r.addEventListener) == "function", "methods of the registered class")
check(raises(function() r.translate(5, 0) end, "you might have used '.' instead of ':'"), "dot instead of colon")
check(raises(function() r:setReferencePoint(nil) end, "graphicsCompatibility 1.0 mode"), "reference points outside V1")

-- Moves and coordinates
r:translate(5, 5)
r:scale(2, 1)
r:rotate(90)
check(r.x == 15 and r.y == 25 and r.xScale == 2 and r.rotation == 90, "translate, scale, rotate")
r.rotation, r.xScale = 0, 1
local cx, cy = r:localToContent(10, 0)
check(cx == 25 and cy == 25, "localToContent")
local lx, ly = r:contentToLocal("a", 25)
check(lx == -15 and ly == 0, "contentToLocal reads a non-number as 0")
check(raises(function() r:localToContent("a", 1) end, "number expected"), "localToContent checks its numbers")

-- Group order
local function letters(g)
	local s = ""
	for i = 1, g.numChildren do s = s .. g[i].name end
	return s
end
local function pqr()
	local g = display.newGroup()
	for _, name in ipairs({ "P", "Q", "R" }) do
		display.newRect(g, 0, 0, 1, 1).name = name
	end
	return g, g[1], g[2], g[3]
end
local g, P, Q, R = pqr()
g:insert(4, P)
check(letters(g) == "QRP", "insert(4, P) gives QRP")
g, P, Q, R = pqr()
g:insert(1, R)
check(letters(g) == "RPQ", "insert(1, R) gives RPQ")
g, P, Q, R = pqr()
local extra = display.newRect(0, 0, 1, 1)
extra.name = "X"
g:insert(10, extra)
check(letters(g) == "PQRX" and extra.parent == g, "an index out of range appends")
P:toFront()
Q:toBack()
check(letters(g) == "QRXP", "toFront and toBack")
check(g[0] == nil and g[9] == nil, "children outside the range")
check(raises(function() g:insert(g) end, "ERROR: attempt to insert display object into itself"), "insert into itself")
local outer = display.newGroup()
local inner = display.newGroup()
outer:insert(inner)
check(raises(function() inner:insert(outer) end, "into one of its own descendants"), "insert into a descendant")
check(raises(function() g:insert(0, P) end, "table expected"), "index 0 is no index")
check(g:remove(99) == nil and g:remove(r) == nil, "remove of what is not a child")
check(g:remove(1) == Q and Q.parent == nil and letters(g) == "RXP", "remove by index")

-- newGroup with objects
local a = display.newRect(100, 100, 10, 10)
local other = display.newGroup()
local c = display.newRect(other, 0, 0, 10, 10)
local wrap = display.newGroup(a, c)
check(wrap.x == 100 and wrap.y == 100 and a.parent == wrap and a.x == 0 and c.parent == other, "newGroup moves only same-parent objects")

-- Removal and finalization
local finalized = 0
local doomed = display.newRect(0, 0, 5, 5)
doomed:addEventListener("finalize", function(event)
	finalized = finalized + 1
	check(event.target == doomed and event.name == "finalize", "finalize event")
end)
check(doomed:removeSelf() == doomed, "removeSelf returns the object")
check(doomed.x == 0 and doomed.parent == nil, "a removed object lives until the frame ends")
display.remove(nil)

-- Defaults
check(display.getDefault("anchorX") == 0.5 and display.getDefault("graphicsCompatibility") == 2, "default anchors, graphics 2")
display.setDefault("anchorX", 2)
check(display.getDefault("anchorX") == 1, "setDefault clamps anchors")
display.setDefault("isAnchorClamped", false)
display.setDefault("anchorX", 2)
check(display.getDefault("anchorX") == 2, "unclamped anchors")
display.setDefault("anchorX", 0)
display.setDefault("isAnchorClamped", true)
local left = display.newRect(0, 0, 10, 10)
check(left.anchorX == 0 and left.contentBounds.xMin == 0, "new objects take the default anchor")
display.setDefault("anchorX", 0.5)
display.setDefault("fillColor", 1, 0, 0)
local fr, fg, fb, fa = display.getDefault("fillColor")
check(fr == 1 and fg == 0 and fb == 0 and fa == 1, "fillColor round trip")
check(raises(function() display.getDefault("preloadTextures") end, "ERROR: display.getDefault() given invalid key (preloadTextures)"), "write-only key")
check(raises(function() display.setDefault("bogus", 1) end, "ERROR: display.setDefault() given invalid key (bogus)"), "unknown key")
check(display.getDefault(5) == nil, "non-string key")
check(display.getDefault("magTextureFilter") == "linear" and display.getDefault("textureWrapX") == "clampToEdge", "texture defaults")
display.setDrawMode("WIREFRAME")
display.setDrawMode("normal")
check(display.noSuchField == nil and display.contentCenterX == 160 and display.fps == 30, "library fields")
check(display.TopLeftReferencePoint ~= display.CenterReferencePoint and type(display.HiddenStatusBar) == "userdata", "constants")

local frame = 0
Runtime:addEventListener("enterFrame", function()
	frame = frame + 1
	if frame ~= 2 then return end
	check(finalized == 1, "finalize fired once (" .. finalized .. ")")
	check(doomed.x == nil and getmetatable(doomed) == nil, "the next frame the object is gone")
	doomed.x = 3
	check(rawget(doomed, "x") == 3, "writes to a dead object are plain fields")
	check.done()
end)
