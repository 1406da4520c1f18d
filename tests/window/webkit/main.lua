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

local function finish()
	local got = table.concat(events, ", ")
	check(got == "other a.html, loaded a.html, link b.html, loaded b.html, form c.html?x=1",
		"the page's own navigations: " .. got)
	check(view.canGoBack == true, "the link made history")
	view:removeSelf()
	print(passed .. " passed, " .. failed .. " failed")
	os.exit(failed > 0 and 1 or 0)
end

local frame = 0
Runtime:addEventListener("enterFrame", function()
	frame = frame + 1
	-- After the form, wait a little for a "loaded" that must not come.
	if events[5] and not events.formFrame then events.formFrame = frame end
	if (events.formFrame and frame >= events.formFrame + 30) or frame >= 570 then
		finish()
	end
end)
