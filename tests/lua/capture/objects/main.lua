-- display.capture, captureBounds and captureScreen: the image objects they
-- make, their sizes, their pixels, and the errors of captureBounds.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
local function near(a, b) return math.abs(a - b) < 0.01 end
local function colorAt(x, y)
	local got
	display.colorSample(x, y, function(event) got = event end)
	return got
end
local function isColor(x, y, r, g, b)
	local e = colorAt(x, y)
	return e ~= nil and near(e.r, r) and near(e.g, g) and near(e.b, b) and near(e.a, 1)
end
local function size(object)
	return object and (object.width .. "x" .. object.height .. " at scale " .. object.xScale .. "," .. object.yScale) or "nil"
end

-- Arguments that are no display object give nothing.
check(display.capture(nil) == nil, "capture(nil)")
check(display.capture({}) == nil, "capture of a plain table")

-- A red square, captured and shown at the left edge over the background.
local red = display.newRect(160, 240, 100, 100)
red:setFillColor(1, 0, 0)
local copy = display.capture(red)
check(copy ~= nil and copy.width == 100 and copy.height == 100 and copy.xScale == 1, "capture size: " .. size(copy))
check(copy and copy.x == 0 and copy.y == 0 and copy.parent == display.currentStage, "capture placed at the origin on the stage")
copy.x, copy.y = 60, 60

-- A circle's capture is transparent outside the circle: a green rect shows
-- through its corners.
local backing = display.newRect(260, 60, 80, 80)
backing:setFillColor(0, 1, 0)
local circle = display.newCircle(160, 400, 30)
circle:setFillColor(0, 0, 1)
local disc = display.capture(circle)
disc.x, disc.y = 260, 60

-- A rect half off the left edge: cropped to the screen unless asked not to.
local edge = display.newRect(0, 300, 100, 20)
local cropped = display.capture(edge)
check(cropped and cropped.width == 50, "cropped to the screen: " .. size(cropped))
local whole = display.capture(edge, { captureOffscreenArea = true })
check(whole and whole.width == 100, "captureOffscreenArea: " .. size(whole))
local later = display.capture(edge, { isFullResolution = true, captureOffscreenArea = false })
check(later and later.width == 50, "the later option wins: " .. size(later))
for _, o in ipairs({ cropped, whole, later }) do o:removeSelf() end
edge:removeSelf()

-- A whole object larger than any texture is refused, not drawn.
local huge = display.newRect(0, 0, 1e7, 10)
check(display.capture(huge, { captureOffscreenArea = true }) == nil, "an object larger than any texture gives nothing")
huge:removeSelf()

-- A child of a group that moved in this chunk is captured where it now is.
local group = display.newGroup()
group.x = 200
local child = display.newRect(group, 0, 200, 40, 40)
child:setFillColor(1, 1, 0)
local childCopy = display.capture(child)
check(childCopy and childCopy.width == 40, "child capture size: " .. size(childCopy))
childCopy.x, childCopy.y = 30, 440
group.isVisible = false

-- captureBounds: argument errors.
local function raises(message, ...)
	local ok, err = pcall(display.captureBounds, ...)
	return not ok and tostring(err):find(message, 1, true) ~= nil, tostring(err)
end
local ok, err = raises("display.captureBounds() expects a bounds table")
check(ok, "captureBounds(): " .. err)
ok, err = raises("ERROR: display.captureBounds() given an invalid argument. Was expecting a bounds table but got a number", 5)
check(ok, "captureBounds(5): " .. err)
for _, key in ipairs({ "xMin", "yMin", "xMax", "yMax" }) do
	for _, value in ipairs({ false, "5" }) do
		local bounds = { xMin = 0, yMin = 0, xMax = 50, yMax = 40 }
		bounds[key] = value or nil
		ok, err = raises("ERROR: display.captureBounds() given a bounds table with an invalid or missing '" .. key .. "' entry", bounds)
		check(ok, "bounds with " .. key .. " = " .. tostring(value) .. ": " .. err)
	end
end

-- captureBounds: sizes, swapped and empty bounds.
local area = display.captureBounds({ xMin = 0, yMin = 0, xMax = 50, yMax = 40 })
check(area and area.width == 50 and area.height == 40 and area.xScale == 1, "captureBounds size: " .. size(area))
local swapped = display.captureBounds({ xMin = 50, yMin = 40, xMax = 0, yMax = 0 })
check(swapped and swapped.width == 50 and swapped.height == 40, "inverted bounds are swapped: " .. size(swapped))
check(display.captureBounds({ xMin = 10, yMin = 0, xMax = 10, yMax = 40 }) == nil, "zero-width bounds give nothing")
check(display.captureBounds({ xMin = -100, yMin = 0, xMax = -50, yMax = 40 }) == nil, "bounds off the screen give nothing")
local clipped = display.captureBounds({ xMin = 300, yMin = 0, xMax = 400, yMax = 10 })
check(clipped and clipped.width == 20 and clipped.height == 10, "bounds cut at the screen edge: " .. size(clipped))
for _, o in ipairs({ area, swapped, clipped }) do o:removeSelf() end

-- A bounds capture of the red square's middle, shown at the bottom right.
local middle = display.captureBounds({ xMin = 150, yMin = 230, xMax = 170, yMax = 250 })
middle.x, middle.y = 290, 450

-- save needs a file name.
local saved, saveError = pcall(display.save, red, {})
check(not saved and tostring(saveError):find("filename", 1, true) ~= nil, "save without a file name: " .. tostring(saveError))

-- A rect wholly off the screen, culled by the frames before its capture.
local off = display.newRect(-100, 150, 20, 20)
off:setFillColor(1, 0, 1)
local offCopy

local screen = display.captureScreen()
check(screen and screen.width == 320 and screen.height == 480 and screen.xScale == 1, "captureScreen size: " .. size(screen))
screen:removeSelf()

local frame = 0
Runtime:addEventListener("enterFrame", function()
	frame = frame + 1
	if frame == 2 then
		check(display.capture(off) == nil, "an object off the screen, cropped, gives nothing")
		offCopy = display.capture(off, { captureOffscreenArea = true })
		check(offCopy and offCopy.width == 20, "an object off the screen, whole: " .. size(offCopy))
		if offCopy then offCopy.x, offCopy.y = 160, 150 end
	end
	if frame ~= 3 then return end
	check(isColor(160, 150, 1, 0, 1), "the copy of the object off the screen is drawn")
	check(isColor(60, 60, 1, 0, 0), "the copy shows red at its centre")
	check(isColor(15, 15, 1, 0, 0), "the copy shows red near its corner")
	check(isColor(160, 240, 1, 0, 0), "the original is still red")
	check(isColor(260, 60, 0, 0, 1), "the disc copy shows blue at its centre")
	check(isColor(233, 33, 0, 1, 0), "the disc copy is transparent at its corner")
	check(isColor(30, 440, 1, 1, 0), "the moved child was captured where it is")
	check(isColor(290, 450, 1, 0, 0), "the bounds capture shows red")
	check(isColor(200, 450, 0, 0, 0), "background elsewhere")
	check.done()
end)
