-- With content.exitOnError a Lua error ends the host with status 1.
Runtime:addEventListener("enterFrame", function(event)
	if event.frame == 2 then error("boom") end
	if event.frame > 2 then print("1 failed: frame " .. event.frame .. " ran after the error") end
end)
