-- The widgets of the mode-1 scene beside it in the default mode, recording
-- their layout for it.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../../support/?.lua;" .. package.path
local check = require("check")
check.label = "FAILED: "

local here = system.pathForFile("main.lua", system.ResourceDirectory):match("^(.*)/[^/]*$")
package.path = here .. "/../?.lua;" .. here .. "/../../common/?.lua;" .. package.path
local layout = require("layout")
require("kinds")()
layout.run({ file = "widgets_compat1.lua", frames = { 3, 45 }, check = check })

Runtime:addEventListener("system", function(event)
	if event.type ~= "applicationExit" then return end
	check.done()
end)
