-- A script error in a window: its box stops the game (no frame of it after
-- the error) until Return closes it, which ends the app, or a signal ends
-- the run (tests/window/dialogs.sh).
Runtime:addEventListener("enterFrame", function(event)
	print("frame " .. event.frame)
	if event.frame == 3 then
		error("kaput: " .. string.rep("a message longer than the window is wide ", 4))
	end
end)
