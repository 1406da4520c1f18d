-- Web views and the web pop-up over the headless browser core: files and a
-- loopback server, the empty page, history, fragment jumps, failures, and the pop-up's
-- listener rules. Steps run one after another, each waiting for its events.
package.path = package.path .. ";" .. system.pathForFile("main.lua"):gsub("native/web/main.lua$", "network/requests/?.lua")
local Server = require("server")
local socket = require("socket")

package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
check.label = "FAILED: "

local server = Server.start({
	["/page"] = function() return { status = 200, headers = { ["Content-Type"] = "text/html" }, body = "<p>served</p>" } end,
})
-- A port nothing listens on: bound, then closed.
local closed = assert(socket.bind("127.0.0.1", 0))
local _, closedPort = closed:getsockname()
closed:close()

local resourceUrl = "file://" .. system.pathForFile("main.lua"):gsub("main.lua$", "")

local view = native.newWebView(160, 240, 300, 400)
check(view ~= nil, "newWebView gives an object")
check(view:back() == false and view.canGoBack == false and view.canGoForward == false, "a fresh view cannot go back")
check(view.bounces == true and view.hasBackground == true, "bounces and background are on at first")
check(native.newWebView(0, 0, 0, 10) == nil, "a zero width gives nothing")

local events = {}
view:addEventListener("urlRequest", function(e) events[#events + 1] = e end)

local popupCalls = {}
local popupAnswer
local nestedCancel = "unset"
local function popupListener(e)
	popupCalls[#popupCalls + 1] = e
	native.showWebPopup("b.html")
	nestedCancel = native.cancelWebPopup()
	return popupAnswer
end

local function types()
	local t = {}
	for i, e in ipairs(events) do t[i] = tostring(e.type) end
	return table.concat(t, ",")
end

-- Each step starts something and then waits until its check function is
-- satisfied, however long the machine takes (the frame limit is only a
-- backstop, at which the step still waiting is reported).
local steps = {
	{ function() view:request("a.html", system.ResourceDirectory) end,
	  function() return #events >= 2 end,
	  function()
		check(types() == "other,loaded", "request gives other then loaded: " .. types())
		check(events[1].url == resourceUrl .. "a.html", "the url is resolved against the directory: " .. tostring(events[1].url))
		check(events[2].name == "urlRequest" and events[2].target == view, "the event goes to the view")
	  end },
	{ function() view:request("b.html", system.ResourceDirectory) end,
	  function() return #events >= 2 end,
	  function() check(view.canGoBack == true and view.canGoForward == false, "two pages: back only") end },
	{ function() check(view:back() == true, "back returns true with a page behind") end,
	  function() return #events >= 2 end,
	  function()
		check(types() == "history,loaded", "back gives history then loaded: " .. types())
		check(events[2].url == resourceUrl .. "a.html", "back returns to a.html")
		check(view.canGoForward == true, "forward is possible after back")
	  end },
	{ function() view:request(resourceUrl .. "a.html#part") end,
	  function(frames) return frames >= 10 end,
	  function() check(types() == "other", "a fragment jump loads without loaded: " .. types()) end },
	{ function() view:reload() end,
	  function() return #events >= 2 end,
	  function() check(types() == "reload,loaded", "reload gives reload then loaded: " .. types()) end },
	{ function() view:request("missing.html", system.ResourceDirectory) end,
	  function() return #events >= 2 end,
	  function()
		local e = events[2]
		check(types() == "other,nil", "a missing file gives other then an error: " .. types())
		check(e.url == resourceUrl .. "missing.html" and type(e.errorMessage) == "string" and type(e.errorCode) == "number",
			"the error gives url, errorMessage and errorCode: " .. tostring(e.url) .. " " .. tostring(e.errorMessage) .. " " .. tostring(e.errorCode) .. " " .. tostring(e.isError))
	  end },
	{ function() view:request("http://127.0.0.1:" .. closedPort .. "/") end,
	  function() return #events >= 2 end,
	  function()
		local e = events[2]
		check(e.type == nil and e.url == "http://127.0.0.1:" .. closedPort .. "/" and e.errorMessage and e.errorCode,
			"a closed port gives url, errorMessage and errorCode: " .. tostring(e.errorMessage))
	  end },
	{ function() view:request(server.url("/page")) end,
	  function() return #events >= 2 end,
	  function() check(types() == "other,loaded" and events[2].url == server.url("/page"), "an http page loads: " .. types()) end },
	{ function() view:request("about:blank") end,
	  function() return #events >= 2 end,
	  function()
		check(types() == "other,loaded" and events[2].url == "about:blank",
			"about:blank loads as an empty page: " .. types() .. " " .. tostring(events[2].errorMessage))
		check(view.canGoBack == true, "the empty page joins the history")
	  end },
	-- The pop-up: a refresh to another page asks the listener; no answer closes.
	{ function()
		check(native.cancelWebPopup() == false, "no pop-up open: cancel gives false")
		native.showWebPopup("refresh.html", { baseUrl = system.ResourceDirectory, urlRequest = popupListener })
	  end,
	  function() return #popupCalls >= 1 end,
	  function()
		local e = popupCalls[1]
		check(e.url == resourceUrl .. "a.html" and e.type == nil, "the listener is asked about the other page without a type")
		check(nestedCancel == nil, "cancel inside the listener is refused")
		check(native.cancelWebPopup() == false, "an unanswered link closed the pop-up")
	  end },
	{ function()
		popupAnswer = true
		native.showWebPopup("refresh.html", { urlRequest = popupListener })
	  end,
	  function() return #popupCalls >= 1 end,
	  function()
		check(popupCalls[1].url == resourceUrl .. "a.html", "an earlier directory base stays in force")
		check(native.cancelWebPopup() == true, "a yes keeps the pop-up open: cancel gives true")
		check(native.cancelWebPopup() == false, "then false")
	  end },
	{ function()
		popupAnswer = nil
		native.showWebPopup(10, 10, 100, 100, "missing.html", { urlRequest = popupListener })
	  end,
	  function() return #popupCalls >= 1 end,
	  function()
		local e = popupCalls[1]
		check(e.errorMessage and e.errorCode and e.type == nil, "a failed load asks the listener with the error")
		check(native.cancelWebPopup() == false, "a failed load without a yes closes")
	  end },
	{ function()
		popupAnswer = true
		native.showWebPopup("missing.html", { urlRequest = popupListener })
	  end,
	  function() return #popupCalls >= 1 end,
	  function() check(native.cancelWebPopup() == true, "a yes to a failed load keeps it open") end },
}

local index, frames = 0, 0
local function nextStep()
	index = index + 1
	events, popupCalls, frames = {}, {}, 0
	if steps[index] then
		steps[index][1]()
	end
end

Runtime:addEventListener("enterFrame", function()
	local step = steps[index]
	if not step then
		return
	end
	frames = frames + 1
	if step[2](frames) then
		step[3]()
		nextStep()
		if not steps[index] then
			view:removeSelf()
			server.stop()
			check.done({ exit = true })
		end
	end
end)
nextStep()
Runtime:addEventListener("system", function(event)
	if event.type == "applicationExit" and steps[index] then
		check(false, "step " .. index .. " never finished: " .. types())
		check.done()
	end
end)
