-- A landscape-only game (Info.json) in a window that actions.sh resizes from
-- 480x320 to 320x480: the content stays landscape, 480x320 at a unit a pixel
-- (no content size in a config.lua), centred in the portrait window; no
-- "resize" or "orientation" comes.
local passed, failed = 0, 0
local function check(ok, what)
	if ok then passed = passed + 1 else failed = failed + 1; print("FAIL: " .. what) end
end

local events = {}
Runtime:addEventListener("resize", function() events[#events + 1] = "resize" end)
Runtime:addEventListener("orientation", function() events[#events + 1] = "orientation" end)

-- The content's left half red, its right half green.
local w, h = display.contentWidth, display.contentHeight
local left = display.newRect(w / 4, h / 2, w / 2, h)
left:setFillColor(1, 0, 0)
local right = display.newRect(3 * w / 4, h / 2, w / 2, h)
right:setFillColor(0, 1, 0)

local function near(sample, r, g, b)
	return sample and math.abs(sample.r - r) < 0.1 and math.abs(sample.g - g) < 0.1 and math.abs(sample.b - b) < 0.1
end

local samples
Runtime:addEventListener("enterFrame", function()
	-- The window took its new size once the visible content is its width.
	if samples or display.actualContentWidth ~= 320 then return end
	samples = {}
	display.colorSample(90, 160, function(e) samples.left = e end)
	display.colorSample(390, 160, function(e) samples.right = e end)
	native.requestExit()
end)

Runtime:addEventListener("system", function(event)
	if event.type ~= "applicationExit" then return end
	local layout = string.format("%s %dx%d actual %dx%d origin %g,%g", system.orientation, display.contentWidth,
		display.contentHeight, display.actualContentWidth, display.actualContentHeight, display.screenOriginX,
		display.screenOriginY)
	check(layout == "landscapeRight 480x320 actual 320x480 origin 80,-80", "layout: " .. layout)
	check(samples and near(samples.left, 1, 0, 0) and near(samples.right, 0, 1, 0), "the content is drawn centred")
	check(#events == 0, "events: " .. table.concat(events, " "))
	print(passed .. " passed, " .. failed .. " failed")
	if failed > 0 then os.exit(1) end
end)
