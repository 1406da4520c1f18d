-- Navigations a page starts itself over the headless browser core: links and
-- forms come from the feed (as a person in the page would start them), a
-- redirect from the server; the events follow the web view's rules (only
-- link, history and reload wait for "loaded") and the pop-up's (a link away
-- asks the listener).
package.path = package.path .. ";" .. system.pathForFile("main.lua"):gsub("native/webnav/main.lua$", "network/requests/?.lua")
local Server = require("server")

package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
check.label = "FAILED: "

local posts = {}
local server = Server.start({
	["/redirect"] = function() return { status = 302, headers = { Location = "/page" } } end,
	["/page"] = function() return { status = 200, headers = { ["Content-Type"] = "text/html" }, body = "<p>page</p>" } end,
	["/post"] = function(request)
		posts[#posts + 1] = request.method .. " " .. request.body
		return { status = 200, headers = { ["Content-Type"] = "text/html" }, body = "<p>thanks</p>" }
	end,
})

local resourceUrl = "file://" .. system.pathForFile("main.lua"):gsub("main.lua$", "")
local view = native.newWebView(160, 240, 300, 400)
local events = {}
view:addEventListener("urlRequest", function(e) events[#events + 1] = e end)

local function summary()
	local t = {}
	for i, e in ipairs(events) do t[i] = tostring(e.type) .. " " .. tostring(e.url):gsub("^" .. resourceUrl:gsub("%p", "%%%0"), "") end
	return table.concat(t, ", ")
end

local popupCalls = {}
-- Frame: what to check of the events since the last step, then what to do next.
local steps = {
	[1] = function() view:request("a.html", system.ResourceDirectory) end,
	[19] = function()
		check(summary() == "other a.html, loaded a.html", "a request: " .. summary())
		-- isVisible is the page's own.
		view.isVisible = false
		check(view.isVisible == false, "a hidden page reads hidden")
		view.isVisible = true
	end,
	[39] = function()
		check(summary() == "link b.html, loaded b.html", "a link loads the page: " .. summary())
		check(view.canGoBack == true, "the link made history")
	end,
	[59] = function()
		check(summary() == "form a.html?q=1", "a GET form sends its fields in the query, without loaded: " .. summary())
	end,
	[79] = function()
		check(summary() == "link a.html?q=1#part", "a link within the page jumps without loaded: " .. summary())
		view:request(server.url("/redirect"))
	end,
	[99] = function()
		local want = "other " .. server.url("/redirect") .. ", other " .. server.url("/page") .. ", loaded " .. server.url("/page")
		check(summary() == want, "a redirect is a navigation of type other: " .. summary())
	end,
	[119] = function()
		check(summary() == "form " .. server.url("/post"), "a POST form, without loaded: " .. summary())
		check(posts[1] == "POST name=x", "the form's body is posted: " .. tostring(posts[1]))
		view:reload()
	end,
	[139] = function()
		check(summary() == "formResubmit " .. server.url("/post"), "reloading a posted page resubmits: " .. summary())
		check(#posts == 2 and posts[2] == "POST name=x", "the form is posted again")
		check(view:back() == true, "back from the posted page")
		native.showWebPopup("a.html", { baseUrl = system.ResourceDirectory, urlRequest = function(e)
			popupCalls[#popupCalls + 1] = e
		end })
	end,
	[159] = function()
		check(events[1] and events[1].type == "history", "back is history: " .. summary())
		local e = popupCalls[1] or {}
		check(#popupCalls == 1 and e.url == resourceUrl .. "b.html" and e.type == nil, "a link in the pop-up asks the listener")
		check(native.cancelWebPopup() == false, "no answer closed the pop-up")
		view:removeSelf()
		server.stop()
		check.done({ exit = true })
	end,
}

local frame = 0
Runtime:addEventListener("enterFrame", function()
	frame = frame + 1
	local step = steps[frame]
	if step then
		step()
		events = {}
	end
end)
