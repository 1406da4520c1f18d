-- A web view in the window is a WebKitGTK page over the object's area. The
-- page itself clicks a link and then submits a form (only a real engine runs
-- the scripts), and the events follow the web view's rules: "other" and
-- "loaded" for the request, "link" and "loaded" for the link, "form" without
-- "loaded".
local passed, failed = 0, 0
local function check(condition, what)
	if condition then
		passed = passed + 1
	else
		failed = failed + 1
		print("FAILED: " .. what)
	end
end

local resourceUrl = "file://" .. system.pathForFile("main.lua"):gsub("main.lua$", "")
local view = native.newWebView(160, 240, 300, 400)
local events = {}
view:addEventListener("urlRequest", function(e)
	local url = tostring(e.url):gsub("^" .. resourceUrl:gsub("%p", "%%%0"), "")
	events[#events + 1] = tostring(e.type) .. " " .. url
	print("urlRequest " .. events[#events])
end)
view:request("a.html", system.ResourceDirectory)

local finished = false
local function finish()
	finished = true
	local got = table.concat(events, ", ")
	check(got == "other a.html, loaded a.html, link b.html, loaded b.html, form c.html?x=1",
		"the page's own navigations: " .. got)
	check(view.canGoBack == true, "the link made history")
	view:removeSelf()
	print(passed .. " passed, " .. failed .. " failed")
	os.exit(failed > 0 and 1 or 0)
end

-- The pages take what time the machine needs: the run goes on until the
-- form came (the frame limit is only a backstop, which reports what came).
local frame = 0
local formFrame
Runtime:addEventListener("enterFrame", function()
	frame = frame + 1
	-- After the form, wait a little for a "loaded" that must not come.
	if events[5] and not formFrame then formFrame = frame end
	if formFrame and frame >= formFrame + 30 then finish() end
end)
Runtime:addEventListener("system", function(event)
	if event.type == "applicationExit" and not finished then finish() end
end)
