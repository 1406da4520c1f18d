-- os.exit(3) in the second frame ends the host with status 3.
Runtime:addEventListener("enterFrame", function(event)
	if event.frame == 2 then os.exit(3) end
	if event.frame > 2 then print("1 failed: frame " .. event.frame .. " ran after os.exit") end
end)
