-- The smallest game: counts frames and says goodbye when the app ends.
print("hello from Orvane")

local frames = 0
Runtime:addEventListener("enterFrame", function(event)
	frames = event.frame
end)

Runtime:addEventListener("system", function(event)
	if event.type == "applicationExit" then
		print(string.format("ran %d frames in %d ms of game time", frames, system.getTimer()))
	end
end)
