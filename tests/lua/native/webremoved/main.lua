-- A web view removed by the game hears nothing more: removed in its own
-- listener on "other", its load does not go on to "loaded" or a failure
-- (the stand-in core finishes a file in the same frame); a request to a removed view
-- raises nothing; inserted again (within the frame, before the removed
-- objects go), it raises events again.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")

local function newView(log)
	local view = native.newWebView(160, 240, 100, 100)
	view:addEventListener("urlRequest", function(e)
		log[#log + 1] = tostring(e.type)
		if log.removeOn == e.type then view:removeSelf() end
	end)
	return view
end

local fromFile = { removeOn = "other" }
newView(fromFile):request("page.html", system.ResourceDirectory)
local missing = { removeOn = "other" }
newView(missing):request("missing.html", system.ResourceDirectory)
local fromHtml = { removeOn = "other" }
newView(fromHtml):load("<p>hi</p>")
local later = {}
local laterView = newView(later)
laterView:removeSelf()
laterView:request("page.html", system.ResourceDirectory)
local back = {}
local backView = native.newWebView(160, 240, 100, 100)
backView:addEventListener("urlRequest", function(e)
	back[#back + 1] = tostring(e.type)
	if #back == 2 then
		backView:removeSelf()
		display.getCurrentStage():insert(backView)
		backView:request("page.html", system.ResourceDirectory)
	end
end)
backView:request("page.html", system.ResourceDirectory)

local frame = 0
Runtime:addEventListener("enterFrame", function()
	frame = frame + 1
	if frame == 10 then
		check.eq(table.concat(fromFile, " "), "other", "a request removed on other")
		check.eq(table.concat(missing, " "), "other", "a missing file removed on other")
		check.eq(table.concat(fromHtml, " "), "other", "HTML removed on other")
		check.eq(table.concat(later, " "), "", "a request to a removed view")
		check.eq(table.concat(back, " "), "other loaded other loaded", "removed on loaded, then inserted again")
		check.done({ exit = true })
	end
end)
