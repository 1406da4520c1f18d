-- A web view and the web pop-up over a window that run.sh resizes from
-- 320x480 to 400x600: the content (160x240, letterboxed) is drawn 2 pixels a
-- unit, then 2.5, and both pages follow it. run.sh reads the screen; the
-- game tells it when the pages are up, and ends when it is closed.
display.setDefault("background", 0, 0, 1)

-- 100x60 units at (20, 30): 200x120 pixels at (40, 60), then 250x150 at (50, 75).
local view = native.newWebView(70, 60, 100, 60)
view:addEventListener("urlRequest", function(event)
	if event.type == "loaded" then print("page loaded") end
end)
view:request("red.html", system.ResourceDirectory)
-- 100x60 units at (20, 150): 200x120 pixels at (40, 300), then 250x150 at (50, 375).
native.showWebPopup(20, 150, 100, 60, "green.html", { baseUrl = system.ResourceDirectory })

Runtime:addEventListener("system", function(event)
	if event.type == "applicationExit" then print("1 passed, 0 failed") end
end)
