-- Native properties of a web view in the window are WebKitGTK's: the
-- settings of the view (its configuration) until the page is first used,
-- then the view's own properties. One page takes a user agent and reports it
-- by moving on with a script; the other, its scripts turned off, moves on by
-- the refresh it only has without them.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../lua/support/?.lua;" .. package.path
local check = require("check")
check.label = "FAILED: "

local agent = "OrvaneSettingsTest/1"
local withAgent = native.newWebView(80, 240, 150, 200)
local withoutScripts = native.newWebView(240, 240, 150, 200)

check(withAgent:getNativeProperty("enable-javascript") == true, "scripts are on at first")
check(withAgent:setNativeProperty("user-agent", agent) == true, "the user agent is a setting")
check(withAgent:getNativeProperty("user-agent") == agent, "the user agent reads back")
check(withoutScripts:setNativeProperty("enable-javascript", false) == true, "scripts can be turned off")
check(withoutScripts:getNativeProperty("enable-javascript") == false, "scripts read off")
check(withAgent:setNativeProperty("enable-javascript", "no") == false, "a text is no boolean setting")

local seen = { withAgent = {}, withoutScripts = {} }
local function listen(view, name)
	view:addEventListener("urlRequest", function(e)
		local url = tostring(e.url)
		seen[name][#seen[name] + 1] = url
		print("urlRequest " .. name .. " " .. tostring(e.type) .. " " .. url)
	end)
end
listen(withAgent, "withAgent")
listen(withoutScripts, "withoutScripts")
withAgent:request("ua.html", system.ResourceDirectory)
withoutScripts:request("ua.html", system.ResourceDirectory)

-- Used, the pages take only their view's own properties.
check(withoutScripts:setNativeProperty("enable-javascript", true) == false, "a setting after the first use is refused")
check(withoutScripts:getNativeProperty("user-agent") == nil, "and reads nothing")
check(withAgent:setNativeProperty("zoom-level", 1.5) == true, "the view's zoom is its own property")
check(withAgent:getNativeProperty("zoom-level") == 1.5, "the zoom reads back")
check(withAgent:setNativeProperty("is-loading", true) == false, "a read-only property is refused")
check(withAgent:getNativeProperty("no-such-key") == nil, "an unknown key reads nothing")

local function find(list, pattern)
	for _, url in ipairs(list) do
		if url:find(pattern) then return url end
	end
end

local finished = false
local function finish()
	finished = true
	local scripted = find(seen.withAgent, "/js%.html%?")
	check(scripted and scripted:find(agent:gsub("/", "%%2F"), 1, true), "the page saw the user agent: " .. tostring(scripted))
	check(find(seen.withoutScripts, "/nojs%.html") ~= nil, "the page without scripts took its refresh")
	check(find(seen.withoutScripts, "/js%.html") == nil, "and ran no script")
	withAgent:removeSelf()
	withoutScripts:removeSelf()
	check.done({ exit = true })
end

-- The pages take what time the machine needs; the frame limit only ends a
-- run that hangs, which still reports what came.
Runtime:addEventListener("enterFrame", function()
	if not finished and find(seen.withAgent, "/js%.html%?") and find(seen.withoutScripts, "/nojs%.html") then finish() end
end)
Runtime:addEventListener("system", function(event)
	if event.type == "applicationExit" and not finished then finish() end
end)
