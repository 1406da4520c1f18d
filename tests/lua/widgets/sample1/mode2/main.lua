-- The widget sample in the default mode, recording what it looks like for the
-- mode-1 scene beside it.
package.path = system.pathForFile(nil, system.ResourceDirectory) .. "/../../../support/?.lua;" .. package.path
local check = require("check")
check.label = "FAILED: "

local here = system.pathForFile("main.lua", system.ResourceDirectory):match("^(.*)/[^/]*$")
package.path = here .. "/../../common/?.lua;" .. package.path
local layout = require("layout")
assert(layout.load(here .. "/../../../../../samples/widgets/main.lua"))()
layout.run({ file = "widgets_sample.lua", frames = { 3, 12, 19, 24 }, gridStep = 20, check = check })

Runtime:addEventListener("system", function(event)
	if event.type ~= "applicationExit" then return end
	check.done()
end)
