-- --url with one of the game's schemes: main.lua sees it in its launch
-- arguments, and the game hears it as "applicationOpen" once it runs; a URL
-- fed while it runs comes the same way, whatever its scheme.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../support/?.lua;" .. package.path
local check = require("check")
check.label = "FAILED: "

local launchArgs = ...
check(type(launchArgs) == "table" and launchArgs.url == "mygame://level/3",
	"launchArgs.url: " .. tostring(launchArgs and launchArgs.url))

local opened = {}
Runtime:addEventListener("system", function(event)
	if event.type == "applicationOpen" then opened[#opened + 1] = event.url end
	if event.type ~= "applicationExit" then return end

	check(table.concat(opened, " ") == "mygame://level/3 elsewhere://page?x=1", "opened: " .. table.concat(opened, " "))
	check.done()
end)
