-- The smallest game: a spinning square over a tinted background. It counts
-- frames and says goodbye when the app ends.
print("hello from Orvane")

display.setDefault("background", 0.1, 0.1, 0.3)

local floor = display.newRect(display.contentCenterX, display.contentHeight - 20, display.contentWidth, 40)
floor:setFillColor(0.2, 0.6, 0.2)

local square = display.newRect(display.contentCenterX, display.contentCenterY, 100, 100)
square:setFillColor(1, 0.4, 0)

local frames = 0
Runtime:addEventListener("enterFrame", function(event)
	frames = event.frame
	square.rotation = event.time / 1000 * 90
end)

Runtime:addEventListener("system", function(event)
	if event.type == "applicationExit" then
		print(string.format("ran %d frames in %d ms of game time", frames, system.getTimer()))
	end
end)
