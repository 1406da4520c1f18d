-- A window game that runs until its display server goes away: it says
-- "running" once its frames go, and saves a file when the app exits, as a
-- game keeps its state.
local frames = 0
Runtime:addEventListener("enterFrame", function()
	frames = frames + 1
	if frames == 3 then print("running") end
end)

Runtime:addEventListener("system", function(event)
	if event.type ~= "applicationExit" then return end
	local file = io.open(system.pathForFile("saved.txt", system.DocumentsDirectory), "w")
	file:write("frames " .. frames)
	file:close()
	print("applicationExit saved")
end)

display.newRect(display.contentCenterX, display.contentCenterY, 100, 100):setFillColor(1, 0, 0)
