-- A game that supports landscape only, run in a window of the default
-- portrait size: it starts in the first orientation it lists, the window
-- opens in that shape, and the content fills it, drawn to its far corner.
local passed, failed = 0, 0
local function check(ok, what)
	if ok then passed = passed + 1 else failed = failed + 1; print("FAIL: " .. what) end
end

check(system.orientation == "landscapeLeft", "orientation at launch: " .. system.orientation)
check(system.launchOrientation == "landscapeLeft", "launch orientation: " .. system.launchOrientation)
local size = display.contentWidth .. "x" .. display.contentHeight
local actual = display.actualContentWidth .. "x" .. display.actualContentHeight
check(size == "480x320" and actual == size, "content " .. size .. ", actual " .. actual)

local background = display.newRect(display.contentCenterX, display.contentCenterY,
	display.contentWidth, display.contentHeight)
background:setFillColor(0, 0, 1)
local corner
Runtime:addEventListener("enterFrame", function()
	if corner then return end
	display.colorSample(display.contentWidth - 2, display.contentHeight - 2, function(event) corner = event end)
	native.requestExit()
end)

Runtime:addEventListener("system", function(event)
	if event.type ~= "applicationExit" then return end
	check(corner and corner.b > 0.9, "the far corner of the landscape window is drawn")
	print(passed .. " passed, " .. failed .. " failed")
	if failed > 0 then os.exit(1) end
end)
